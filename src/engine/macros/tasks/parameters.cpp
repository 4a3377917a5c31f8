/*
 * Turns groups of the program's global settings into comma-separated step texts and reads such
 * texts back into the same globals. Most groups are described once, as a table of Parameter
 * objects bound to the settings by reference, so that writer and reader share one order and one
 * set of limits. A reader parses its whole list before it assigns by position, and returns a note
 * for a value that had to be brought within its limits. Cell refinement, the size-strain fit and
 * the similar-file search are read by hand, because their layout varies or their rules differ.
 * Moving an entry of a table changes the meaning of texts already written.
 */
#include "engine/macros/tasks/parameters.h"

#include "engine/model/calibration.h"
#include "engine/model/filetypes.h"
#include "engine/model/fits.h"
#include "engine/model/indexing.h"
#include "engine/model/macros.h"
#include "engine/model/openoptions.h"
#include "engine/model/reflections.h"
#include "engine/model/searchmatch.h"
#include "engine/model/smoothing.h"
#include "engine/refdb/similar/similarsearch.h"
#include "engine/services/files/companions.h"
#include "engine/structures/formula.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelo {
namespace {

/// A value as the list gave it and as the setting took it.
QString BroughtWithin(double given, double taken)
{
    return NumText(given) + " as " + NumText(taken);
}

/// The value brought within its limits, noted in `within` when it lay outside them.
double Within(double value, double lowest, double highest, QStringList& within)
{
    const double taken = std::clamp(value, lowest, highest);
    if (taken != value)
        within << BroughtWithin(value, taken);
    return taken;
}

/// A setting with its limits. A switch is on at any value but 0, as True is stored as -1.
struct Parameter {
    // Not explicit, so that a plain setting can stand in a table without braces and take the
    // limits 0 to 1. Only a reference to the setting is held: it must outlive the Parameter.
    template <class T>
    Parameter(T& setting, double lowest = 0, double highest = 1)
        : Text([&setting] { return NumText(float(setting)); }),
          Set([=, &setting](double value) -> std::optional<QString> {
              // A switch skips the limits and gives no note. Clamped to 0 to 1 first, a stored -1
              // would become 0 and turn the switch off.
              if constexpr (std::same_as<T, bool>) {
                  setting = value != 0;
                  return std::nullopt;
              } else {
                  // Clamped while still a double, so that the conversion to the setting's type
                  // meets a value within the limits.
                  const double within = std::clamp(value, lowest, highest);
                  if constexpr (std::floating_point<T>)
                      setting = T(within);
                  else
                      setting = T(ToInt(within));
                  // Compares the values before conversion, so a fraction that an integer setting
                  // cannot hold is not noted, while 5 for a limit of 2 gives "5 as 2".
                  return within == value ? std::nullopt : std::optional(BroughtWithin(value, within));
              }
          })
    {
    }

