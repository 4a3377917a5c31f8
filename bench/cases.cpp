/*
 * Prepares the global program state that the benchmark verbs work on: a reference database, a
 * current pattern, its radiation and an element filter. BuildDatabase writes an index to disk,
 * loads it and returns its number. ForEachCase walks a tab-separated table and, row by row, runs
 * LoadPattern and SetRadiation before handing control to the callback. Results are left in shared
 * globals, so one row's state stands until the next row replaces it, and an exception ends the
 * whole walk.
 */
#include "cases.h"

#include "engine/core/folders.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/patternio/strings.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/indexwriter.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/files/chemfilterfile.h"
#include "engine/services/formats/scanfiles.h"
#include "engine/services/work/loadedscans.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/restext.h"
#include "platform/textfile.h"

#include <QFileInfo>

#include <cmath>
#include <optional>
#include <random>
#include <utility>

namespace kelo {
namespace {

// Both the file name written in the index folder and the name looked up after loading, so the two
// uses must agree.
const QString DatabaseName = QStringLiteral("Bench");

/// Another phase as far as a search can tell: the cell is 3 to 25 per cent larger or smaller.
void Rescale(ReferencePattern& pattern, std::mt19937& random)
{
    const float change = std::uniform_real_distribution(0.03F, 0.25F)(random);
    // The exponential makes growing and shrinking reciprocal: a change of 0.25 gives a ratio of
    // about 1.284 or 0.779.
    const float ratio = std::exp(random() % 2 == 0 ? change : -change);
    for (LineRec& line : pattern.Lines)
        line.D *= ratio;
    for (float& edge : pattern.Summary.Edge)
        edge *= ratio;
    pattern.Summary.Volume *= ratio * ratio * ratio;
}

} // namespace

int BuildDatabase(const QString& references, int cards, const QStringList& leftOut)
{
    return BuildDatabase(ReadPatternTable(references, 1), cards, leftOut);
}

int BuildDatabase(std::vector<ReferencePattern> patterns, int cards, const QStringList& leftOut)
{
    // Removed before the originals are counted, so the padding holds no rescaled copies of these
    // cards either.
    std::erase_if(patterns, [&](const ReferencePattern& card) { return leftOut.contains(card.Name); });
    MakeFolder(IndexFolder());
    FileSwap swap;
    IndexWriter writer(swap, IndexFolder() + DatabaseName, DbKind::OwnPatterns);
    // Default seeding repeats the same sequence, so runs with the same build and input get the
    // same padding.
    std::mt19937 random;
    const int originals = static_cast<int>(patterns.size());
    // A `cards` below the number of originals drops none of them. With 3 originals and 8 cards,
    // indices 3 to 7 become rescaled copies of 0, 1, 2, 0, 1. The test of originals keeps an empty
    // table away from the modulo by zero.
    for (int i = 0; originals > 0 && i < std::max(cards, originals); ++i) {
        ReferencePattern pattern = patterns[i % originals];
        // Both parts count from 1: index ListLimit - 1 gives {1, ListLimit} and the next gives {2,
        // 1}.
        pattern.Id = {1 + i / ListLimit, 1 + i % ListLimit};
        if (i >= originals)
            Rescale(pattern, random);
        writer.Add(pattern);
    }
    writer.Finish();
    swap.Commit();
    LoadPDFIndex();
    const std::optional<int> database = FindDB(DatabaseName);
    if (!database)
        throw Error(ErrorNumber::Internal, "the database " + DatabaseName + " that was just written is not listed");
    return *database;
}

namespace {
QString LastRefusal;
}

QString PatternRefusal()
{
    return LastRefusal;
}

void LoadPattern(const QString& path)
{
    std::vector<double> angles;
    std::vector<double> values;
    Pattern scan;
    for (const QString& line : ReadLines(path)) {
        // Lines without two leading numbers, such as headings and blanks, are skipped.
        if (const std::vector<double> point = LeadingNumbers(line); point.size() >= 2) {
            angles.push_back(point[0]);
            values.push_back(point[1]);
            scan.Counts.push_back(ToInt(point[1])); // halves to even, as the readers round
        }
    }
    if (angles.size() < 2)
        throw Error(ErrorNumber::InvalidArgument, "no pattern in " + path);
    // Judged on the unrounded values, since the rounded counts have lost their fractions.
    LastRefusal = IsScaledDown(values) ? ResTextNum(Str::FractionsOfCounts, FewestScaledCounts) : QString();
    scan.StartAngle = static_cast<float>(angles.front());
    // The mean step over N - 1 intervals: three points from 10.00 to 10.04 give 0.02. Uneven
    // spacing in the file is evened out.
    scan.StepSize = static_cast<float>((angles.back() - angles.front()) / static_cast<double>(angles.size() - 1));
    scan.UpdateExtent();
    scan.Anode = PlotState.AnodeIndex;
    // The file's name names the pattern in what the program says of it.
    const QFileInfo file(path);
    scan.Folder = AddSlash(file.absolutePath());
    scan.FileName = file.fileName();
    // What was found on the pattern before goes with it, as when the program opens one: its background and whether
    // that was removed, and the largest count shown.
    ClearBackground();
    InstallPattern(std::move(scan), ScanOrigin::Derived);
}

/// The anode whose line this is, or else the user's.
void SetRadiation(double wavelength, bool doublet)
{
    FillAnodeTable(true);
    const auto anode =
        std::ranges::find_if(AnodeTable, [&](const AnodeRec& a) { return std::abs(a.KAlpha1 - wavelength) < 0.001; });
    PlotState.AnodeIndex = anode == AnodeTable.end() ? UserAnode : static_cast<int>(anode - AnodeTable.begin());
    // The given wavelength replaces the table's, which may differ from it by almost 0.001.
    CurrentAnode().KAlpha1 = static_cast<float>(wavelength);
    Ka2Present = doublet && PlotState.AnodeIndex != UserAnode;
}

void AllowOnly(const QStringList& symbols)
{
    ResetChemFilter();
    for (int element = 1; element <= LastElement; ++element) {
        if (symbols.contains(Element[element].Symbol))
            ChemFilter.State[element] = ElemState::Possible;
    }
    // The filter is switched on according to what saving it returns.
    SMParams.UseChemFilter = SaveChemFilter(CurrentChemFilterFile());
}

void ForEachCase(const QString& path, const std::function<void(const CaseField& field)>& each)
{
    const QStringList rows = ReadLines(path);
    const QStringList columns = rows.value(0).split(u'\t');
    for (const QString& row : rows.mid(1)) {
        const QStringList cells = row.split(u'\t');
        // An unknown column or a short row gives an empty string. The lambda refers to this row's
        // locals, so a callback must not keep it.
        const CaseField field = [&](const char* name) { return cells.value(columns.indexOf(name)); };
        // A pattern's path is read from the cases file's folder unless it is whole.
        const QString file = field("file");
        LoadPattern(QFileInfo(file).isAbsolute() ? file : FolderPart(path) + file);
        SetRadiation(Val(field("wavelength")), field("doublet") == "1");
        each(field);
    }
}

} // namespace kelo
