#include "engine/macros/tasks/parameters.h"

#include "engine/model/calibration.h"
#include "engine/model/macros.h"
#include "engine/model/searchmatch.h"
#include "engine/model/smoothing.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/text.h"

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

} // namespace

QString CharacterizeParameters()
{
    return TextOf(OfCharacterization());
}

void SetTaskCharacterize(const QString& text)
{
    Take(OfCharacterization(), LeadingNumbers(text));
}

QString SmoothingParameters()
{
    return TextOf(OfSmoothing());
}

void SetTaskSmoothing(const QString& text)
{
    std::vector<double> values = LeadingNumbers(text);
    if (!values.empty() && values[0] < 0)
        values[0] = int(SmoothKind::PreservePeaks);
    Take(OfSmoothing(), values);
}

QString LineSearchParameters()
{
    return TextOf(OfLineSearch());
}

void SetTaskLineSM(const QString& text)
{
    Take(OfLineSearch(), LeadingNumbers(text));
}

QString CalibrationParameters(int standard, const QString& name)
{
    return TextOf(OfCalibration(standard)) + ", 0, 0" + AddParen(name);
}

int SetTaskCalibration(const QString& text)
{
    int standard = CalibSet.SRMIndex;
    Take(OfCalibration(standard), LeadingNumbers(text));
    return standard;
}

QString NameAfterParameters(const QString& text)
{
    const QString tail = text.section(u'(', 1);
    return tail.left(tail.lastIndexOf(u')')).trimmed();
}

} // namespace kelo
