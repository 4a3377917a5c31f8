// Searches measured patterns of known phases. Prints for each its file, the milliseconds and its hits in "Most-Likely"
// order, with a * after those that the analysis checked. All cases use the shipped preset for an unknown specimen.

#include "engine/model/searchmatch.h"

#include "engine/core/folders.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/indexwriter.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/files/chemfilterfile.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/structures/atomdata.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "verb.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace kelo {
namespace {

const QString DatabaseName = QStringLiteral("Bench");

/// Another phase as far as a search can tell: the cell is 3 to 25 per cent larger or smaller.
void Rescale(ReferencePattern& pattern, std::mt19937& random)
{
    const float change = std::uniform_real_distribution(0.03F, 0.25F)(random);
    const float ratio = std::exp(random() % 2 == 0 ? change : -change);
    for (LineRec& line : pattern.Lines)
        line.D *= ratio;
    for (float& edge : pattern.Summary.Edge)
        edge *= ratio;
    pattern.Summary.Volume *= ratio * ratio * ratio;
}

int BuildDatabase(const QString& references, int cards)
{
    const std::vector<ReferencePattern> patterns = ReadPatternTable(references, 1);
    MakeFolder(IndexFolder());
    FileSwap swap;
    IndexWriter writer(swap, IndexFolder() + DatabaseName, DbKind::OwnPatterns);
    std::mt19937 random;
    const int originals = static_cast<int>(patterns.size());
    for (int i = 0; originals > 0 && i < std::max(cards, originals); ++i) {
        ReferencePattern pattern = patterns[i % originals];
        pattern.Id = {1 + i / ListLimit, 1 + i % ListLimit};
        if (i >= originals)
            Rescale(pattern, random);
        writer.Add(pattern);
    }
    writer.Finish();
    swap.Commit();
    LoadPDFIndex();
    return FindDB(DatabaseName).value();
}

void LoadPattern(const QString& path)
{
    std::vector<double> angles;
    CurrentScan = {};
    for (const QString& line : ReadLines(path)) {
        if (const std::vector<double> point = LeadingNumbers(line); point.size() >= 2) {
            angles.push_back(point[0]);
            WorkCounts.push_back(qRound(point[1]));
        }
    }
    if (angles.size() < 2)
        throw Error(ErrorNumber::InvalidArgument, "no pattern in " + path);
    CurrentScan.StartAngle = static_cast<float>(angles.front());
    CurrentScan.StepSize =
        static_cast<float>((angles.back() - angles.front()) / static_cast<double>(angles.size() - 1));
    CurrentScan.UpdateExtent();
}

/// The anode whose line this is, or else the user's.
void SetRadiation(double wavelength, bool doublet)
{
    FillAnodeTable(true);
    const auto anode =
        std::ranges::find_if(AnodeTable, [&](const AnodeRec& a) { return std::abs(a.KAlpha1 - wavelength) < 0.001; });
    PlotState.AnodeIndex = anode == AnodeTable.end() ? UserAnode : static_cast<int>(anode - AnodeTable.begin());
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
    SMParams.UseChemFilter = SaveChemFilter(CurrentChemFilterFile());
}

int SearchCases(const QStringList& arguments)
{
    if (arguments.size() < 2)
        throw Error(ErrorNumber::InvalidArgument, "searchmatch needs the references and the cases");
    const qsizetype cardsOption = arguments.indexOf("--cards");
    UserNameSetup();
    LoadAtomData();
    const int database = BuildDatabase(arguments[0], cardsOption < 0 ? 0 : ValInt(arguments.value(cardsOption + 1)));
    if (!ReadSMPreset(UnknownSpecimenPreset))
        throw Error(ErrorNumber::InvalidArgument, "the shipped preset is missing");

    const QStringList rows = ReadLines(arguments[1]);
    const QStringList columns = rows.value(0).split(u'\t');
    for (const QString& row : rows.mid(1)) {
        const auto field = [&](const char* name) { return row.split(u'\t').value(columns.indexOf(name)); };
        LoadPattern(FolderPart(arguments[1]) + field("file"));
        SetRadiation(Val(field("wavelength")), field("doublet") == "1");
        if (arguments.contains("--chemistry"))
            AllowOnly(field("elements").split(u' '));

        SMHits.Clear();
        const double time = Milliseconds([&] {
            DoSearchMatch(SMMode::Databases, database);
            RunSearchMatch();
        });
        QStringList hits;
        for (const CardEntry& hit : SMHits)
            hits << ReadPattern(hit).value().Note + (hit.Checked ? "*" : "");
        std::printf("%s\t%.1f\t%s\n", qPrintable(field("file")), time, qPrintable(hits.join(u' ')));
    }
    return 0;
}

const Verb verb{"searchmatch", "REFERENCES.tsv CASES.tsv [--chemistry] [--cards N]", SearchCases};

} // namespace
} // namespace kelo
