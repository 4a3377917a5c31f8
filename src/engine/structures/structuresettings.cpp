#include "engine/structures/structuresettings.h"

#include "engine/core/folders.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/formats/valueline.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/safesave.h"
#include "platform/textfile.h"

#include <cmath>

namespace kelo {

namespace {

constexpr float MinTwoThetaTo = 5; // degrees: below it the header holds no range
constexpr float NoRangeTo = 85;    // degrees
constexpr float LongScanEnd = 30;  // degrees: a pattern that reaches beyond gives the range

const QString SettingsKey = QStringLiteral("G6XD=");
const QString RegSection = QStringLiteral("User");
const QString BeamAngleValue = QStringLiteral("Guinier");

/// The values in the order of the file, before the paste columns.
auto HeadFields(StructRec& h, StructWindowSettings& s)
{
    return std::tie(h.DisplayFlags, h.IonicBondsOnly, h.ProfileOnLines, h.ThermalKind, s.ReflSortKey, h.AnomalousCorr,
                    h.AbsorptionCorr, h.OrientationCorr, h.GeometryKind, h.SlitCorr, h.ShowFractions, h.BetaFactor2,
                    h.UpdateBetas, h.FirstPageOnly, h.PrintLp, h.PrintPhase, h.OrientVector1[0], h.OrientVector1[1],
                    h.OrientVector1[2], h.BondLimits[0], h.BondLimits[1], h.BondLimits[2], h.BondLimits[3],
                    h.OrientCoeff1, h.Thinness, h.DefaultB, h.TwoThetaFrom, h.TwoThetaTo, h.Polarization,
                    h.MinIntensity, h.OrientCoeff2, h.OrientVector2[0], h.OrientVector2[1], h.OrientVector2[2],
                    s.Steps[0], s.Steps[1], s.Steps[2], s.Steps[3], s.Steps[4], h.PhaseDecimals, h.ThermalMode,
                    h.AnionFreeOption, h.BondAngles, h.BisoDecimals, h.PyramidPairing, s.CountColumns);
}

/// List input: the values in turn, each after any blanks; those that the list lacks keep what they were.
template <class... T>
void ReadValues(QString& list, std::tuple<T&...> fields)
{
    const auto take = [&]<class Field>(Field& field) {
        list = list.trimmed();
        if (list.isEmpty())
            return;
        Field value{};
        TakeValues(list, std::tie(value));
        field = value;
    };
    std::apply([&](T&... field) { (take(field), ...); }, fields);
}

QString RecentNumbersFile()
{
    return ProgFileName("csn");
}

} // namespace

QString StructSettingsLine(const StructRec& header, const StructWindowSettings& settings)
{
    StructRec h = header;
    StructWindowSettings s = settings;
    QString line = SettingsKey + ValuesText(HeadFields(h, s));
    for (PasteColumn& column : s.PasteColumns)
        line += ValuesText(std::tie(column.Start, column.Width));
    double gcs = Val(s.RecallText[0]);
    double fiz = Val(s.RecallText[1]);
    return line + ValuesText(std::tie(gcs, fiz, s.ShowScatteringCurve, s.ExtrapolateMac));
}

bool ReadStructSettings(const QString& text, bool fixedAnode, StructRec& header, StructWindowSettings& settings)
{
    if (!text.startsWith(SettingsKey))
        return false;
    // List input crosses line ends.
    QString list = text.mid(SettingsKey.size());
    list.replace(u'\r', u' ').replace(u'\n', u' ');
    try {
        ReadValues(list, HeadFields(header, settings));
        for (PasteColumn& column : settings.PasteColumns)
            ReadValues(list, std::tie(column.Start, column.Width));
        double gcs = 0;
        double fiz = 0;
        ReadValues(list, std::tie(gcs, fiz, settings.ShowScatteringCurve, settings.ExtrapolateMac));
        if (gcs != 0)
            settings.RecallText[0] = NumText(std::trunc(gcs));
        if (fiz != 0)
            settings.RecallText[1] = NumText(std::trunc(fiz));
    } catch (const Error&) {
        // A value that cannot be read ends the line; what came before it stays.
    }
    if (header.Polarization == 0 && fixedAnode)
        header.Polarization = 1;
    // What the window cannot show is what it starts with: the diffractometer, and random orientation.
    constexpr float MostMarchOffset = 0.9F; // from 1, the random orientation
    if (header.GeometryKind < 0 || header.GeometryKind > 3)
        header.GeometryKind = 1;
    for (float* march : {&header.OrientCoeff1, &header.OrientCoeff2})
        if (std::abs(*march - 1.0F) > MostMarchOffset)
            *march = 1;
    return true;
}

void EnsureTwoThetaRange(StructRec& header)
{
    if (header.TwoThetaTo >= MinTwoThetaTo)
        return;
    header.TwoThetaFrom = 0;
    header.TwoThetaTo = ScanCount() > 0 && CurrentScan.EndAngle > LongScanEnd ? CurrentScan.EndAngle : NoRangeTo;
}

void LoadStructSettings()
{
    try {
        const QString path = ProgFileName("xrd");
        if (FileExists(path))
            ReadStructSettings(ReadText(path), PlotState.AnodeIndex != UserAnode, CurrentStructure.Header,
                               StructSettings);
    } catch (const Error&) {
        // The built-in values stay.
    }
    StructSettings.BeamAngle = static_cast<float>(RegReadNumber(RegSection, BeamAngleValue, 0));
    EnsureTwoThetaRange(CurrentStructure.Header);
}

void SaveStructSettings()
{
    try {
        SaveLines(ProgFileName("xrd"), {StructSettingsLine(CurrentStructure.Header, StructSettings)});
    } catch (const Error&) {
        // The settings are kept only as far as the disk allows.
    }
    RegWrite(RegSection, BeamAngleValue, StructSettings.BeamAngle);
}

void LoadRecentNumbers()
{
    try {
        const QString path = RecentNumbersFile();
        if (!FileExists(path))
            return;
        for (const QString& line : ReadLines(path)) {
            const qsizetype tab = line.indexOf(u'\t');
            if (tab < 0)
                continue;
            const double box = Val(line.left(tab));
            const QString number = line.mid(tab + 1).trimmed();
            if (box != 0 && box != 1)
                continue;
            // The window opens many times in a run: a number it holds already is not listed twice.
            QStringList& list = StructSettings.RecentNumbers[static_cast<int>(box)];
            if (!number.isEmpty() && !list.contains(number, Qt::CaseInsensitive))
                list.append(number);
        }
    } catch (const Error&) {
        // What was read stays.
    }
}

void SaveRecentNumbers()
{
    QStringList lines;
    for (int box = 0; box < 2; ++box)
        for (const QString& number : StructSettings.RecentNumbers[box].mid(0, RecentNumbersKept))
            lines << PrintNum(box) + u'\t' + number;
    try {
        SaveLines(RecentNumbersFile(), lines);
    } catch (const Error&) {
        // Kept only as far as the disk allows.
    }
}

void RememberRecallNumber(RecallBox box, const QString& text)
{
    const QString number = text.trimmed();
    if (number.isEmpty())
        return;
    QStringList& list = StructSettings.RecentNumbers[static_cast<int>(box)];
    list.removeIf([&number](const QString& entry) { return entry.compare(number, Qt::CaseInsensitive) == 0; });
    list.prepend(number);
    while (list.size() > RecentNumbersKept)
        list.removeLast();
}

} // namespace kelo
