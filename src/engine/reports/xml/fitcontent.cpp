#include "engine/reports/xml/fitcontent.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/core/status.h"
#include "engine/fitting/fitareas.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/macroresults.h"
#include "engine/fitting/profiles.h"
#include "engine/model/anodes.h"
#include "engine/model/macros.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/reports/xml/strings.h"
#include "engine/services/files/scanexport.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <QScopeGuard>

#include <algorithm>
#include <optional>

namespace kelo {
namespace {

constexpr char PercentMask[] = "#0.0#%";
constexpr double LargestSkew = 0.99;

/// Whether a group of values is written. `inList` is the rule for a list, which by default has them all.
bool Wanted(PeakValues values, int item, bool inList = true)
{
    return values == PeakValues::OfMacro ? (PeakCharOptions.CharItems & item) != 0 : inList;
}

/// What a reader needs to take the written angles and areas back to the stored ones.
void AddReadingKeys(XmlNode& element)
{
    if (PlotState.ZeroShift != 0)
        XmlSetAngle(element, "ZeroOffset", FormatNum(PlotState.ZeroShift, 6));
    if (HasPeakOption(PeakOption::NormalizeAreas))
        element.Add("Note", Str::AreasNormalized);
}

void AddSummary(XmlNode& fit)
{
    qint64 total = 0;
    qint64 amorphous = 0;
    for (const FitProfileRec& profile : FitProfile) {
        total += profile.AreaCounts;
        amorphous += profile.Amorphous ? profile.AreaCounts : 0;
    }
    if (FitSetup.RValue > 0)
        fit.Add("Residual-Error", Format(FitSetup.RValue, PercentMask));
    // Sums that would lack a profile without its area are not given.
    const bool known = AreasKnown(1);
    fit.Add("Total-Area", known ? NumText(total) : "?");
    if (HasAmorphousPart(1)) {
        fit.Add("Crystallinity", known ? Format(1 - double(amorphous) / double(total), PercentMask) : "?");
        fit.Add("FWHM-Threshold", FormatNum(FitSetup.AmorphousWidth, 1));
    }
    AddReadingKeys(fit);
    for (const QString& doubt : ProfileFitDoubts())
        fit.Add("Note", doubt);
}

/// The figures of the profiles written in digits that give no number, as a width of "0,12" in another locale's: they
/// keep their defaults and are said, where they were the whole number that their digits begin with.
struct UnreadFigures {
    QStringList Names;
    int Profiles = 0;
    bool InProfile = false;

    std::optional<double> Of(const QString& name, const QString& text)
    {
        const double value = XmlWrittenNumber(text);
        if (!std::isnan(value))
            return value;
        if (!Names.contains(name))
            Names << name;
        InProfile = true;
        return std::nullopt;
    }

