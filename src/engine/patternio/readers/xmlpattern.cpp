// The patterns of Kelo's own XML documents: each "ScanTrace" of each "Pattern".

#include "engine/model/anodes.h"
#include "engine/patternio/readers/binaryview.h"
#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/xmlscans.h"
#include "engine/patternio/storedscan.h"
#include "platform/convert.h"
#include "platform/dates.h"
#include "platform/numberparse.h"
#include "platform/text.h"
#include "platform/xmlmarkup.h"

namespace kelo {
namespace {

bool Matches(std::string_view bytes)
{
    return HeadHasTag(bytes, "QLV");
}

void ReadTypedData(const XmlNode& data, RawScan& scan)
{
    // Damaged counts are no counts, as a word among the numbers of a text is none.
    const std::optional<QByteArray> decoded = XmlBase64Bytes(data.Text);
    if (!decoded)
        throw Refusal();
    const QByteArray& bytes = *decoded;
    const BinaryView view({bytes.constData(), size_t(bytes.size())});
    const auto type = data.Attr("type");
    if (type == "Byte")
        view.ReadAllValues<quint8>(scan, 0);
    else if (type == "Short")
        view.ReadAllValues<qint16>(scan, 0);
    else if (type == "Long")
        view.ReadAllValues<qint32>(scan, 0);
    else if (type == "Float")
        view.ReadAllValues<float>(scan, 0);
    else if (type == "Double")
        view.ReadAllValues<double>(scan, 0);
}

/// A row of one point may give its weight, its variance or its standard deviation. 0 when it does not.
double WeightOf(const XmlNode& row)
{
    if (const auto weight = row.Attr("w"))
        return Val(*weight);
    const double deviation = Val(row.Attr("s").value_or(QString()));
    const auto given = row.Attr("v");
    const double variance = given ? Val(*given) : deviation * deviation;
    return variance > 0 ? 1 / variance : 0;
}

void ReadXmlData(const XmlNode& data, RawScan& scan)
{
    if (data.Attr("dt:dt") == "bin.base64")
        return ReadTypedData(data, scan);
    const auto rows = data.All("y");
    if (rows.empty())
        return ParseCountsText(data.Text, scan.Values);

    const bool weighted = data.Attr("n") == "1" && (rows[0]->Attr("s") || rows[0]->Attr("v") || rows[0]->Attr("w"));
    for (const XmlNode* row : rows) {
        ParseCountsText(row->Text, scan.Values);
        if (weighted)
            scan.Weights.push_back(WeightOf(*row));
    }
}

void ReadDisplaySettings(const XmlNode& display, PatternRec& header)
{
    header.HasOwnDisplay = true;
    header.ScanShift = ToFloat(NumberOf(display, "x-Offset"));
    header.CountOffset = ToInt(display.ValueOf("y-Offset"));
    header.ScanScale = display.ValueOf("y-Scaling") != 0 ? ToFloat(display.ValueOf("y-Scaling")) : 1;
    header.LineColor = ColorRef(ToInt(display.ValueOf("LineColor")));
    header.FillColor = ColorRef(ToInt(display.ValueOf("FillColor")));
    header.CurveLineStyle = LineStyle(ClampToInt(display.ValueOf("LineStyle"), 0, int(LineStyle::Invisible)));
    header.CurveFillStyle = FillStyle(ClampToInt(display.ValueOf("FillStyle"), 0, int(FillStyle::DiagonalCross)));
}

QString TitleOf(const XmlNode& pattern, const XmlNode& trace)
{
    const auto id = trace.Attr("id");
    return pattern.Attr("id").value_or(QString()) + (id ? SpInAngles(*id) : QString());
}

/// The element that gives a trace that part of its information: the trace itself where it has its own.
const XmlNode& InfoOf(const XmlNode& pattern, const XmlNode& trace, const char* name)
{
    return trace.Find(name) ? trace : pattern;
}

/// An element that `parent` holds twice with other texts, as in a document merged by hand, says two things of the scan;
/// the first is not taken for the scan's without a word.
void RefuseContradictions(const XmlNode& parent, std::initializer_list<const char*> names)
{
    const auto same = [](const XmlNode& one, const XmlNode& other) {
        return one.Text.trimmed() == other.Text.trimmed() && one.Attr("Source") == other.Attr("Source") &&
               std::ranges::equal(one.Children, other.Children, [](const XmlNode& a, const XmlNode& b) {
                   return a.Name == b.Name && a.Text.trimmed() == b.Text.trimmed();
               });
    };
    for (const char* name : names) {
        const std::vector<const XmlNode*> all = parent.All(name);
        if (std::ranges::any_of(all, [&](const XmlNode* one) { return !same(*one, *all[0]); }))
            throw Refusal{ReadFault::GivenTwice};
    }
}

RawScan ReadTrace(const XmlNode& pattern, const XmlNode& trace)
{
    RefuseContradictions(
        trace, {"StartAngle", "EndAngle", "AngleStep", "DataPointCount", "StepCountTime", "ScanSlewSpeed", "Data"});
    RefuseContradictions(InfoOf(pattern, trace, "Wavelength"), {"Wavelength"});
    RawScan scan{.Start = NumberOf(trace, "StartAngle"),
                 .Step = NumberOf(trace, "AngleStep"),
                 .Comment = InfoOf(pattern, trace, "Comment").TextOf("Comment")};
    PatternRec& header = scan.Header;
    header.Title = TitleOf(pattern, trace);
    header.TypeText = pattern.Attr("type").value_or(QString());
    // The scan's own time, which a copy of the document must keep: without it the file's time stands in.
    header.FileDate = ParseSystemDateTime(pattern.TextOf("FileDate"));
    if (!header.FileDate.isValid() && !pattern.TextOf("FileDate").trimmed().isEmpty())
        scan.UnreadDate = pattern.TextOf("FileDate").trimmed();
    const XmlNode& info = InfoOf(pattern, trace, "Wavelength");
    if (const XmlNode* wavelength = info.Find("Wavelength")) {
        // It is that of the line in use, which may be K-beta: the name decides, except for the user's anode.
        scan.AnodeName = wavelength->Attr("Source").value_or(QString());
        scan.Wavelength = NumberOf(info, "Wavelength");
        header.Anode = FindAnode(scan.AnodeName);
    }
    if (const XmlNode* instrument = InfoOf(pattern, trace, "InstrumentSettings").Find("InstrumentSettings")) {
        header.TubeKV = ToInt(instrument->ValueOf("Generator-kV"));
        header.TubeMA = ToInt(instrument->ValueOf("Generator-mA"));
    }
    header.DwellTime =
        ToFloat(trace.Find("StepCountTime") ? NumberOf(trace, "StepCountTime") : -NumberOf(trace, "ScanSlewSpeed"));
    header.Psi = ToFloat(NumberOf(trace, "Psi-Angle"));
    header.Phi = ToInt(NumberOf(trace, "Phi-Angle"));
    if (const XmlNode* display = trace.Find("DisplaySettings"))
        ReadDisplaySettings(*display, header);
    if (const XmlNode* data = trace.Find("Data"))
        ReadXmlData(*data, scan);

    // The step is written with six decimals, and over a long scan the range is the more exact. A trace that has lost
    // its start has it from its end, or none.
    const double end = NumberOf(trace, "EndAngle");
    const double steps = double(scan.Values.size()) - 1;
    if (!trace.Find("StartAngle")) {
        if (!trace.Find("EndAngle") || steps < 1)
            throw Refusal{ReadFault::StartAngle};
        scan.Start = end - steps * scan.Step;
    }
    if (trace.Find("DataPointCount"))
        scan.NoteStated(qint64(std::clamp(trace.ValueOf("DataPointCount"), 0.0, 1e15)), qint64(scan.Values.size()));
    // A trace that runs down from its start, as another program may write one, gives its step without a sign; one
    // that stopped short is known by the points that it was to have.
    if (trace.Find("EndAngle") && steps > 0 && scan.Step != 0)
        scan.FaceEnd(end);
    if (trace.Find("EndAngle"))
        scan.StatedEnd = end;
    if (steps > 0 && std::abs((end - scan.Start) / steps - scan.Step) < 1e-6)
        scan.Spread(scan.Start, end);
    return scan;
}

QString Label(const XmlScan& trace)
{
    const auto type = trace.Parent->Attr("type");
    return trace.Parent->Attr("id").value_or("?") + (type ? AddParen(*type) : QString());
}

RawScan ReadScan(const XmlScan& trace)
{
    return ReadTrace(*trace.Parent, *trace.Scan);
}

/// A listing names a document by its first pattern, also where that holds no trace that can be read as a scan, such as
/// a document of results alone.
RawScans ListDocument(const XmlNode& root)
{
    const std::vector<const XmlNode*> patterns = root.Descendants("Pattern");
    const auto traced =
        std::ranges::find_if(patterns, [](const XmlNode* pattern) { return pattern->Find("ScanTrace"); });
    RawScan listed;
    if (traced != patterns.end()) {
        const XmlNode& trace = *(*traced)->Find("ScanTrace");
        try {
            listed = ReadTrace(**traced, trace);
            if (listed.Values.size() >= 2) {
                CheckAngles(listed);
                return {std::move(listed)};
            }
        } catch (const Refusal&) {
        }
        listed = {};
        listed.Header.Title = TitleOf(**traced, trace);
    } else if (const auto id = patterns.empty() ? std::nullopt : patterns.front()->Attr("id")) {
        listed.Header.Title = *id;
    } else {
        throw Refusal{ReadFault::NoData};
    }
    listed.TitleOnly = true;
    return {std::move(listed)};
}

RawScans ReadXmlPattern(const Source& source)
{
    const XmlNode root = ParseSource(source);
    if (source.Mode == ReadMode::Header)
        return ListDocument(root);
    return ReadEach(ScansToRead(root, "Pattern", "ScanTrace", source, Label), ReadScan);
}

} // namespace

const Reader XmlPatternReader{Matches, ReadXmlPattern};

} // namespace kelo
