#include "engine/reports/xml/peakcontent.h"

#include "engine/core/messages.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/core/status.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/reports/peakfigures.h"
#include "engine/reports/peakidreports.h"
#include "engine/reports/xml/strings.h"
#include "engine/searchmatch/peakassignment.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace kelo {
namespace {

using namespace PeakOption;

constexpr int MostComparedPhases = 16;

QString Percent(float value, float scale)
{
    return FormatCounts(value * scale) + '%';
}

const std::array<QString, 2> FilterNames{"Parabolic Filter", "Quartic Filter"};
const std::array<QString, 4> LocatorNames{"Summit", "Centroid Fit", "Parabolic Fit", "Profile Fit"};

/// The settings of the search that a list names; none where it lacks one of them or holds one that is no setting.
std::optional<PeakSearchSettings> ReadSearchSettings(const XmlNode& list)
{
    const auto value = [&list](const char* name) {
        const XmlNode* element = list.Find(name);
        return element ? XmlWrittenNumber(element->Text) : std::nan("");
    };
    const auto index = [&list](const char* name, const auto& names) {
        const XmlNode* element = list.Find(name);
        const auto found = element ? std::ranges::find(names, element->Text.trimmed()) : names.end();
        return found == names.end() ? -1 : int(found - names.begin());
    };
    const std::array numbers{value("FilterLength"), value("BG-Average"), value("Threshold"), value("IntensityCutoff"),
                             value("BG-Range"),     value("StartAngle"), value("EndAngle")};
    const int filter = index("FilterType", FilterNames);
    const int locator = index("PeakLocation", LocatorNames);
    if (filter < 0 || locator < 0 || !std::ranges::all_of(numbers, [](double v) { return std::isfinite(v); }))
        return std::nullopt;
    const auto [points, average, sigmas, cutoff, range, from, to] = numbers;
    const PeakSearchSettings read{.Filter = ToInt((points - 1) / 2 - 3),
                                  .FilterType = PeakFilterShape(filter),
                                  .PeakLocation = PeakLocator(locator),
                                  .Sigmas = ToFloat(sigmas),
                                  .Cutoff = ToFloat(cutoff),
                                  .BGRange = ToFloat(range),
                                  .BGAverage = ToInt((average - 1) / 2),
                                  .RangeFrom = ToFloat(from),
                                  .RangeTo = ToFloat(to)};
    return read.Filter >= 0 && read.BGAverage >= 0 ? std::optional(read) : std::nullopt;
}

void AddSearchParameters(XmlNode& list, PeakContent content)
{
    // Those that found the peaks, where the user may have changed them since.
    const PeakSearchSettings search = ListedPeakSearch();
    XmlSetAngle(list, "StartAngle", FormatNum(search.RangeFrom, 1));
    XmlSetAngle(list, "EndAngle", FormatNum(search.RangeTo, 1));
    XmlSetAngle(list, "ZeroOffset", FormatNum(PlotState.ZeroShift, 6));
    list.Add("FilterLength", NumText(2 * (search.Filter + 3) + 1)).SetAttr("unit", "Points");
    list.Add("FilterType", FilterNames.at(std::size_t(search.FilterType)));
    list.Add("PeakLocation", LocatorNames.at(std::size_t(ListedPeakTops())));
    list.Add("Threshold", FormatNum(search.Sigmas, 2)).SetAttr("unit", "Sigmas");
    list.Add("IntensityCutoff", FormatNum(search.Cutoff, 2)).SetAttr("unit", "%");
    XmlSetAngle(list, "BG-Range", FormatNum(search.BGRange, 2));
    list.Add("BG-Average", NumText(2 * search.BGAverage + 1)).SetAttr("unit", "Points");
    list.Add("Ka2PeakPresent", YesNoText(Ka2Present));
    list.Add("Max-P2N-Ratio", FormatNum(MaxP2NRatio(content != PeakContent::Comparison), 1));

    if (HasPeakOption(HeightWithBackground) && !HasPeakOption(HidePeak))
        list.Add("Note", Str::HeightHasBackground);
    if (HasPeakOption(NormalizeAreas) && !HasPeakOption(HideArea))
        list.Add("Note", Str::AreasNormalized);
    QString units = GetResText(Str::DSpacingUnit) + ' ' + XmlUnitName(Prefs.DSpacingUnit);
    if (content == PeakContent::Search && HasPeakOption(EstimateFwhm | EstimateSize))
        units += ", " + GetResText(Str::SizeUnit) + ' ' + XmlUnitName(Prefs.SizeUnit);
    list.Add("Note", units);
    // Peaks kept from another pattern are saved under this one's: the list says whose they are, and where they lie
    // for them to be that pattern's once read again.
    if (const QString kept = KeptPeaksNote(); !kept.isEmpty())
        list.Add("Note", kept).SetAttr("file", PeakListKeptFrom);
    if (content == PeakContent::Comparison) {
        for (const QString& note : ComparedScansNotes(ScanCount()))
            list.Add("Note", note);
    }
    // A phase beyond the list's columns has its lines matched to no peak.
    if (content == PeakContent::IdCompact) {
        if (const QString note = PhasesLeftOutNote(MostComparedPhases); !note.isEmpty())
            list.Add("Note", note);
    }
}

/// Writes the elements "Peak" of one kind of list.
class PeakWriter {
public:
    explicit PeakWriter(PeakContent content) : m_content(content)
    {
        if (content == PeakContent::IdCompact)
            m_lines = BuildRefLineList(MostComparedPhases);
    }

