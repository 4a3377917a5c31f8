#include "engine/structures/reflections/listviews.h"

#include "engine/core/captions.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linecells.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/strings.h"
#include "numlib/cell/laue.h"
#include "platform/numbertext.h"

#include <numbers>

namespace kelo {

namespace {

constexpr float TwoPi = 6.2831859F;

QString SlitIntLabel(bool thetaCompSlit)
{
    return thetaCompSlit ? QStringLiteral("I(v)") : QStringLiteral("I(f)");
}

/// " #", the index columns, 2-theta, d and I, shared by both lists.
std::vector<TableColumn> LeadingColumns(bool thetaCompSlit)
{
    std::vector<TableColumn> columns{{" #", Align::Left}};
    for (const QString& caption : HKLCaptions())
        columns.push_back({caption, Align::Right});
    columns.push_back({Str::TwoTheta, Align::Right});
    columns.push_back({DUnitLabel(true) + " ", Align::Right});
    columns.push_back({SlitIntLabel(thetaCompSlit), Align::Right});
    return columns;
}

QStringList LeadingCells(int number, Miller hkl, float twoTheta, float d, const QString& intensity)
{
    QStringList cells{QString::number(number).rightJustified(3)};
    cells += HKLCells(hkl);
    cells << Format2Theta(twoTheta) << FormatDSpacing(d) << intensity;
    return cells;
}

} // namespace

QString PhaseColumnMask(float largestF, int phaseDecimals)
{
    int decimals = phaseDecimals;
    if (largestF < 10 && decimals < 2)
        decimals = 2;
    else if (largestF >= 1000 && decimals > 1)
        decimals = 1;
    switch (decimals) {
    case 1:
        return "#0.0";
    case 2:
        return "#0.00";
    case 3:
        return "#0.000";
    default:
        return "#0";
    }
}

QString PhaseAngleText(const CalcReflRec& refl)
{
    return FormatNum(PhaseAngle(refl), 1);
}

Table ReflectionTable(const ReflectionList& reflections, const ReflTableOptions& options)
{
    bool absorption = false;
    bool orientation = false;
    for (const CalcReflRec& r : reflections) {
        absorption = absorption || r.Absorption != 1;
        orientation = orientation || r.Orientation != 1;
        if (absorption && orientation)
            break;
    }
    const bool phases = options.LineWidths.empty() && options.ShowPhaseColumns && !options.Fitting;
    const bool widths = !options.LineWidths.empty();

    Table t;
    t.Columns = LeadingColumns(options.ThetaCompSlit);
    t.Columns.push_back({options.Fitting ? EsdTag : QStringLiteral("| F | "), Align::Right});
    if (phases) {
        t.Columns.push_back({"A ", Align::Right});
        t.Columns.push_back({"B ", Align::Right});
        t.Columns.push_back({Str::PhiDegrees, Align::Right});
    }
    if (options.Fitting) {
        t.Columns.push_back({"I(r)", Align::Right});
        t.Columns.push_back(
            {options.ThetaCompSlit ? QStringLiteral("I(v-r)") : QStringLiteral("I(f-r)"), Align::Right});
    } else {
        t.Columns.push_back({"m", Align::Right});
    }
    if (widths) {
        t.Columns.push_back({Str::Fwhm, Align::Right});
        t.Columns.push_back({EsdTag, Align::Right});
    }
    if (absorption)
        t.Columns.push_back({"Abs", Align::Right});
    if (orientation)
        t.Columns.push_back({"POC", Align::Right});
    if (options.ShowLpColumn)
        t.Columns.push_back({"Lp", Align::Right});

    const float scale = reflections[0].Intensity;
    const QString mask = PhaseColumnMask(reflections[0].F, options.PhaseDecimals);
    for (int i = 1; i <= reflections.Count(); ++i) {
        const CalcReflRec& r = reflections[i];
        const float relative = r.Intensity * scale;
        const QString percent = FormatCounts(relative);
        const QString shown = options.Fitting && r.Multiplicity > 0 ? percent + "*" : percent;
        QStringList cells = LeadingCells(i, r.Hkl(), r.TwoTheta, r.D, shown);
        cells << Format(r.F, mask);
        if (phases)
            cells << Format(r.A, mask) << Format(r.B, mask) << PhaseAngleText(r);
        if (options.Fitting)
            cells << FormatCounts(r.A) << FormatCounts(relative - r.A);
        else
            cells << QString::number(r.Multiplicity);
        if (widths) {
            const auto& [width, esd] = options.LineWidths.at(std::size_t(i - 1));
            cells << width << esd;
        }
        if (absorption)
            cells << Format(r.Absorption, "#0.00");
        if (orientation)
            cells << Format(r.Orientation, "#0.00");
        if (options.ShowLpColumn)
            cells << Format(r.Lp, "#0.00");
        t.AddRow(cells).Bold = IsTopLine(percent);
    }
    return t;
}

Table LaueEquivalentTable(LaueClass laue, Miller hkl, bool friedelApart)
{
    Table t;
    t.Columns = {{"h k l", Align::Right}};
    for (const Miller& related : LaueRelated(laue, hkl)) {
        t.AddRow({HKLText(related)});
        if (!friedelApart)
            t.AddRow({HKLText(FriedelMate(related))});
    }
    return t;
}

Table LineTable(const MergedLineList& lines, bool fitting, bool thetaCompSlit)
{
    Table t;
    t.Columns = LeadingColumns(thetaCompSlit);
    t.Columns.push_back({Str::Theta, Align::Right});
    t.Columns.push_back({Str::HalfReciprocalD, Align::Right});
    t.Columns.push_back({Str::TwoPiOverD, Align::Right});
    t.Columns.push_back({"m", Align::Right});
    if (fitting)
        t.Columns.push_back({"#", Align::Left});
    const float scale = lines[0].D;
    for (int i = 1; i <= lines.Count(); ++i) {
        const LineRec& line = lines[i];
        const QString percent = FormatCounts(float(line.Intensity) * scale);
        QStringList cells = LeadingCells(i, line.Hkl(), line.TwoTheta, line.D, percent);
        cells << Format2Theta(line.TwoTheta / 2) << FormatDSpacing(0.5F / line.D) << FormatDSpacing(TwoPi / line.D)
              << (line.Tag == 0 ? QStringLiteral(" ") : QString::number(line.Tag));
        if (fitting)
            cells << QString::number(line.AltIntensity);
        t.AddRow(cells).Bold = !fitting && IsTopLine(percent);
    }
    return t;
}

} // namespace kelo