    // Reads the setting when called, not when the table is built. The cast to float lets switches,
    // enumerations and numbers share one way of writing, with a switch as 1 or 0.
    std::function<QString()> Text;
    /// Says how a value out of range was taken.
    std::function<std::optional<QString>(double)> Set;
};

using Parameters = std::vector<Parameter>;

QString TextOf(const Parameters& parameters)
{
    QStringList values;
    for (const Parameter& parameter : parameters)
        values << parameter.Text();
    return values.join(", ");
}

// Pairs values with settings by position up to the shorter of the two. Settings beyond the end of
// the list stay as they are, and surplus values are ignored, such as the zeros that some writers
// append.
QStringList Take(const Parameters& parameters, const std::vector<double>& values)
{
    QStringList within;
    for (size_t i = 0; i < std::min(parameters.size(), values.size()); ++i) {
        if (const std::optional<QString> taken = parameters[i].Set(values[i]))
            within << *taken;
    }
    return within;
}

/// Takes the list's values, or none of them where an item is no number.
StepValues TakeList(const Parameters& parameters, QStringView list)
{
    // The whole list is parsed before the first setting is touched, so an unreadable item cannot
    // leave the group half changed.
    const std::optional<std::vector<double>> values = ListedNumbers(list);
    if (!values)
        return std::nullopt;
    return Take(parameters, *values);
}

Parameters OfCharacterization()
{
    PeakCharOptionsRec& options = PeakCharOptions;
    return {{options.CharItems, 0, 255}, options.CharDSpacing,   options.CharFixedRange,
            options.CharPercent,         options.CharProfileFit, {options.CharRangeWidth, 0.1, 9}};
}

Parameters OfSmoothing()
{
    return {{SmoothSet.SmoothMode, 0, int(SmoothKind::SecondDerivative)},
            {SmoothSet.SmoothWidth, 0, 47},
            SmoothSet.QuarticFilter,
            SmoothSet.InvertDerivative,
            {SmoothSet.PeakSigma, 0, 99}};
}

Parameters OfLineSearch()
{
    return {{SMView.TopHits, 1, 250},
            {SMView.ErrorWindow, 1, 100},
            {SMView.TwoThetaSense, 1, 10},
            {SMView.IntensitySense, 1, 10},
            {SMView.MinMatches, 1, 10},
            {SMView.FomCutoff, 1, 99},
            SMView.UseChemistry};
}

// The table refers to the caller's `standard`, so it must not be kept beyond that variable's life.
Parameters OfCalibration(int& standard)
{
    // The lowest value is OverlayAsStandard, -1, so that a reference overlay passes without being
    // clamped to an entry number.
    return {{standard, OverlayAsStandard, 999},
            {CalibSet.PolyOrder, 0, 2},
            {CalibSet.ErrorWindow, 0.05, 1},
            {CalibSet.OutlierFactor, 0.5, 6},
            {CalibSet.PlotScale, 5, 50}};
}

Parameters OfIndexing()
{
    return {{IndexSGOption, 0, 9999},  {Cell.Depth, 0, int(IndexingDepth::Exhaustive)},
            Cell.SystemOn[0],          Cell.SystemOn[1],
            Cell.SystemOn[2],          Cell.SystemOn[3],
            Cell.SystemOn[4],          Cell.SystemOn[5],
            {Cell.MaxCell, 5, 99},     {Cell.FomCutoff, 5, 99},
            {Cell.ErrWindow, 0.1, 0.5}};
}

// Bounds the system's number in a cell refinement's list to 0 to 6, for SetTaskRefine and
// CellSystemOf alike.
constexpr int SystemCount = 7;

/// What follows the starting cell in the list of a cell refinement. The error window is taken from what the cell
/// window takes, 0.05 on; the refinement itself widens one below 0.1.
Parameters OfCellRefinement()
{
    return {CalibSet.UseAllPeaks,
            {CalibSet.ErrorWindow, 0.05, 99},
            {CalibSet.OutlierFactor, 0.5, 6},
            Cell.RefineZero,
            {Cell.ZeroOffset, -1, 1},
            Cell.RefineDisplacement,
            {Cell.Displacement, -2, 2},
            {Cell.Weighting, 0, WeightByIntensity | WeightByAngle}};
}

} // namespace

StepValues TakeNumber(const QString& text, double& value, double lowest, double highest)
{
    // An empty list of notes means success with `value` untouched; no list at all is kept for text
    // that is no number.
    if (text.trimmed().isEmpty())
        return QStringList();
    const std::optional<double> typed = TypedNumber(text.trimmed());
    if (!typed)
        return std::nullopt;
    QStringList within;
    value = Within(*typed, lowest, highest, within);
    return within;
}

QString CharacterizeParameters()
{
    return TextOf(OfCharacterization());
}

StepValues SetTaskCharacterize(const QString& text)
{
    return TakeList(OfCharacterization(), text);
}

QString SmoothingParameters()
{
    return TextOf(OfSmoothing());
}

StepValues SetTaskSmoothing(const QString& text)
{
    std::optional<std::vector<double>> values = ListedNumbers(text);
    if (!values)
        return std::nullopt;
    // Must come before Take, which would clamp a negative mode such as -1 to 0 and note it,
    // instead of choosing PreservePeaks.
    if (!values->empty() && values->front() < 0)
        values->front() = int(SmoothKind::PreservePeaks);
    return Take(OfSmoothing(), *values);
}

QString LineSearchParameters()
{
    return TextOf(OfLineSearch());
}

StepValues SetTaskLineSM(const QString& text)
{
    return TakeList(OfLineSearch(), text);
}

QString CalibrationParameters(int standard, const QString& name)
{
    // The two zeros lie past the five settings of the table, so reading the text back ignores
    // them.
    return TextOf(OfCalibration(standard)) + ", 0, 0" + AddParen(name);
}