    /// The search lists the peaks of every scan; the identifications and the comparison those of the current pattern.
    bool Lists(const PeakRec& peak) const { return m_content == PeakContent::Search || peak.InCurrentPattern(); }

    void Write(XmlNode& element, int number) const
    {
        const PeakRec& peak = PeakList[number];
        const float angle = PeakTwoTheta(peak) + PlotState.ZeroShift;
        const PeakAnodeInUse anode(peak);
        element.Add("Angle", Format2Theta(angle));
        switch (m_content) {
        case PeakContent::Search:
            return AddMeasures(element, peak, angle);
        case PeakContent::IdExtended:
            return AddMatchedLine(element, peak, angle);
        case PeakContent::IdCompact:
            return AddAllLines(element, number, angle);
        case PeakContent::Comparison:
            return AddComparison(element, peak, angle);
        }
    }

private:
    void AddMeasures(XmlNode& element, const PeakRec& peak, float angle) const
    {
        if (m_severalScans)
            element.SetAttr("p", NumText(peak.Tag + 1));
        element.SetAttr("d", DSpacingText(angle));
        if (!HasPeakOption(HideHkl))
            XmlSetHkl(element, peak.H, peak.K, peak.L);
        if (!HasPeakOption(HideBackground))
            element.Add("Background", NumText(peak.Background));
        if (const int height = ReportedHeight(peak); !HasPeakOption(HidePeak))
            element.Add("Height", NumText(height) + AddParen(Percent(float(height), m_scales.Height)));
        if (const float area = ScaledArea(peak.Area); !HasPeakOption(HideArea))
            element.Add("Area", FormatArea(true, area) + AddParen(Percent(area, m_scales.Area)));
        if (HasPeakOption(EstimateFwhm))
            element.Add("FWHM", FormatFWHM(peak.FWHM));
        if (HasPeakOption(EstimateFwhm) && HasPeakOption(EstimateSize))
            element.Add("Crystallite", FormatSize(CrystalliteSize(peak.FWHM, angle)));
        if (!HasPeakOption(HidePeakToNoise))
            element.Add("P2N-Ratio", FormatNum(CountESD(peak.Height, peak.Background), 1));
    }

    void AddMatchedLine(XmlNode& element, const PeakRec& peak, float angle) const
    {
        const bool matched = RefOverlay.Has(peak.LinePhase);
        element.SetAttr("id", matched ? OverlayName(RefOverlay[peak.LinePhase]) : "?");
        XmlSetHkl(element, peak.H, peak.K, peak.L);
        element.SetAttr("d", DSpacingText(matched ? peak.LineTwoTheta : angle));
        element.Add(IntensityElement(), Percent(PeakAreaOf(peak), m_scales.Chosen()));
        if (matched) {
            element.Add("Intensity", WtPctText(peak.LinePhase, peak.LineIntensity));
            element.Add("Delta-2T", Format2Theta(peak.LineTwoTheta - angle));
        }
    }

    void AddAllLines(XmlNode& element, int number, float angle) const
    {
        element.SetAttr("d", DSpacingText(angle))
            .Add(IntensityElement(), Percent(PeakAreaOf(PeakList[number]), m_scales.Chosen()));
        for (const RefLine& line : m_lines) {
            if (line.Peak == number) {
                element
                    .Add("Delta-2T",
                         Format2Theta(line.Distance) + AddParen(WtPctText(line.Overlay, line.Line.Intensity)))
                    .SetAttr("id", OverlayName(RefOverlay[line.Overlay]));
            }
        }
    }

