#include "engine/xmlfiles/linecontent.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/model/cards.h"
#include "engine/model/peaks.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/strings.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/restext.h"

namespace kelo {
namespace {

const QString DIList = "d-I-List";
constexpr double AngstromPerNanometre = 10;

/// Intensities are kept as they are written until the strongest is known: a peak's may be raw counts.
struct WrittenLine {
    double D;
    double Intensity;
    std::array<int, 3> Hkl;
};

constexpr double NoNumber = std::numeric_limits<double>::quiet_NaN();

/// A d-spacing as the lists write it; none for a text that only begins with a number, as "3,342" in another locale's
/// digits, which is no d of 3. An empty text is 0.
double WrittenD(const QString& text)
{
    return text.trimmed().isEmpty() ? 0 : ParseNumber(text).value_or(NoNumber);
}

bool NotesNanometres(const XmlNode& node)
{
    // The unit note names the unit after its label, and may go on after a comma to give the unit of sizes. Another
    // note, as the one that names the pattern whose peaks are listed, may hold the word in a file name.
    if (node.Name != "Note")
        return false;
    QString unit = node.Text.section(',', 0, 0).trimmed();
    if (const QString label = Str::DSpacingUnit; unit.startsWith(label))
        unit = unit.mid(label.size()).trimmed();
    return unit == "Nanometer";
}

std::vector<WrittenLine> ReadXmlDIList(const XmlNode& list)
{
    const double unit = list.Attr("d") == "Nanometer" ? AngstromPerNanometre : 1;
    std::vector<WrittenLine> lines;
    for (const XmlNode* peak : list.All("Peak"))
        lines.push_back(
            {unit * WrittenD(peak->Attr("d").value_or(QString())), XmlWrittenNumber(peak->Text), XmlHkl(*peak)});
    return lines;
}

std::vector<WrittenLine> ReadXmlPeakLines(const XmlNode& search)
{
    double unit = 1;
    std::vector<WrittenLine> lines;
    for (const XmlNode& child : search.Children) {
        if (NotesNanometres(child))
            unit = AngstromPerNanometre;
        if (child.Name != "Peak")
            continue;
        // A list saved with one of the two columns hidden gives its lines the other.
        const bool byArea = child.Find("Area") && (PeakHeader.AreaScaling || !child.Find("Height"));
        const double area = byArea ? XmlWrittenNumber(child.TextOf("Area")) : 0;
        lines.push_back({unit * WrittenD(child.Attr("d").value_or(child.TextOf("d"))),
                         area != 0 ? area : XmlWrittenNumber(child.TextOf("Height")), XmlHkl(child)});
    }
    return lines;
}

/// The lines calculated from a structure. Neighbours of equal d become one.
std::vector<WrittenLine> ReadXmlLineList(const XmlNode& list, const QString& itemName)
{
    double unit = 1;
    std::vector<WrittenLine> lines;
    for (const XmlNode& child : list.Children) {
        if (NotesNanometres(child))
            unit = AngstromPerNanometre;
        if (child.Name != itemName)
            continue;
        const double d = unit * WrittenD(child.TextOf("d"));
        const double intensity = XmlWrittenNumber(child.TextOf("Intensity"));
        if (!lines.empty() && d > 0 && lines.back().D == d)
            lines.back().Intensity += intensity;
        else
            lines.push_back({d, intensity != 0 ? intensity : XmlWrittenNumber(child.TextOf("I-ref")), XmlHkl(child)});
    }
    return lines;
}

std::optional<std::vector<WrittenLine>> WrittenLines(const XmlNode& node)
{
    if (node.Name == DIList)
        return ReadXmlDIList(node);
    if (node.Name == "PeakSearch")
        return ReadXmlPeakLines(node);
    if (node.Name == "MergedLines" || node.Name == "Reflections")
        return ReadXmlLineList(node, node.Name == "MergedLines" ? "Line" : "Reflection");
    return std::nullopt;
}

std::vector<LineRec> Finished(std::vector<WrittenLine> written)
{
    double strongest = 100;
    for (const WrittenLine& line : written)
        strongest = std::max(strongest, line.Intensity);

    // A line that the list gives an intensity keeps one, however weak: one below half a step of the scale is written
    // with the digits that it needs, "0.003%".
    std::vector<LineRec> lines;
    for (const auto& [d, intensity, hkl] : written) {
        const int scaled = intensity > 0 ? std::max(ClampToInt(intensity * XmlLineList::Top / strongest, 0), 1) : 0;
        if (scaled > 0)
            lines.push_back({ToFloat(d), SinToTwoTheta(HalfLambda() / d), scaled, hkl[0], hkl[1], hkl[2]});
    }
    std::ranges::stable_sort(lines, std::greater(), &LineRec::D);
    return lines;
}

QString LabelOf(const XmlNode& node, const QString& inheritedLabel)
{
    const QString own = node.Attr("id").value_or(QString());
    return own.isEmpty() ? inheritedLabel : own;
}

QString PatternTitleOf(const XmlNode& pattern)
{
    return pattern.Attr("id").value_or(QString());
}

} // namespace

void XmlSaveDIList(XmlNode& parent, std::span<const LineRec> lines, const DIListOptions& options)
{
    const QString label = options.Label.trimmed();
    if (options.Replace)
        parent.Remove(DIList);
    else if (!label.isEmpty())
        parent.RemoveAll(DIList, {"id", label});

    XmlNode& list =
        parent.Add(DIList).SetAttr("N", NumText(lines.size())).SetAttr("d", XmlUnitName(Prefs.DSpacingUnit));
    if (options.RIR != 0)
        list.SetAttr("RIR", FormatRir(options.RIR));
    if (!label.isEmpty())
        list.SetAttr("id", label);
    if (!options.Replace)
        list.SetAttr("Date", XmlNow());
    if (!options.Note.isEmpty())
        list.Add("Note", options.Note);

    for (int number = 0; const LineRec& line : lines) {
        // A weak line keeps the digits that it needs: a reader drops a line of no intensity.
        const float percent = float(line.Intensity) * options.Scale;
        XmlNode& peak =
            list.Add("Peak", NonZeroText(percent, FormatCounts(percent)) + '%').SetAttr("n", NumText(++number));
        XmlSetHkl(peak, line.H, line.K, line.L);
        peak.SetAttr("d", FormatDSpacing(line.D));
    }
}

double XmlWrittenNumber(const QString& text)
{
    QString number = text.trimmed();
    number.truncate(std::find_if(number.cbegin(), number.cend(), [](QChar c) { return c.isSpace() || c == u'('; }) -
                    number.cbegin());
    if (number.endsWith('%'))
        number.chop(1);
    return number.isEmpty() ? 0 : ParseNumber(number).value_or(NoNumber);
}

std::vector<XmlLineList> ReadXmlLineLists(const XmlNode& node, const QString& inheritedLabel)
{
    const QString label = LabelOf(node, inheritedLabel);
    if (auto written = WrittenLines(node)) {
        // A line without a d-spacing has no place in the pattern; the strongest of those that have one is 100 %.
        const int withoutD = int(std::erase_if(*written, [](const WrittenLine& line) { return !(line.D > 0); }));
        const int unread =
            int(std::erase_if(*written, [](const WrittenLine& line) { return std::isnan(line.Intensity); }));
        const int beyond = std::max(CountOf(*written) - MaxCardLines, 0);
        written->resize(written->size() - std::size_t(beyond));
        // An RIR in digits that give no number, as "3,40" in another locale's, is none rather than one of 3.
        const QString rirText = node.Attr("RIR").value_or(QString()).trimmed();
        const double rir = XmlWrittenNumber(rirText);
        return {{Finished(std::move(*written)), label, std::isnan(rir) ? 0 : ToFloat(rir), node.Name, beyond, withoutD,
                 unread, std::isnan(rir) ? rirText : QString()}};
    }

    std::vector<XmlLineList> lists;
    for (const XmlNode& child : node.Children)
        std::ranges::move(ReadXmlLineLists(child, label), std::back_inserter(lists));
    return lists;
}

QString LinesNotReadText(const XmlLineList& list)
{
    QStringList notes;
    if (list.WithoutD > 0)
        notes << ResTextSub(Str::LinesWithoutD, NumText(list.WithoutD));
    if (list.IntensityUnread > 0)
        notes << ResTextSub(Str::LinesIntensityUnread, NumText(list.IntensityUnread));
    if (!list.RirUnread.isEmpty())
        notes << ResTextSub(Str::RirUnread, list.RirUnread);
    if (list.Beyond > 0)
        notes << ResTextSub(Str::LinesBeyondLimit, NumText(list.Beyond), NumText(MaxCardLines));
    return notes.join(' ');
}

void TellLinesNotRead(const XmlLineList& list)
{
    if (const QString note = LinesNotReadText(list); !note.isEmpty())
        ShowStatus(Status::Logged, note);
}

namespace {

/// The overlay of the pattern's d-I list; what of the list was not read is added to `notes`.
std::optional<OverlayRec> DIOverlayOf(const XmlNode& pattern, const QString& path, QStringList& notes)
{
    const XmlNode* element = pattern.Find(DIList);
    if (!element)
        return std::nullopt;
    const XmlLineList list = ReadXmlLineLists(*element, PatternTitleOf(pattern)).at(0);
    if (const QString note = LinesNotReadText(list); !note.isEmpty())
        notes << note;
    if (list.Lines.empty())
        return std::nullopt;
    const bool hasHkl = std::ranges::any_of(list.Lines, [](const LineRec& line) { return line.H || line.K || line.L; });
    return OverlayRec{.FileName = FilePart(path),
                      .Folder = FolderPart(path),
                      .Name = list.Label,
                      .Lines = list.Lines,
                      .HasHKL = hasHkl,
                      .ScaleBase = XmlLineList::Top,
                      .Shown = OverlayShown::Current,
                      .RIR = list.RIR};
}

} // namespace

std::optional<OverlayRec> XmlDIOverlay(const XmlNode& pattern, const QString& path)
{
    QStringList notes;
    std::optional<OverlayRec> overlay = DIOverlayOf(pattern, path, notes);
    if (!notes.isEmpty())
        ShowStatus(Status::Logged, notes.join(' '));
    return overlay;
}

std::optional<OverlayRec> ReadXmlDIOverlay(const XmlNode& root, const QString& path, const QString& name,
                                           QStringList& notes)
{
    std::vector<const XmlNode*> holders;
    for (const XmlNode& pattern : root.Children) {
        const XmlNode* list = pattern.Name == "Pattern" ? pattern.Find(DIList) : nullptr;
        if (!list)
            continue;
        // Only the list of that label is read, so that the notes on its lines are its own.
        if (LabelOf(*list, PatternTitleOf(pattern)) == name)
            return DIOverlayOf(pattern, path, notes);
        holders.push_back(&pattern);
    }
    // The one list of a document is the source of an overlay that the user renamed.
    if (holders.size() == 1)
        return DIOverlayOf(*holders.front(), path, notes);
    return std::nullopt;
}

} // namespace kelo
