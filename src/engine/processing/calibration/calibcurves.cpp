#include "engine/processing/calibration/calibcurves.h"

#include "engine/core/changes.h"
#include "engine/core/commands/listreports.h"
#include "engine/core/folders.h"
#include "engine/core/prompts.h"
#include "engine/core/quantities/functions.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/reflections.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/strings.h"
#include "platform/dates.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr int LongestName = 40;
constexpr int LabelHelp = 107;

/// CalibCurves.Count() when there is none of that name. A longer name finds the curve stored under its first 40 bytes.
int FindCurve(const QString& name)
{
    const QString stored = StoredCurveName(name.trimmed());
    const auto named = [&](const CalibCurve& curve) { return SameText(curve.CurveName.trimmed(), stored); };
    return int(std::ranges::find_if(CalibCurves, named) - CalibCurves.begin());
}

/// The path of the report of stored curve `curve`; empty when there is no such curve.
QString ReportFileOf(int curve)
{
    if (!CalibCurves.Has(curve))
        return {};
    // The extension is added here so that a name with a dot keeps its end.
    return DataFileName(CalibCurves[curve].CurveName + ".2th", "2th");
}

} // namespace

bool CheckCalibCurve(const QString& name)
{
    const int index = name.trimmed().isEmpty() ? CalibSet.CurveSel : FindCurve(name);
    if (!CalibCurves.Has(index)) {
        ShowStatus(Status::Logged, Str::NoCalibrationCurve);
        return false;
    }
    CalibSet.CurveSel = index;
    CalibSet.PolyOrder = std::clamp(CalibCurves[index].CurveOrder, 0, 2);
    CalibSet.Coef = CalibCurves[index].Coef;
    return true;
}

void Calibrate(CurveUse use)
{
    if (!CheckCalibCurve())
        return;
    ApplyThetaCalibration(true, DerivedKind::StoredCurve);
    if (!FormOpen(WindowId::xTheta) && (use == CurveUse::Accept || CalibSet.ApplyReplace))
        AcceptDerived();
}

bool SaveThetaCurve()
{
    const QString proposal = CheckFileName(TextBeforeParen(CalibStdName)).left(LongestName - 11) +
                             FormatDate(QDateTime::currentDateTime(), " yyyy-mm-dd");
    const std::optional<QString> name = InputText(Str::EnterCurveLabel, proposal.trimmed(), LongestName, LabelHelp);
    if (name)
        SaveCalibCurve(*name);
    return name.has_value();
}

void SaveCalibCurve(const QString& label)
{
    // A longer name came back cut, without its report file, and a later save of it stored the curve twice.
    const QString name = StoredCurveName(label.trimmed());
    CalibSet.CurveSel = FindCurve(name);
    if (!CalibCurves.Has(CalibSet.CurveSel))
        CalibCurves.emplace_back();
    CalibCurves[CalibSet.CurveSel] = {.CurveName = name, .CurveOrder = CalibSet.PolyOrder, .Coef = CalibSet.Coef};
    Command::SaveRSRM(CurveReportFile());
    Notify(Changed::Calibration);
}

void EraseCalibCurve()
{
    QFile::remove(CurveReportFile());
    CalibCurves.Remove(CalibSet.CurveSel);
    CalibSet.CurveSel = std::min(CalibSet.CurveSel, CalibCurves.Count() - 1);
    Notify(Changed::Calibration);
}

ReflList ReportedCurveLines(const QStringList& report)
{
    // The table follows its heading, whose first column is the reference 2-theta, "2T(r)"; a line matched to no peak
    // shows "---" for its observed 2-theta and no deviation, an outlier ends with its mark "x".
    ReflList lines;
    bool table = false;
    for (const QString& row : report) {
        const QStringList cells = row.split(u' ', Qt::SkipEmptyParts);
        if (cells.isEmpty())
            continue;
        if (!table) {
            table = cells.first().endsWith(QStringLiteral("(r)"));
            continue;
        }
        bool reference = false;
        bool observed = false;
        bool deviation = false;
        const float twoTheta = cells.value(0).toFloat(&reference);
        cells.value(1).toFloat(&observed);
        const float delta = cells.value(2).toFloat(&deviation);
        if (reference && observed && deviation && cells.last() != QStringLiteral("x"))
            lines.Add({.TwoThetaCalc = twoTheta, .DeltaTwoTheta = delta, .State = ReflState::Used});
    }
    return lines;
}

QString StoredCurveBeyondLines(const CalibSetRec& settings, const Pattern& scan)
{
    if (!CalibCurves.Has(settings.CurveSel))
        return {};
    // A report that gives another curve's formula, as one left from a curve stored before under this name where the
    // new report could not be written, lists the lines of that curve, not of this one.
    const QStringList report = ReadLinesIfAny(ReportFileOf(settings.CurveSel));
    const QString formula = CurveFormulaOf(settings);
    if (std::ranges::none_of(report, [&](const QString& row) { return row.trimmed() == formula; }))
        return {};
    const ReflList lines = ReportedCurveLines(report);
    if (lines.Count() < 2)
        return {};
    // The scatter of the lines about the curve, as the fit gives it.
    double squares = 0;
    for (const ReflRec& line : lines)
        squares += std::pow(line.DeltaTwoTheta - PolyValue(settings.PolyOrder, line.TwoThetaCalc, settings.Coef), 2);
    CalibSetRec fitted = settings;
    fitted.StdDev = float(std::sqrt(squares / (lines.Count() - 1)));
    return CurveBeyondLinesDoubt(fitted, scan, lines);
}

QString CurveReportFile()
{
    return ReportFileOf(CalibSet.CurveSel);
}

} // namespace kelo