    void AddComparison(XmlNode& element, const PeakRec& peak, float angle) const
    {
        const float intensity = PeakAreaOf(peak);
        XmlSetHkl(element.SetAttr("d", DSpacingText(angle)), peak.H, peak.K, peak.L);
        element.Add(IntensityElement(),
                    FormatArea(PeakHeader.AreaScaling, intensity) + AddParen(Percent(intensity, m_scales.Chosen())));
        if (PeakHeader.CompareFWHM)
            XmlSetAngle(element, "FWHM", FormatFWHM(peak.FWHM));
        for (int tag = 1; tag < ScanCount(); ++tag) {
            if (const auto other = FindComparePeak(tag, peak.TwoTheta)) {
                element.Add("Delta-2T", PeakSummaryText(PeakList[other->Peak], other->Delta, PeakAreaPct(tag).Chosen()))
                    .SetAttr("id", PatternRecs(tag + 1).FileName);
            }
        }
    }

    PeakContent m_content;
    PeakScales m_scales = PeakAreaPct(0);
    bool m_severalScans = PeaksFlagged();
    std::vector<RefLine> m_lines;
};

} // namespace

int XmlPeakCount(PeakContent content)
{
    const PeakWriter writer(content);
    return int(std::ranges::count_if(PeakList, [&](const PeakRec& peak) { return writer.Lists(peak); }));
}

void XmlAddPeaks(XmlNode& list, PeakContent content)
{
    const PeakWriter writer(content);
    AddSearchParameters(list, content);
    for (int number = 1, written = 0; number <= PeakList.Count(); ++number) {
        if (writer.Lists(PeakList[number]))
            writer.Write(list.Add("Peak").SetAttr("n", NumText(++written)), number);
    }
}

bool XmlSavePeaks(const QString& path, PeakContent content)
{
    return WriteIntoXml(path, "xmp", [content](XmlNode& root) {
        const QStringList names{"PeakSearch", "Peak-ID-Extended", "Peak-ID-Compact", "PeakComparison"};
        XmlAddPeaks(XmlAddPattern(root, names[int(content)], XmlPeakCount(content)), content);
    });
}

bool XmlSavePeaksAsDIList(const QString& path)
{
    const float scale = PeakAreaPct(0).Chosen() * XmlLineList::Top / 100;
    std::vector<LineRec> lines;
    for (const PeakRec& peak : PeakList) {
        if (const float d = PeakDSpacing(peak); d != 0)
            lines.push_back(
                {.D = d, .Intensity = ToInt(scale * PeakAreaOf(peak)), .H = peak.H, .K = peak.K, .L = peak.L});
    }
    if (lines.empty()) {
        ShowMsg(Str::NoPeaksInRange, Msg::Information);
        return false;
    }
    return WriteIntoXml(path, "xmq", [&](XmlNode& root) {
        XmlSaveDIList(XmlCurrentPattern(root), lines,
                      {.Scale = 100.0F / XmlLineList::Top, .Replace = true, .Note = KeptPeaksNote()});
    });
}

