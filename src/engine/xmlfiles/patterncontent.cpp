#include "engine/xmlfiles/patterncontent.h"

#include "engine/core/commands/processing.h"
#include "engine/core/datetext.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/formats.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/services/work/loadedscans.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/strings.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/places.h"
#include "platform/text.h"
#include "platform/xmlmarkup.h"

#include <QtEndian>

#include <array>
#include <set>

namespace kelo {
namespace {

/// The title "Quartz <run 2>" names the pattern "Quartz" and its trace "run 2".
QString PatternId(const PatternRec& scan)
{
    return scan.Title.section('<', 0, 0).trimmed().replace('"', '\'');
}

QString TraceId(const PatternRec& scan)
{
    const QString id = scan.Title.trimmed().section('<', 1);
    return id.endsWith('>') ? id.chopped(1) : id;
}

/// A scan read from a document keeps the kind that it gave, each overlaid scan its own.
QString PatternTypeText(const PatternRec& scan, PatternKind kind)
{
    static const QStringList names{"Measured", "Simulated", "Derived", "Background"};
    const QString own = scan.TypeText.trimmed();
    return kind == PatternKind::Measured && !own.isEmpty() ? own : names[int(kind)];
}

auto IsPattern(const PatternRec& scan, PatternKind kind)
{
    return [id = PatternId(scan), type = PatternTypeText(scan, kind)](const XmlNode& node) {
        return node.Name == "Pattern" && node.Attr("id") == id && node.Attr("type") == type;
    };
}

XmlNode& PatternNode(XmlNode& root, const PatternRec& scan, PatternKind kind)
{
    const auto found = std::ranges::find_if(root.Children, IsPattern(scan, kind));
    if (found != root.Children.end())
        return *found;
    return root.Add("Pattern").SetAttr("id", PatternId(scan)).SetAttr("type", PatternTypeText(scan, kind));
}

void AddInstrument(XmlNode& pattern, const PatternRec& scan)
{
    if (scan.TubeKV == 0)
        return pattern.Remove("InstrumentSettings");
    XmlNode& settings = pattern.Set("InstrumentSettings").SetAttr("id", GoniometerIdText());
    settings.Set("Generator-kV", NumText(std::abs(scan.TubeKV)));
    settings.Set("Generator-mA", NumText(std::abs(scan.TubeMA)));
    settings.Set("TargetAnode", (scan.Anode == UnknownAnode ? CurrentAnode() : AnodeTable[scan.Anode]).Symbol);
}

void XmlAddPatternInfo(XmlNode& pattern, PatternKind kind, const PatternRec& scan)
{
    const bool simulated = kind == PatternKind::Simulated;
    if (simulated || !IsXmlPattern())
        pattern.Set("FileName", simulated ? scan.FileName : scan.Path());
    pattern.Set("FileDate", SystemDateTimeText(scan.FileDate));
    pattern.Set("Creator", AppDataName);
    // An overlaid scan may have been measured with another anode than the current pattern.
    const PatternAnodeInUse own(scan);
    pattern.Set("Wavelength", NumText(Lambda())).SetAttr("Source", CurrentAnode().Symbol);
    if (simulated) {
        pattern.Set("Comment",
                    scan.Simulated == Simulation::FromStructure ? Str::SimulationFromStructure : Str::SimulationTitle);
    } else {
        pattern.Set("Comment", scan.Comment);
        AddInstrument(pattern, scan);
    }
}

void AddMeasurement(XmlNode& trace, const PatternRec& scan)
{
    const float time = CountsPerSecond ? 1 : scan.DwellTime;
    trace.Remove(time >= 0 ? "ScanSlewSpeed" : "StepCountTime");
    trace.Set(time >= 0 ? "StepCountTime" : "ScanSlewSpeed", NumText(std::abs(time)))
        .SetAttr("unit", time >= 0 ? "(sec)" : "(deg/m)");
    for (const auto& [name, angle] : {std::pair{"Psi-Angle", scan.Psi}, {"Phi-Angle", float(scan.Phi)}}) {
        if (angle != 0)
            XmlSetAngle(trace, name, FormatNum(angle, 3));
        else
            trace.Remove(name);
    }
}

void AddDisplaySettings(XmlNode& trace, const PatternRec& scan)
{
    XmlNode& display = trace.Set("DisplaySettings");
    display.Set("x-Offset", NumText(scan.ScanShift));
    display.Set("y-Offset", NumText(scan.CountOffset));
    display.Set("y-Scaling", NumText(scan.ScanScale));
    display.Set("LineColor", NumText(qint32(scan.LineColor)));
    display.Set("LineStyle", NumText(int(scan.CurveLineStyle)));
    display.Set("FillColor", NumText(qint32(scan.FillColor)));
    display.Set("FillStyle", NumText(int(scan.CurveFillStyle)));
}

XmlNode& AddTrace(XmlNode& pattern, PatternKind kind, int number, const PatternRec& scan, std::span<const int> counts,
                  std::span<const float> weights)
{
    if (number == 1)
        XmlAddPatternInfo(pattern, kind, scan);
    XmlNode& trace = pattern.FindOrAdd("ScanTrace", {"n", NumText(number)});
    if (const QString id = TraceId(scan); !id.isEmpty()) {
        trace.SetAttr("id", id).Set("Date", XmlNow());
    } else {
        trace.RemoveAttr("id");
        trace.SetAttr("Date", XmlNow()).Remove("Date");
    }
    XmlSetAngle(trace, "StartAngle", FormatNum(scan.StartAngle, 6));
    XmlSetAngle(trace, "EndAngle", FormatNum(scan.EndAngle, 6));
    XmlSetAngle(trace, "AngleStep", FormatNum(scan.StepSize, 6));
    if (kind != PatternKind::Simulated)
        AddMeasurement(trace, scan);
    trace.Set("DataPointCount", NumText(counts.size()));
    trace.Set("MaximumCounts", NumText(counts.empty() ? 0 : std::ranges::max(counts)));
    XmlWriteData(trace, counts, scan.StartAngle, scan.StepSize, weights);
    return trace;
}

/// The information of a pattern's element that a trace gives for itself where it is not that of the element.
constexpr std::array OwnInfoNames{"Wavelength", "Comment", "InstrumentSettings"};

/// A scan that shares its element with another of its title keeps in its trace what of the element's information is
/// not its own: the wavelength of another anode, another comment, other tube settings or none. It stands where the
/// element has it, before the scan range.
void AddOwnInfo(XmlNode& trace, const XmlNode& pattern, const PatternRec& scan)
{
    XmlNode own;
    XmlAddPatternInfo(own, PatternKind::Measured, scan);
    for (const char* name : OwnInfoNames) {
        trace.Remove(name);
        const XmlNode* mine = own.Find(name);
        const XmlNode* theirs = pattern.Find(name);
        if (mine ? theirs && Markup(*mine) == Markup(*theirs) : !theirs)
            continue;
        const auto range = std::ranges::find(trace.Children, QString("StartAngle"), &XmlNode::Name);
        trace.Children.insert(range, mine ? *mine : XmlNode{.Name = name});
    }
}

void ConfirmOverwriting(XmlNode& pattern, PatternKind kind, int number)
{
    if (kind == PatternKind::Measured && pattern.Find("ScanTrace", {"n", NumText(number)}) &&
        AskYesNo(Str::OverwriteRawData, Msg::YesNo | Msg::Question | Msg::SecondIsDefault) != Answer::Yes)
        throw XmlDeclined();
}

/// What a document has no place to say of the scans that it takes: counts freed of the K-alpha-2 that their anode
/// emits, which read again are taken to hold it, and the count time of counts per second, for which it gives 1 s. The
/// user is told once the document is saved.
struct Unsaid {
    bool Stripped = false;
    bool CountTime = false;
    bool Removal = false;
    bool Smoothing = false;