StepValues SetTaskCalibration(const QString& text, int& standard)
{
    // Starts from the current standard, so that a list without a first value yields that one. The
    // result goes to the caller; CalibSet.SRMIndex itself is not changed here.
    standard = CalibSet.SRMIndex;
    // The name in parentheses is cut off first, as it would make the list unreadable as numbers.
    return TakeList(OfCalibration(standard), text.section(u'(', 0, 0));
}

QString IndexingParameters()
{
    return TextOf(OfIndexing()) + ", 0";
}

StepValues SetTaskIndexing(const QString& text)
{
    return TakeList(OfIndexing(), text);
}

QString CellRefineParameters(bool locked)
{
    QStringList values{NumText(locked ? 1 : 0), NumText(int(Cell.CrystalSystem)), NumText(Cell.SpaceGroup)};
    // The constants are left out of a locked list, and SetTaskRefine skips them on the same flag.
    // If the two conditions differed, all later values would be read from the wrong place.
    if (!locked) {
        for (const float edge : Cell.Lengths)
            values << NumText(edge);
        for (const float angle : Cell.Angles)
            values << NumText(angle);
    }
    // The state of the refinement, and the line source: only all possible reflections are offered.
    values << NumText(IsRefinedCell(Cell) ? 1 : 0) << NumText(0);
    // The "?" keeps the place of an empty formula; the reader takes it as no formula given and
    // leaves CellFormula alone.
    const QString formula = CellFormula.trimmed().isEmpty() ? QStringLiteral("?") : CellFormula.trimmed();
    return values.join(", ") + ", " + TextOf(OfCellRefinement()) + ", 0, 0 (" + NumText(CellUnits) + "=" + formula +
           ")";
}

StepValues SetTaskRefine(const QString& text)
{
    const std::optional<std::vector<double>> listed = ListedNumbers(text.section(u'(', 0, 0));
    if (!listed)
        return std::nullopt;
    const std::vector<double>& v = *listed;
    QStringList within;
    std::size_t at = 0;
    // Hands out the values in order; once the list is used up it returns the fallback and `at`
    // stays at the end.
    const auto next = [&](double fallback) { return at < v.size() ? v[at++] : fallback; };
    const bool locked = next(0) != 0;
    // The fraction is dropped before the limits are applied, so 2.7 becomes 2 without a note,
    // while 9 becomes 6 and is noted.
    Cell.CrystalSystem = CrystalSystem(ToInt(Within(std::trunc(next(0)), 0, SystemCount - 1, within)));
    Cell.SpaceGroup = ToInt(Within(std::trunc(next(0)), 0, std::numeric_limits<int>::max(), within));
    if (!locked) {
        // The constants have no limits here, and each one that the list does not reach keeps its
        // present value.
        for (float& edge : Cell.Lengths)
            edge = float(next(edge));
        for (float& angle : Cell.Angles)
            angle = float(next(angle));
    }
    // This value and the next are read and dropped, only to bring `at` to the first refinement
    // option.
    next(0); // the state of the refinement
    next(0); // the line source
    // The rest of the list goes to the table by position. If nothing is left, the vector is empty
    // and the options stay as they are.
    within << Take(OfCellRefinement(), {v.begin() + std::ptrdiff_t(std::min(at, v.size())), v.end()});
    static const QRegularExpression contents(R"(\(\s*([0-9.]+)\s*=\s*([^)]*)\))");
    // Searches the full text, since the list above was cut at the parenthesis. Without a match
    // both Z and formula stay; "(4=?)" sets Z to 4 and keeps the formula, and a Z of 0 is raised
    // to 0.1.
    if (const QRegularExpressionMatch m = contents.match(text); m.hasMatch()) {
        // A Z of 0 is that of a card that gives none, which the step writes as it stands.
        CellUnits = std::max(0.1F, float(Val(m.captured(1))));
        if (const QString formula = m.captured(2).trimmed(); formula != "?")
            CellFormula = formula;
    }
    return within;
}

bool LocksCell(const QString& text)
{
    const std::vector<double> v = LeadingNumbers(text.section(u'(', 0, 0));
    return !v.empty() && v[0] != 0;
}

// Looks at the second value without changing any setting. It is truncated and clamped as in
// SetTaskRefine, so 9 gives system 6; a shorter list gives the current system.
CrystalSystem CellSystemOf(const QString& text)
{
    const std::vector<double> v = LeadingNumbers(text.section(u'(', 0, 0));
    return v.size() > 1 ? CrystalSystem(std::clamp(int(v[1]), 0, SystemCount - 1)) : Cell.CrystalSystem;
}

