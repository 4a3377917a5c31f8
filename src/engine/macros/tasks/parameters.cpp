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

namespace kelo {
namespace {

/// A setting with its limits.
struct Parameter {
    template <class T>
    Parameter(T& setting, double lowest = 0, double highest = 1)
        : Text([&setting] { return NumText(float(setting)); }), Set([=, &setting](double value) {
              const double within = std::clamp(value, lowest, highest);
              if constexpr (std::floating_point<T>)
                  setting = T(within);
              else
                  setting = T(ToInt(within));
          })
    {
    }

    std::function<QString()> Text;
    std::function<void(double)> Set;
};

using Parameters = std::vector<Parameter>;

QString TextOf(const Parameters& parameters)
{
    QStringList values;
    for (const Parameter& parameter : parameters)
        values << parameter.Text();
    return values.join(", ");
}

void Take(const Parameters& parameters, const std::vector<double>& values)
{
    for (size_t i = 0; i < std::min(parameters.size(), values.size()); ++i)
        parameters[i].Set(values[i]);
}

/// Takes the list's values, or none of them where an item is no number.
bool TakeList(const Parameters& parameters, QStringView list)
{
    const std::optional<std::vector<double>> values = ListedNumbers(list);
    if (values)
        Take(parameters, *values);
    return values.has_value();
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

Parameters OfCalibration(int& standard)
{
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

constexpr int SystemCount = 7;

/// What follows the starting cell in the list of a cell refinement.
Parameters OfCellRefinement()
{
    return {CalibSet.UseAllPeaks,
            {CalibSet.ErrorWindow, 0.1, 99},
            {CalibSet.OutlierFactor, 0.5, 6},
            Cell.RefineZero,
            {Cell.ZeroOffset, -1, 1},
            Cell.RefineDisplacement,
            {Cell.Displacement, -2, 2},
            {Cell.Weighting, 0, WeightByIntensity | WeightByAngle}};
}

} // namespace

QString CharacterizeParameters()
{
    return TextOf(OfCharacterization());
}

bool SetTaskCharacterize(const QString& text)
{
    return TakeList(OfCharacterization(), text);
}

QString SmoothingParameters()
{
    return TextOf(OfSmoothing());
}

bool SetTaskSmoothing(const QString& text)
{
    std::optional<std::vector<double>> values = ListedNumbers(text);
    if (!values)
        return false;
    if (!values->empty() && values->front() < 0)
        values->front() = int(SmoothKind::PreservePeaks);
    Take(OfSmoothing(), *values);
    return true;
}

QString LineSearchParameters()
{
    return TextOf(OfLineSearch());
}

bool SetTaskLineSM(const QString& text)
{
    return TakeList(OfLineSearch(), text);
}

QString CalibrationParameters(int standard, const QString& name)
{
    return TextOf(OfCalibration(standard)) + ", 0, 0" + AddParen(name);
}

std::optional<int> SetTaskCalibration(const QString& text)
{
    int standard = CalibSet.SRMIndex;
    if (!TakeList(OfCalibration(standard), text.section(u'(', 0, 0)))
        return std::nullopt;
    return standard;
}

QString IndexingParameters()
{
    return TextOf(OfIndexing()) + ", 0";
}

bool SetTaskIndexing(const QString& text)
{
    return TakeList(OfIndexing(), text);
}

QString CellRefineParameters(bool locked)
{
    QStringList values{NumText(locked ? 1 : 0), NumText(int(Cell.CrystalSystem)), NumText(Cell.SpaceGroup)};
    if (!locked) {
        for (const float edge : Cell.Lengths)
            values << NumText(edge);
        for (const float angle : Cell.Angles)
            values << NumText(angle);
    }
    // The state of the refinement, and the line source: only all possible reflections are offered.
    values << NumText(IsRefinedCell(Cell) ? 1 : 0) << NumText(0);
    const QString formula = CellFormula.trimmed().isEmpty() ? QStringLiteral("?") : CellFormula.trimmed();
    return values.join(", ") + ", " + TextOf(OfCellRefinement()) + ", 0, 0 (" + NumText(CellUnits) + "=" + formula +
           ")";
}

bool SetTaskRefine(const QString& text)
{
    const std::optional<std::vector<double>> listed = ListedNumbers(text.section(u'(', 0, 0));
    if (!listed)
        return false;
    const std::vector<double>& v = *listed;
    std::size_t at = 0;
    const auto next = [&](double fallback) { return at < v.size() ? v[at++] : fallback; };
    const bool locked = next(0) != 0;
    Cell.CrystalSystem = CrystalSystem(std::clamp(int(next(0)), 0, SystemCount - 1));
    Cell.SpaceGroup = std::max(0, int(next(0)));
    if (!locked) {
        for (float& edge : Cell.Lengths)
            edge = float(next(edge));
        for (float& angle : Cell.Angles)
            angle = float(next(angle));
    }
    next(0); // the state of the refinement
    next(0); // the line source
    Take(OfCellRefinement(), {v.begin() + std::ptrdiff_t(std::min(at, v.size())), v.end()});
    static const QRegularExpression contents(R"(\(\s*([0-9.]+)\s*=\s*([^)]*)\))");
    if (const QRegularExpressionMatch m = contents.match(text); m.hasMatch()) {
        CellUnits = std::max(0.1F, float(Val(m.captured(1))));
        if (const QString formula = m.captured(2).trimmed(); formula != "?")
            CellFormula = formula;
    }
    return true;
}

bool LocksCell(const QString& text)
{
    const std::vector<double> v = LeadingNumbers(text.section(u'(', 0, 0));
    return !v.empty() && v[0] != 0;
}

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

bool SetTaskSizeStrain(const QString& text)
{
    const std::optional<std::vector<double>> values = ListedNumbers(text);
    if (!values)
        return false;
    const std::vector<double>& v = *values;
    if (!v.empty())
        FitSetup.SizeFitMode = SizeStrainMode(std::clamp(int(v[0]), 0, 2));
    if (v.size() > 1)
        FitSetup.ZeroXY = v[1] != 0;
    // An outlier limit out of its range leaves the limit as it is.
    if (const double sigma = v.size() > 2 ? v[2] : 0; sigma >= 0.5 && sigma <= 6)
        CalibSet.OutlierFactor = float(sigma);
    return true;
}

QString SimilarSearchParameters()
{
    if (FindSpec.Folder.isEmpty())
        return PatternFolder() + "*.*";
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
    const QRegularExpressionMatch type = listing.hasMatch() ? QRegularExpressionMatch() : fileType.match(where);
    if (listing.hasMatch())
        where.truncate(listing.capturedStart());
    else if (type.hasMatch())
        where.truncate(type.capturedStart());
    where = ForwardSlashes(where.trimmed());
    const QString folder = where.left(where.lastIndexOf(u'/') + 1);
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    // Every file of the pattern's folder was written for a search without a folder of its own.
    const bool ownFolder = listing.hasMatch() || type.hasMatch() || where.mid(folder.size()) != "*.*";
    FindSpec.Folder = ownFolder ? folder : QString();
    FindSpec.Mask = listing.hasMatch() ? where.mid(folder.size()) : QString();
    if (listing.hasMatch())
        FindSpec.Text = listing.captured(1).trimmed();
    if (type.hasMatch())
        OpenOptions.FindFileType = type.captured(1).toInt();
    return true;
}

QString NameAfterParameters(const QString& text)
{
    const QString tail = text.section(u'(', 1);
    return tail.left(tail.lastIndexOf(u')')).trimmed();
}

} // namespace kelo