    void EndProfile() { Profiles += std::exchange(InProfile, false) ? 1 : 0; }
};

/// Reads "1234 (12)" into a value and its variance, if the child is there.
template <class Value>
void ParseValueEsd(const XmlNode& peak, const QString& name, Value& value, float& variance, UnreadFigures& unread)
{
    const QString text = peak.TextOf(name);
    if (text.isEmpty())
        return;
    const std::optional<double> number = unread.Of(name, text);
    if (!number)
        return;
    value = std::is_integral_v<Value> ? Value(ToInt(*number)) : Value(ToFloat(*number));
    if (text.contains('('))
        variance = ToFloat(std::pow(Val(text.section('(', 1)), 2));
}

/// `netHeights`: a task macro writes the height above the background.
FitProfileRec ReadProfile(const XmlNode& peak, int number, float zeroShift, double areaUnit, bool netHeights,
                          UnreadFigures& unread)
{
    FitProfileRec profile = InitFitProfile(ShapeChoice::Chosen, number, ToFloat(peak.ValueOf("Angle")), 0);
    const bool pseudoVoigt = peak.Attr("type").value_or(QString()).contains("pseudo-Voigt");
    profile.ShapeKind = pseudoVoigt ? ProfileShape::PseudoVoigt : ProfileShape::PearsonVII;
    profile.Amorphous = peak.Attr("id") == "Amorphous";
    ParseValueEsd(peak, "Height", profile.TopCounts, profile.Esd[EsdHeight], unread);
    ParseValueEsd(peak, "Angle", profile.TwoTheta, profile.Esd[EsdTwoTheta], unread);
    ParseValueEsd(peak, "FWHM", profile.Fwhm, profile.Esd[EsdFwhm], unread);
    profile.TwoTheta -= zeroShift;
    const auto figure = [&](const QString& name, QString text) {
        // The shape's figure is written with the letter of its kind after it, "1.500v".
        text = text.trimmed();
        if (name == "ShapeMix" && !text.isEmpty() && text.back().isLetter())
            text.chop(1);
        return unread.Of(name, text).value_or(0);
    };
    profile.BackCounts = ToInt(figure("Background", peak.TextOf("Background")));
    if (netHeights)
        profile.TopCounts += profile.BackCounts;
    profile.AreaCounts = ToInt(figure("Area", peak.TextOf("Area")) / areaUnit);
    (pseudoVoigt ? profile.Mixing : profile.Exponent) = ToFloat(figure("ShapeMix", peak.TextOf("ShapeMix")));
    profile.Skewness = float(std::clamp(figure("Skewness", peak.TextOf("Skewness")), -LargestSkew, LargestSkew));
    if (peak.Find("FWHM") && profile.Fwhm > 0) { // The written width, and its deviation, are the skewed profile's.
        const float widening = SkewedPeakValue(SkewedValue::Width, profile) / profile.Fwhm;
        profile.Fwhm /= widening;
        profile.Esd[EsdFwhm] /= widening * widening;
    }
    return profile;
}

void AddMacroPeak(XmlNode& parent, int number, FitProfileRec profile)
{
    profile.TopCounts += profile.BackCounts; // it was stored net
    XmlAddFitPeaks(parent, number, profile, PeakValues::OfMacro);
}

void AddMacroPeak(XmlNode& parent, int number, const PaintRec& paint)
{
    XmlAddPaintedPeaks(parent, number, paint, PeakValues::OfMacro);
}

template <class Record>
void AddMacroResults(XmlNode& root, const QString& name, const std::vector<MacroResult<Record>>& results)
{
    // The writers describe the current pattern, so each result's stands in for it, with its own wavelength.
    const auto restore = qScopeGuard([current = CurrentScan] { CurrentScan = current; });
    QStringList titles;
    for (const auto& [scan, records] : results) {
        const PatternAnodeInUse anode(scan);
        CurrentScan = {
            scan,
            CountArray(std::size_t(
                scan.StepSize > 0 ? ClampToInt((scan.EndAngle - scan.StartAngle) / scan.StepSize + 1, 0, MaxScanPoints)
                                  : 0)),
            {}};
        XmlNode apart; // An element is known by its title, but two patterns of one title are still two.
        XmlNode& element = XmlAddPattern(titles.contains(scan.Title) ? apart : root, name, records.Count());
        element.SetAttr("Macro", MacroOptions.Title);
        AddReadingKeys(element);
        for (int number = 1; number <= records.Count(); ++number)
            AddMacroPeak(element, number, records[number]);
        root.Children.splice(root.Children.end(), apart.Children);
        titles << scan.Title;
    }
}

} // namespace

bool XmlSaveMacroResults(const QString& path)
{
    return WriteIntoXml(path, [](XmlNode& root) {
        if (PeakCharOptions.CharProfileFit)
            AddMacroResults(root, "PeakFit", ReadFitResults());
        else
            AddMacroResults(root, "PeakPaint", ReadPaintResults());
    });
}

void XmlAddFitPeaks(XmlNode& parent, int number, const FitProfileRec& profile, PeakValues values, int scan)
{
    XmlNode& peak = parent.Add("Peak").SetAttr("n", NumText(number));
    if (scan != 0)
        peak.SetAttr("p", NumText(scan));
    peak.SetAttr("type", profile.IsPseudoVoigt() ? "pseudo-Voigt" : "Pearson-VII");
    if (profile.Amorphous)
        peak.SetAttr("id", "Amorphous");

    const float angle = profile.TwoTheta + PlotState.ZeroShift;
    const float width = SkewedPeakValue(SkewedValue::Width, profile);
    if (Wanted(values, CharItem::Location)) {
        XmlSetAngle(peak, "Angle", TwoThetaEsdText(angle, profile.Esd[EsdTwoTheta]));
        peak.Add("d", DEsdText(angle, profile.Esd[EsdTwoTheta])).SetAttr("unit", XmlUnitName(Prefs.DSpacingUnit));
        // Without the display zero shift, as the list gives it.
        XmlSetAngle(peak, "Centroid-A", CentroidText(profile));
    }
    if (const int height = values == PeakValues::OfMacro ? profile.NetHeight() : profile.TopCounts;
        Wanted(values, CharItem::Height))
        peak.Add("Height", CountEsdText(height, profile.Esd[EsdHeight]));
    if (Wanted(values, CharItem::Background))
        peak.Add("Background", NumText(profile.BackCounts));
    if (Wanted(values, CharItem::Area))
        peak.Add("Area", AreaEsdText(profile));
    peak.Add("ShapeMix", ShapeText(profile));
    peak.Add("Skewness", FormatFixed(profile.Skewness, 3));
    // Once the breadths are written, the size comes from the width the fit's size basis chooses, as in the list.
    float sizeWidth = width;
    float sizeVariance = SkewedWidthVariance(profile);
    if (Wanted(values, CharItem::Fwhm)) {
        XmlSetAngle(peak, "FWHM", FWHMEsdText(width, sizeVariance));
        XmlSetAngle(peak, "Breadth", BreadthText(profile));
        sizeWidth = SizeBreadth(profile);
        sizeVariance = SizeBreadthVariance(profile);
    }
    if (Wanted(values, CharItem::CrystalSize, HasPeakOption(PeakOption::EstimateSize)))
        peak.Add("Crystallite", PeakWidthText(profile, SizeEsdText(sizeWidth, angle, sizeVariance)))
            .SetAttr("unit", XmlUnitName(Prefs.SizeUnit));
}

bool XmlSaveProfileFit(const QString& path)
{
    return WriteIntoXml(path, "xmf", [](XmlNode& root) {
        XmlNode& fit = XmlAddPattern(root, "PeakFit", FitCount());
        AddSummary(fit);
        const int scans = StressSet.StressFitted ? ScanCount() : 1;
        for (int scan = 1; scan <= scans; ++scan) {
            // An overlaid scan's d-spacings and sizes are those of the radiation that it was measured with.
            std::optional<PatternAnodeInUse> own;
            if (scan > 1)
                own.emplace(PatternRecs(scan));
            for (int number = 1; const FitProfileRec& profile : ScanProfiles(scan))
                XmlAddFitPeaks(fit, number++, profile, PeakValues::OfList, scans > 1 ? scan : 0);
        }
    });
}

void XmlAddPaintedPeaks(XmlNode& parent, int number, const PaintRec& paint, PeakValues values)
{
    const bool ofList = values == PeakValues::OfList;
    XmlNode& peak = parent.Add("Peak").SetAttr("n", NumText(number));
    peak.SetAttr("type", !ofList ? "Task Macro" : paint.PaintMode == PaintKind::Manual ? "Manual" : "Automatic");
    XmlSetAngle(peak, "LeftAngle", Format2Theta(paint.LeftAngle + PlotState.ZeroShift));
    XmlSetAngle(peak, "RightAngle", Format2Theta(paint.RightAngle + PlotState.ZeroShift));
    if (const float centroid = paint.CentroidAngle + PlotState.ZeroShift; Wanted(values, CharItem::Location)) {
        XmlSetAngle(peak, "Centroid-A", Format2Theta(centroid));
        peak.Add("Centroid-d", DSpacingText(centroid)).SetAttr("unit", XmlUnitName(Prefs.DSpacingUnit));
    }
    if (Wanted(values, CharItem::Background)) {
        peak.Add("LeftCounts", NumText(paint.LeftCounts));
        peak.Add("RightCounts", NumText(paint.RightCounts));
    }
    if (Wanted(values, CharItem::Area))
        peak.Add("Area", FormatArea(true, ScaledArea(paint.PaintArea)));
    if (Wanted(values, CharItem::Height))
        peak.Add("Height", NumText(paint.PaintHeight));
    if (Wanted(values, CharItem::Fwhm, HasPeakOption(PeakOption::EstimateFwhm)))
        XmlSetAngle(peak, "FWHM", FormatFWHM(paint.PaintFwhm));
    if (Wanted(values, CharItem::CrystalSize,
               HasPeakOption(PeakOption::EstimateFwhm) && HasPeakOption(PeakOption::EstimateSize)))
        peak.Add("Crystallite", FormatSize(ofList ? PaintedSize(paint) : paint.CrystalSize))
            .SetAttr("unit", XmlUnitName(Prefs.SizeUnit));
    if (ofList) {
        peak.Add("FillColor", NumText(qint32(paint.PaintColor)));
        peak.Add("FillStyle", NumText(int(paint.PaintStyle)));
    }
}

bool XmlSavePaintedPeaks(const QString& path)
{
    return WriteIntoXml(path, "xma", [](XmlNode& root) {
        XmlNode& list = XmlAddPattern(root, "PeakPaint", PaintList.Count());
        for (int number = 1; number <= PaintList.Count(); ++number)
            XmlAddPaintedPeaks(list, number, PaintList[number], PeakValues::OfList);
    });
}

bool ExportFitTrace(const QString& path)
{
    constexpr int wholeFit = 2; // after the pattern and the background
    const std::vector<Pattern> traces = FitTraces();
    return !traces.empty() && WriteIntoXml(path, [&curve = traces[wholeFit]](XmlNode& root) {
        XmlNode& trace = XmlAddPattern(root, "FittedProfile", 0);
        XmlSetAngle(trace, "StartAngle", FormatNum(curve.StartAngle, 6));
        XmlSetAngle(trace, "EndAngle", FormatNum(curve.EndAngle, 6));
        XmlSetAngle(trace, "AngleStep", FormatNum(curve.StepSize, 6));
        XmlWriteData(trace, curve.Counts, curve.StartAngle, curve.StepSize);
    });
}

bool LoadXmlProfileFits(const XmlNode& fit)
{
    const double areaUnit = fit.TextOf("Note") == GetResText(Str::AreasNormalized) ? CurrentScan.StepSize : 1;
    const bool ofMacro = fit.Attr("Macro").has_value();
    NumberedList<FitProfileRec> profiles;
    int ofOverlaidScans = 0;
    int beyondLimit = 0;
    int withoutAngle = 0;
    UnreadFigures unread;
    for (const XmlNode* peak : fit.All("Peak")) {
        // A task macro may leave out the positions, and a profile without one, or with one in digits that give no
        // number, as "28,44" in another locale's, cannot be drawn or fitted again: it is not put at 0 degrees, or at
        // the whole degrees that its digits begin with.
        const QString angle = peak->TextOf("Angle");
        const bool placed = !angle.trimmed().isEmpty() && !std::isnan(XmlWrittenNumber(angle));
        // A fit over all scans gives the other scans' profiles the numbers that those scans had when it was saved. The
        // document tells neither whether the scans overlaid now are those nor their backgrounds: they are left, and
        // the status line says so.
        if (peak->Attr("p").value_or("1") != "1")
            ++ofOverlaidScans;
        else if (!placed)
            ++withoutAngle;
        else if (profiles.Count() < MaxFitProfiles)
            profiles.Add(ReadProfile(*peak, profiles.Count() + 1, ToFloat(fit.ValueOf("ZeroOffset")), areaUnit, ofMacro,
                                     unread));
        else
            ++beyondLimit;
        unread.EndProfile();
    }
    const auto tellLeft = qScopeGuard([ofOverlaidScans, beyondLimit, withoutAngle, unread] { // after the loading's own
        if (withoutAngle > 0)
            ShowStatus(Status::Logged, ResTextSub(Str::FitsWithoutAngle, NumText(withoutAngle)));
        if (unread.Profiles > 0)
            ShowStatus(Status::Logged,
                       ResTextSub(Str::FitFiguresUnread, NumText(unread.Profiles), unread.Names.join(", ")));
        if (ofOverlaidScans > 0)
            ShowStatus(Status::Logged, ResTextSub(Str::OverlaidScanFitsNotLoaded, NumText(ofOverlaidScans)));
        if (beyondLimit > 0)
            ShowStatus(Status::Logged, ResTextSub(Str::FitsBeyondLimit, NumText(beyondLimit), NumText(MaxFitProfiles)));
    });
    if (profiles.Empty())
        return false;

    // The notes besides that of the areas are what the fits said against their figures, such as a halt short of their
    // minimum. The document holds no fit windows that would say it again: the profiles bring it, and it is said as the
    // fit said it.
    QStringList doubts;
    for (const XmlNode* note : fit.All("Note"))
        if (note->Text != GetResText(Str::AreasNormalized) && !note->Text.isEmpty())
            doubts << note->Text;
    EraseFits();
    SetFitRange();
    FitProfile = profiles;
    if (fit.Find("FWHM-Threshold"))
        FitSetup.AmorphousWidth = ToFloat(fit.ValueOf("FWHM-Threshold"));
    FitSetup.RValue = ToFloat(fit.ValueOf("Residual-Error") / 100);
    CurrentScan.ScanFits.Doubt = doubts.join(DoubtSeparator);
    CurrentScan.ScanFits.DoubtJudged = false;
    PublishFits();
    ShowReadFitDoubts();
    return true;
}

} // namespace kelo