    /// Of the scan; `current` where the counts saved are the current pattern's own.
    void Note(const PatternRec& scan, PatternKind kind, bool stripped, bool current = false)
    {
        Stripped = Stripped || stripped;
        CountTime = CountTime || (CountsPerSecond && kind != PatternKind::Simulated && scan.DwellTime != 1);
        Removal = Removal || (current && BackSet.PurgeState != Purge::None && RemovedCurve.TakenFrom(CurrentScan));
        Smoothing = Smoothing || (current && !Command::CountsBeforeSmoothing().empty());
    }

    void Say(bool saved) const
    {
        QStringList texts;
        if (Stripped)
            texts << GetResText(Str::Ka2StrippedUnsaid);
        if (CountTime)
            texts << GetResText(Str::CountTimeUnsaid);
        if (Removal)
            texts << GetResText(Str::RemovalUnsaid);
        if (Smoothing)
            texts << GetResText(Str::SmoothingUnsaid);
        if (saved && !texts.isEmpty())
            HeldNote(texts.join(u' '));
    }
};

bool CurrentCountsStripped()
{
    return !Ka2Present && ReadScansHoldKa2();
}

QString Joined(std::span<const int> counts)
{
    QStringList numbers;
    for (const int count : counts)
        numbers << QString::number(count);
    return numbers.join(' ');
}

} // namespace

PatternKind CurrentPatternKind()
{
    if (CurrentScan.Simulated != Simulation::None)
        return PatternKind::Simulated;
    return UndoState == UndoStage::Applied ? PatternKind::Derived : PatternKind::Measured;
}

XmlNode& XmlCurrentPattern(XmlNode& root, PatternKind kind)
{
    XmlNode& pattern = PatternNode(root, CurrentScan, kind);
    XmlAddPatternInfo(pattern, kind, CurrentScan);
    return pattern;
}

const XmlNode* XmlFindPatternNode(const XmlNode& root)
{
    const auto found = std::ranges::find_if(root.Children, IsPattern(CurrentScan, CurrentPatternKind()));
    return found == root.Children.end() ? nullptr : &*found;
}

XmlNode& XmlAddPattern(XmlNode& root, const QString& name, int count)
{
    XmlNode& element = XmlCurrentPattern(root).Replace(name);
    if (count != 0)
        element.SetAttr("N", NumText(count));
    XmlSetCountUnit(element);
    return element.SetAttr("Date", XmlNow());
}

void XmlSetCountUnit(XmlNode& element)
{
    if (CurrentScan.DwellTime != 1)
        element.SetAttr("Data", CountsPerSecond ? "CPS" : "Counts");
}

void XmlWriteData(XmlNode& trace, std::span<const int> counts, float start, float step, std::span<const float> weights)
{
    XmlNode& data = trace.Replace("Data").SetAttr("type", "Long");
    // Weights that a file gave the points are kept, in the one form that holds them: a row for each point.
    const bool weighted = !weights.empty() && weights.size() == counts.size();
    if (!Prefs.XmlAsciiData && !weighted) {
        QByteArray bytes(qsizetype(counts.size_bytes()), 0);
        qToLittleEndian<qint32>(counts.data(), CountOf(counts), bytes.data());
        data.SetAttr("dt:dt", "bin.base64").Text = bytes.toBase64();
        return;
    }

    data.SetAttr("N", NumText(counts.size()));
    const int perRow = weighted ? 1 : Prefs.XmlPointsPerTag;
    if (perRow <= 0) {
        data.Text = Joined(counts);
        return;
    }
    data.SetAttr("n", NumText(perRow));
    const int decimals = CountOf(NumText(step).section('.', -1));
    for (int first = 0; first < CountOf(counts); first += perRow) {
        const auto row = counts.subspan(first, std::min(perRow, CountOf(counts) - first));
        XmlNode& y = data.Add("y", Joined(row)).SetAttr("x", FormatNum(start + step * float(first), decimals));
        if (weighted)
            y.SetAttr("w", NumText(weights[std::size_t(first)]));
    }
}

bool XmlSavePattern(const QString& path, PatternKind kind, std::span<const int> counts, std::span<const float> weights)
{
    const bool saved = WriteIntoXml(path, "xmd", [&](XmlNode& root) {
        XmlNode& pattern = PatternNode(root, CurrentScan, kind);
        ConfirmOverwriting(pattern, kind, 1);
        AddTrace(pattern, kind, 1, CurrentScan, counts, weights);
    });
    Unsaid unsaid;
    const bool current = counts.data() == WorkCounts.data();
    unsaid.Note(CurrentScan, kind, current && CurrentCountsStripped(), current);
    unsaid.Say(saved);
    return saved;
}

bool XmlSaveAllScans(const QString& path)
{
    Unsaid unsaid;
    const bool saved = WriteIntoXml(path, "xmd", [&](XmlNode& root) {
        // Scans with one title share their element, and are numbered within it. Processing changes the current
        // pattern alone: the other scans of its file are as they were measured.
        // Measured data that the user keeps leave that pattern as it was; the other scans are saved all the same.
        std::map<XmlNode*, int> tracesOf;
        std::set<const XmlNode*> kept;
        for (int number = 1; number <= ScanCount(); ++number) {
            const Pattern& scan = PatternRecs(number);
            const PatternKind kind = number == 1 ? CurrentPatternKind() : PatternKind::Measured;
            XmlNode& pattern = PatternNode(root, scan, kind);
            if (kept.contains(&pattern))
                continue;
            const int trace = ++tracesOf[&pattern];
            try {
                if (trace == 1)
                    ConfirmOverwriting(pattern, kind, trace);
            } catch (const XmlDeclined&) {
                kept.insert(&pattern);
                continue;
            }
            XmlNode& added = AddTrace(pattern, kind, trace, scan, scan.Counts, scan.Weights);
            AddDisplaySettings(added, scan);
            unsaid.Note(scan, kind,
                        number == 1 ? CurrentCountsStripped() : !OverlaidScanHoldsKa2(scan) && ReadScansHoldKa2(),
                        number == 1);
            if (trace > 1)
                AddOwnInfo(added, pattern, scan);
        }
        if (kept.size() == tracesOf.size())
            throw XmlDeclined();
        XmlNode& current = PatternNode(root, CurrentScan, CurrentPatternKind());
        if (kept.contains(&current))
            return;
        int surplus = tracesOf[&current] + 1;
        while (current.RemoveAll("ScanTrace", {"n", NumText(surplus)}) > 0)
            ++surplus;
    });
    unsaid.Say(saved);
    return saved;
}

} // namespace kelo