bool ReadXmlPeakResults(const XmlNode& search)
{
    // What the writer added to the stored values is taken off again. A note tells of it for the peaks that follow.
    bool netHeights = true;
    double areaUnit = 1;
    const double zeroShift = search.ValueOf("ZeroOffset");

    std::vector<PeakRec> peaks;
    int ofScansNotLoaded = 0;
    int beyondLimit = 0;
    int withoutAngle = 0;
    // A list saved with a column hidden holds no value of it, and its peaks take 0: a height at their background.
    constexpr std::array measures{"Height", "Area", "Background", "FWHM"};
    std::array<bool, measures.size()> missing{};
    constexpr std::size_t Width = 3;
    // Figures written in digits that give no number, as a width of "0,12" in another locale's, are not the whole number
    // that their digits begin with: the peak takes none of them, and the status line says which.
    QStringList unreadNames;
    int unreadPeaks = 0;
    QString foundOn;
    for (const XmlNode& element : search.Children) {
        if (element.Name == "Note") {
            // Each such note is the text alone; another, as the one that names the pattern the peaks were found on,
            // may hold the words in a file name.
            foundOn = element.Attr("file").value_or(foundOn);
            const QString note = element.Text.trimmed();
            netHeights = netHeights && note != GetResText(Str::HeightHasBackground);
            if (note == GetResText(Str::AreasNormalized))
                areaUnit = CurrentScan.StepSize;
            continue;
        }
        if (element.Name != "Peak")
            continue;
        // The peaks of a scan overlaid when they were saved go back to the scan of that number, if there is one.
        const int scan = std::max(ValInt(element.Attr("p").value_or("1")), 1);
        if (scan > ScanCount()) {
            ++ofScansNotLoaded;
            continue;
        }
        // A peak without a position that is a number, left out by a task macro or written in another locale's digits,
        // has no place in the pattern: it is not put at 0 degrees, or at the whole degrees that its digits begin with.
        const QString angleText = element.TextOf("Angle");
        const double angle = XmlWrittenNumber(angleText);
        if (angleText.trimmed().isEmpty() || std::isnan(angle)) {
            ++withoutAngle;
            continue;
        }
        if (std::ssize(peaks) == MaxPeaks) {
            ++beyondLimit;
            continue;
        }
        for (std::size_t measure = 0; measure < Width; ++measure)
            missing[measure] = missing[measure] || !element.Find(measures[measure]);
        bool unread = false;
        const auto figure = [&](const QString& name) {
            const double value = XmlWrittenNumber(element.TextOf(name));
            if (!std::isnan(value))
                return value;
            unread = true;
            if (!unreadNames.contains(name))
                unreadNames << name;
            return 0.0;
        };
        const int background = ToInt(figure("Background"));
        const auto [h, k, l] = XmlHkl(element);
        const double width = figure("FWHM");
        const bool widthUnread = std::isnan(XmlWrittenNumber(element.TextOf("FWHM")));
        PeakRec& peak = peaks.emplace_back(
            PeakRec{.TwoTheta = ToFloat(angle - zeroShift - (scan > 1 ? PatternRecs(scan).ScanShift : 0)),
                    .FWHM = ToFloat(width),
                    .Height = ToInt(figure("Height") + (netHeights ? background : 0)),
                    .Area = ToInt(figure("Area") / areaUnit),
                    .Background = background,
                    .H = h,
                    .K = k,
                    .L = l,
                    .Tag = scan - 1});
        // A list saved without its widths gives each peak the width that the search measures, from its area and net
        // height, where the peak holds both: a width of 0 would read as a peak narrower than the instrument's.
        if (!element.Find(measures[Width]) || widthUnread) {
            const float step = std::abs(PatternRecs(scan).StepSize);
            if (peak.Area > 0 && peak.NetHeight() > 0 && step > 0)
                peak.FWHM = FWHMFactor() * float(peak.Area) * step / float(peak.NetHeight());
            else if (!widthUnread)
                missing[Width] = true;
        }
        unreadPeaks += unread ? 1 : 0;
    }
    ClearPeakList();
    PeakList.Assign(peaks);
    // The reports of the peaks name the search that the document says found them; the settings stand as they were.
    if (!peaks.empty())
        PeakHeader.ListSearch = ReadSearchSettings(search);
    MarkPeaksFoundOn(foundOn);
    AfterPeakChange();
    QStringList notSaved;
    for (std::size_t measure = 0; measure < measures.size(); ++measure) {
        if (missing[measure])
            notSaved << measures[measure];
    }
    if (!notSaved.isEmpty())
        ShowStatus(Status::Logged, ResTextSub(Str::PeakMeasuresNotSaved, notSaved.join(", ")));
    if (ofScansNotLoaded > 0)
        ShowStatus(Status::Logged, ResTextSub(Str::OverlaidScanPeaksNotLoaded, NumText(ofScansNotLoaded)));
    if (beyondLimit > 0)
        ShowStatus(Status::Logged, ResTextSub(Str::PeaksBeyondLimit, NumText(beyondLimit), NumText(MaxPeaks)));
    if (withoutAngle > 0)
        ShowStatus(Status::Logged, ResTextSub(Str::PeaksWithoutAngle, NumText(withoutAngle)));
    if (unreadPeaks > 0)
        ShowStatus(Status::Logged, ResTextSub(Str::PeakFiguresUnread, NumText(unreadPeaks), unreadNames.join(", ")));
    return !peaks.empty();
}

QString IntensityElement()
{
    return PeakHeader.AreaScaling ? "Area" : "Height";
}

} // namespace kelo