QString SizeStrainParameters()
{
    return QStringList{NumText(int(FitSetup.SizeFitMode)), NumText(FitSetup.ZeroXY ? 1 : 0),
                       NumText(CalibSet.OutlierFactor)}
        .join(", ");
}

// The mode is clamped to 0 to 2, but the outlier limit is not clamped: with a present limit of 3,
// a 9 is noted as "9 as 3". An absent third value counts as 0, fails the range test and gives no
// note.
StepValues SetTaskSizeStrain(const QString& text)
{
    const std::optional<std::vector<double>> values = ListedNumbers(text);
    if (!values)
        return std::nullopt;
    const std::vector<double>& v = *values;
    QStringList within;
    if (!v.empty())
        FitSetup.SizeFitMode = SizeStrainMode(ToInt(Within(std::trunc(v[0]), 0, 2, within)));
    if (v.size() > 1)
        FitSetup.ZeroXY = v[1] != 0;
    // An outlier limit out of its range leaves the limit as it is.
    if (const double sigma = v.size() > 2 ? v[2] : 0; sigma >= 0.5 && sigma <= 6)
        CalibSet.OutlierFactor = float(sigma);
    else if (v.size() > 2)
        within << BroughtWithin(sigma, CalibSet.OutlierFactor);
    return within;
}

QString SimilarSearchParameters()
{
    if (FindSpec.Folder.isEmpty())
        return PatternFolder() + "*.*";
    // A listing file takes precedence over the file type, which is written only when the mask is
    // empty.
    if (!FindSpec.Mask.isEmpty())
        return FindSpec.Folder + FindSpec.Mask + SpInAngles(FindSpec.Text.trimmed());
    const PatternFormat type = SearchedFileType();
    return FindSpec.Folder + FileTypeMask(type).trimmed() + Paren(NumText(int(type)));
}

bool SetTaskSimilar(const QString& text)
{
    static const QRegularExpression keyword(R"(\s<([^<>]*)>$)");
    static const QRegularExpression fileType(R"(\((\d+)\)$)");
    QString where = text.trimmed();
    if (where.isEmpty())
        return true;
    const QRegularExpressionMatch listing = keyword.match(where);
    // The type code is looked for only without a keyword, so the two endings are never both cut
    // from one text.
    const QRegularExpressionMatch type = listing.hasMatch() ? QRegularExpressionMatch() : fileType.match(where);
    if (listing.hasMatch())
        where.truncate(listing.capturedStart());
    else if (type.hasMatch())
        where.truncate(type.capturedStart());
    where = ForwardSlashes(where.trimmed());
    const QString folder = where.left(where.lastIndexOf(u'/') + 1);
    // Tested before FindSpec is written, so a refused text leaves the earlier search settings
    // whole.
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    // Every file of the pattern's folder was written for a search without a folder of its own.
    const bool ownFolder = listing.hasMatch() || type.hasMatch() || where.mid(folder.size()) != "*.*";
    // An empty folder makes SimilarSearchParameters write the folder of the pattern at hand, so
    // the search follows the pattern instead of staying with the folder named in the text.
    FindSpec.Folder = ownFolder ? folder : QString();
    // Clearing the mask is what makes the writer choose the file type form again; the keyword of
    // an earlier listing stays in FindSpec.Text.
    FindSpec.Mask = listing.hasMatch() ? where.mid(folder.size()) : QString();
    if (listing.hasMatch())
        FindSpec.Text = listing.captured(1).trimmed();
    if (type.hasMatch())
        OpenOptions.FindFileType = type.captured(1).toInt();
    return true;
}

std::optional<bool> StepWord(const QString& text, const char* word)
{
    // A text without "=" gives an empty word here and so false, not none. With "&Refine" as the
    // word, "Cell = refine" gives true and "Cell = other" none.
    const QString given = text.section(u'=', 1).trimmed().remove(u'&');
    if (given.isEmpty())
        return false;
    if (given.compare(QString(word).remove(u'&'), Qt::CaseInsensitive) == 0)
        return true;
    return std::nullopt;
}

QString NameAfterParameters(const QString& text)
{
    const QString tail = text.section(u'(', 1);
    // Cuts at the last closing parenthesis, so a name may hold its own: "1, 0 (Silicon (fine))"
    // gives "Silicon (fine)". Without a closing one, the whole tail is the name.
    return tail.left(tail.lastIndexOf(u')')).trimmed();
}

} // namespace kelo
