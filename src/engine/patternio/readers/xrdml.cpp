// XRDML measurement files: each "scan" of each "xrdMeasurement".

#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/xmlscans.h"
#include "platform/convert.h"
#include "platform/dates.h"
#include "platform/text.h"

#include <map>

namespace kelo {
namespace {

bool Matches(std::string_view bytes)
{
    return HeadHasTag(bytes, "xrdMeasurements");
}

/// The element at the end of a path of names; an empty one when a step is missing.
const XmlNode& Below(const XmlNode& start, std::initializer_list<const char*> path)
{
    static const XmlNode none;
    const XmlNode* node = &start;
    for (const char* name : path)
        node = node->Find(name) ? node->Find(name) : &none;
    return *node;
}

QString FirstText(const XmlNode& root, const QString& element, const QString& child)
{
    const auto found = root.Descendants(element);
    return found.empty() ? QString() : found[0]->TextOf(child);
}

/// What tells a scan from the others: its temperature or the like, or else the axes that stood still.
QString ScanLabel(const XmlNode& scan)
{
    if (const XmlNode* ambient = scan.Find("nonAmbientPoints")) {
        const QString value = ambient->TextOf("nonAmbientValues").section(' ', 0, 0);
        return value.isEmpty() ? value : " @" + value + ambient->Attr("unit").value_or(QString());
    }
    QStringList fixed;
    for (const XmlNode* axis : Below(scan, {"dataPoints"}).Descendants("positions")) {
        const QString name = axis->Attr("axis").value_or(QString());
        if (axis->Find("commonPosition") && QStringList{"2Theta", "Omega", "Phi", "Psi"}.contains(name))
            fixed << name + '=' + axis->TextOf("commonPosition");
    }
    return fixed.isEmpty() ? QString() : " @" + fixed.join(", ");
}

/// The scan's range is that of 2-theta or, when that stood still, of the first axis that moved. An axis may list
/// each of its positions in place of its first and last.
void ReadPositions(const XmlNode& points, RawScan& scan)
{
    double start = 0;
    double end = 0;
    std::vector<double> listed; // of the axis that gives the range, when it lists its positions
    for (const XmlNode* axis : points.Descendants("positions")) {
        const auto name = axis->Attr("axis");
        std::vector<double> list;
        if (axis->Find("listPositions"))
            ParseCountsText(axis->TextOf("listPositions"), list);
        const double from = list.empty() ? NumberOf(*axis, "startPosition") : list.front();
        const double to = list.empty() ? NumberOf(*axis, "endPosition") : list.back();
        if (axis->Find("commonPosition")) {
            if (name == "Phi")
                scan.Header.Phi = ToInt(NumberOf(*axis, "commonPosition"));
            else if (name == "Psi" || name == "Omega" || name == "2Theta")
                scan.Header.Psi = ToFloat(NumberOf(*axis, "commonPosition"));
        } else if (name == "2Theta" && list.empty() && !(axis->Find("startPosition") && axis->Find("endPosition"))) {
            throw Refusal(); // a range from 0, or to it, would be a scan that was never measured
        } else if (from != to && (name == "2Theta" || start == end)) {
            start = from;
            end = to;
            listed = std::move(list);
        }
    }
    if (start == end)
        throw Refusal();
    if (start > end)
        throw Refusal{ReadFault::StepAngle};
    if (!listed.empty())
        return scan.PlaceAt(listed); // which refuses a list of more or fewer positions than counts
    scan.Spread(start, end);
}

/// Whether a unit of intensity is one per second ("cps", "counts/s"), not of counts.
bool IsPerSecond(const XmlNode* values)
{
    const QString unit = values ? values->Attr("unit").value_or(QString()).toLower().remove(' ') : QString();
    return unit.startsWith("cps") || unit.contains("/s") || unit.contains("persec");
}

/// A scan may count for a time of its own at each step. Counts over unequal times are made counts per second, which
/// compare; over equal ones they stay counts, with that dwell time.
void ReadCountingTimes(const XmlNode& points, RawScan& scan)
{
    if (points.Find("commonCountingTime") || !points.Find("countingTimes"))
        return;
    std::vector<double> times;
    ParseCountsText(points.TextOf("countingTimes"), times);
    if (times.size() != scan.Values.size() || std::ranges::any_of(times, [](double time) { return !(time > 0); }))
        throw Refusal();
    if (std::ranges::all_of(times, [&](double time) { return time == times.front(); })) {
        scan.Header.DwellTime = ToFloat(times.front());
        return;
    }
    if (scan.CountsPerSecond)
        return;
    std::ranges::transform(scan.Values, times, scan.Values.begin(), std::divides());
    scan.CountsPerSecond = true;
}

/// Newer files hold the counts behind the attenuator; the intensities of older ones include its factors.
void ReadCounts(const XmlNode& points, RawScan& scan)
{
    if (const XmlNode* intensities = points.Find("intensities")) {
        scan.CountsPerSecond = IsPerSecond(intensities);
        return ParseCountsText(intensities->Text, scan.Values);
    }
    scan.CountsPerSecond = IsPerSecond(points.Find("counts"));
    ParseCountsText(points.TextOf("counts"), scan.Values);
    if (!points.Find("beamAttenuationFactors"))
        return;
    std::vector<double> factors;
    ParseCountsText(points.TextOf("beamAttenuationFactors"), factors);
    if (factors.size() != scan.Values.size())
        throw Refusal(); // the counts behind the attenuator alone are no pattern
    std::ranges::transform(scan.Values, factors, scan.Values.begin(), std::multiplies());
}

/// A line's wavelength in angstroms, as the unit that the file gives it in says: a wavelength in nanometres or
/// picometres is not taken as angstroms. 0 where the file gives no such line.
double LineWavelength(const XmlNode& used, const QString& line)
{
    const XmlNode* given = used.Find(line);
    const QString unit = given ? given->Attr("unit").value_or(QString()).trimmed().toLower() : QString();
    const double factor = unit == "nm" ? 10 : unit == "pm" ? 0.01 : 1;
    return NumberOf(used, line) * factor;
}

/// A measurement with the K-beta line gives its wavelength, and tells so; else it is that of K-alpha-1, beside which
/// its K-alpha-2 is kept to be weighed against it.
void TakeUsedWavelength(const XmlNode& used, RawScan& scan)
{
    if (used.Attr("intended").value_or(QString()).startsWith("K-Beta", Qt::CaseInsensitive) && used.Find("kBeta")) {
        scan.Wavelength = LineWavelength(used, "kBeta");
        return;
    }
    scan.Wavelength = LineWavelength(used, "kAlpha1");
    scan.SecondWavelength = LineWavelength(used, "kAlpha2");
}

/// The sample's ID, or its name where the ID was left empty.
QString SampleId(const XmlNode& root)
{
    const QString id = FirstText(root, "sample", "id").trimmed();
    return id.isEmpty() ? FirstText(root, "sample", "name").trimmed() : id;
}

RawScan ReadScan(const XmlNode& root, const XmlNode& measurement, const XmlNode& element)
{
    const XmlNode& tube = Below(measurement, {"incidentBeamPath", "xRayTube"});
    const XmlNode& points = Below(element, {"dataPoints"});
    RawScan scan{.AnodeName = tube.TextOf("anodeMaterial"), .Comment = FirstText(root, "comment", "entry")};
    TakeUsedWavelength(Below(measurement, {"usedWavelength"}), scan);
    scan.Header.Title = (SampleId(root) + ScanLabel(element)).trimmed();
    scan.Header.FileDate = ParseDate(Below(element, {"header"}).TextOf("startTimeStamp"), DateOrder::YearFirst);
    scan.Header.TubeKV = ToInt(tube.ValueOf("tension"));
    scan.Header.TubeMA = ToInt(tube.ValueOf("current"));
    scan.Header.DwellTime = ToFloat(NumberOf(points, "commonCountingTime"));
    ReadCounts(points, scan);
    if (!scan.Values.empty()) {
        ReadCountingTimes(points, scan);
        ReadPositions(points, scan);
    }
    return scan;
}

/// The namespace that a prefix ("" for none) stands for in an element, as its own or an outer element declares it.
using Namespaces = std::map<QString, QString>;

Namespaces DeclaredIn(const XmlNode& element, Namespaces outer)
{
    for (const XmlAttribute& attribute : element.Attributes) {
        if (attribute.Name == "xmlns")
            outer[QString()] = attribute.Value;
        else if (attribute.Name.startsWith("xmlns:"))
            outer[attribute.Name.mid(6)] = attribute.Value;
    }
    return outer;
}

/// Gives the elements of the measurement's namespace their plain names, under whatever prefix the file binds to it,
/// so that they are found as in a file that makes it the default. Those of other namespaces keep their prefixes.
void UsePlainNames(XmlNode& element, const QString& measurement, const Namespaces& outer)
{
    const Namespaces declared = DeclaredIn(element, outer);
    if (const qsizetype colon = element.Name.indexOf(':'); colon > 0) {
        const auto bound = declared.find(element.Name.left(colon));
        if (bound != declared.end() && bound->second == measurement)
            element.Name = element.Name.mid(colon + 1);
    }
    for (XmlNode& child : element.Children)
        if (!child.Name.startsWith('#'))
            UsePlainNames(child, measurement, declared);
}

XmlNode ParseMeasurements(const Source& source)
{
    XmlNode root = ParseSource(source);
    const Namespaces declared = DeclaredIn(root, {});
    const auto bound = declared.find(root.Name.left(std::max<qsizetype>(root.Name.indexOf(':'), 0)));
    if (bound != declared.end() && !bound->second.isEmpty())
        UsePlainNames(root, bound->second, {});
    return root;
}

RawScans ReadXRDML(const Source& source)
{
    const XmlNode root = ParseMeasurements(source);
    const auto label = [&root](const XmlScan& scan) {
        const auto attribute = [&](const char* name) { return scan.Parent->Attr(name).value_or(QString()); };
        return SampleId(root) +
               AddParen(attribute("measurementType") + ", " + attribute("status") + ScanLabel(*scan.Scan));
    };
    return ReadEach(ScansToRead(root, "xrdMeasurement", "scan", source, label),
                    [&root](const XmlScan& scan) { return ReadScan(root, *scan.Parent, *scan.Scan); });
}

} // namespace

const Reader XrdmlReader{Matches, ReadXRDML};

} // namespace kelo
