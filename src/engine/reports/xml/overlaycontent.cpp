#include "engine/reports/xml/overlaycontent.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commands/idreport.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/prompts.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/phasereport.h"
#include "engine/model/scans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/xml/strings.h"
#include "engine/services/files/companions.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "engine/xmlfiles/patterncontent.h"
#include "engine/xmlfiles/phasecontent.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/xmlmarkup.h"

#include <numeric>
#include <vector>

namespace kelo {
namespace {

const QString ReportElement = "PhaseIDReport";
constexpr int AngstromPerNanometre = 10;

/// An element of an earlier save is brought up to date where it stands, and keeps what others have put in it.
void WriteOverlay(XmlNode& element, int number)
{
    const OverlayRec& overlay = RefOverlay[number];
    element.Set("Name", RefOverlayLabel(overlay, OverlayLabel::Path));
    if (overlay.IsCard && !overlay.Formula.isEmpty())
        element.Set("Formula", overlay.Formula);
    else
        element.Remove("Formula");
    // A reader takes a scale of 0 for none given, which is 100 %: a scale far down keeps the digits that it needs.
    element.Set("y-Scaling", NonZeroText(overlay.IScale, FormatNum(overlay.IScale, 4)));
    element.Set("d-Scaling", FormatNum(overlay.DRatio, 4));
    element.Set("x-Offset", FormatNum(overlay.Shift2T, 4));
    element.Set("RIR", FormatRir(overlay.RIR));
    element.Set("WeightFraction", FormatNum(overlay.WtPct, 4));
    element.Set("Crystallite", FormatSize(overlay.CrystalSize)).SetAttr("unit", XmlUnitName(Prefs.SizeUnit));
    element.Set("d-I-LineCount", NumText(overlay.LineCount()));
    element.Set("d-I-Labeling", NumText(overlay.LabelBits));
    element.Set("LineColor", NumText(qint32(overlay.Color)));
    if (overlay.Id.HasStructure())
        element.Set("CSD-Number", NumText(overlay.Id.Flags));
    else
        element.Remove("CSD-Number");

    for (const char* name :
         {"Source", "SpaceGroup", "PearsonSymbol", "Density", "FormulaUnits", "a", "b", "c", "Alpha", "Beta", "Gamma"})
        element.Remove(name);
    if (const auto card = ReadOverlayCard(number))
        XmlAddCardSummary(element, card->Summary, SummaryDetail::Basic);
    element.Set("Tag", AmountTagText(overlay.Tag));
}

/// The overlays of `numbers` become the elements `name` numbered from 1; those of an earlier save beyond them go.
void AddOverlayElements(XmlNode& parent, const QString& name, const std::vector<int>& numbers)
{
    for (int n = 1; n <= int(numbers.size()); ++n) {
        const int number = numbers[static_cast<std::size_t>(n - 1)];
        XmlNode& element = parent.FindOrAdd(name, {"n", NumText(n)}).SetAttr("id", RefOverlay[number].Name);
        if (name == OverlayElement)
            element.SetAttr("Date", XmlNow());
        WriteOverlay(element, number);
    }
    parent.Children.remove_if([&](const XmlNode& node) {
        return node.Name == name && Val(node.Attr("n").value_or("")) > double(numbers.size());
    });
}

void XmlAddOverlays(XmlNode& parent, const QString& name)
{
    std::vector<int> numbers(static_cast<std::size_t>(OverlayCount()));
    std::iota(numbers.begin(), numbers.end(), 1);
    AddOverlayElements(parent, name, numbers);
}

/// The phases of the report: an overlay kept from the pattern before was not identified on this one, and a report
/// read again gives its phases to the pattern.
std::vector<int> ReportPhases()
{
    std::vector<int> numbers;
    for (int number = 1; number <= OverlayCount(); ++number)
        if (!RefOverlay[number].IsKept())
            numbers.push_back(number);
    return numbers;
}

/// An overlay names its card in "Name"; an entry of a phase listing, in "Card".
/// Figures of an entry written in digits that give no number, as "0,9985" in another locale's: each reads as 0, so
/// that the entry keeps its default, and is named to be said.
class XmlFigures {
public:
    double Of(const QString& name, const QString& text)
    {
        const double value = XmlWrittenNumber(text);
        if (!std::isnan(value))
            return value;
        m_names << name;
        return 0;
    }
    bool Unread() const { return !m_names.isEmpty(); }
    QString Names() const { return m_names.join(", "); }

private:
    QStringList m_names;
};

OverlayRec EntryOf(const XmlNode& element)
{
    OverlayRec entry{.Name = element.Attr("id").value_or(QString())};
    const QString name = element.TextOf("Name");
    const bool prefixed = name.startsWith("PDF#") || name.startsWith("CDF#");
    if (const auto id = TryPDFNum(prefixed ? name.mid(4) : element.TextOf("Card"))) {
        entry.IsCard = true;
        entry.Id = *id;
        entry.Formula = element.TextOf("Formula");
        entry.Listed = {entry.Name, entry.Formula, ToInt(element.ValueOf("d-I-LineCount"))};
        for (int axis = 0; const char* edge : {"a", "b", "c"})
            entry.Listed.Edge.at(axis++) = ToFloat(element.ValueOf(edge));
    } else {
        entry.Folder = FolderPart(name);
        entry.FileName = FilePart(name);
    }

    // A figure written in digits that give no number, as "0,9985" in another locale's, keeps the entry's default as a
    // missing one does, and is said: it is not the figure of the digits that it begins with.
    XmlFigures figures;
    const auto figure = [&figures](const QString& name, const QString& text) { return figures.Of(name, text); };
    // A listing writes a scale below 1 % as "<1%", which comes back as 1 %, the nearest that it tells, not as none.
    QString scale = element.TextOf("y-Scaling").trimmed();
    if (scale.startsWith('<'))
        scale.remove(0, 1);
    if (const double value = figure("y-Scaling", scale); value > 0)
        entry.IScale = ToFloat(value / (scale.endsWith('%') ? 100 : 1));
    if (const double ratio = figure("d-Scaling", element.TextOf("d-Scaling")); ratio > 0)
        entry.DRatio = ToFloat(ratio);
    entry.Shift2T = ToFloat(figure("x-Offset", element.TextOf("x-Offset")));
    entry.RIR = ToFloat(figure("RIR", element.TextOf("RIR")));
    entry.WtPct = ToFloat(figure("WeightFraction", element.TextOf("WeightFraction")));
    // A size written as a bound or as unknown, "<1", ">1000" or "?", is read as before.
    if (const XmlNode* size = element.Find("Crystallite")) {
        const QString text = size->Text.trimmed();
        const bool bound = text.startsWith('<') || text.startsWith('>') || text == "?";
        entry.CrystalSize = ToInt((bound ? Val(text) : figure("Crystallite", text)) *
                                  (size->Attr("unit") == "Nanometer" ? AngstromPerNanometre : 1));
    }
    if (figures.Unread())
        ShowStatus(Status::Logged, ResTextSub(Str::OverlayFiguresUnread, entry.Name.trimmed(), figures.Names()));
    if (element.Find("d-I-Labeling"))
        entry.LabelBits = ToInt(element.ValueOf("d-I-Labeling"));
    entry.Color = element.Find("LineColor") ? ColorRef(ToInt(element.ValueOf("LineColor"))) : Colors::LightRed;
    entry.Tag = AmountTagOf(element.TextOf("Tag"));
    return entry;
}

std::vector<OverlayRec> EntriesOf(const std::vector<const XmlNode*>& elements)
{
    std::vector<OverlayRec> entries;
    for (const XmlNode* element : elements)
        entries.push_back(EntryOf(*element));
    return entries;
}

/// A person of the report, and the comment that goes with that person.
struct Party {
    const char* Element;
    ReportPartyRec& Person;
    QString& Comment;

    std::array<std::pair<const char*, QString&>, 5> Fields() const
    {
        return {{{"Voice", Person.Voice},
                 {"Fax", Person.Fax},
                 {"E-Mail", Person.EMail},
                 {"SampleID", Person.SampleID},
                 {"Comment", Comment}}};
    }
};

std::array<Party, 2> Parties()
{
    return {
        {{"ClientInformation", ReportClient, CurrentScan.Comment}, {"AnalystInformation", ReportAnalyst, ReportNote}}};
}

bool XmlSaveIDReport(const QString& path)
{
    return WriteIntoXml(path, "xsr", [](XmlNode& root) {
        const std::vector<int> phases = ReportPhases();
        XmlNode& report = XmlAddPattern(root, ReportElement, int(phases.size()));
        for (const Party& party : Parties()) {
            XmlNode& element = report.Add(party.Element).SetAttr("id", party.Person.Name);
            for (const auto& [name, text] : party.Fields())
                element.Add(name, text);
        }
        AddOverlayElements(report, "Phase", phases);
    });
}

/// The report of the current pattern in its document; in the document of another pattern, the report of the one
/// pattern there that holds one.
const XmlNode* FindIDReport(const XmlNode& root, const QString& path)
{
    if (const XmlNode* pattern = XmlFindPatternNode(root))
        return pattern->Find(ReportElement);
    if (SamePath(path, CompanionFile("xml")) || SamePath(path, DefaultSaveName()))
        return nullptr;
    const XmlNode* found = nullptr;
    for (const XmlNode& pattern : root.Children) {
        if (const XmlNode* report = pattern.Name == "Pattern" ? pattern.Find(ReportElement) : nullptr) {
            if (found)
                return nullptr; // whose is not known
            found = report;
        }
    }
    return found;
}

bool ReadXmlIDReport(const QString& path)
{
    const std::optional<XmlNode> root = OpenXmlDocument(path);
    const XmlNode* report = root ? FindIDReport(*root, path) : nullptr;
    if (!report)
        return false;
    for (const Party& party : Parties()) {
        const XmlNode* element = report->Find(party.Element);
        if (!element)
            continue;
        party.Person.Name = element->Attr("id").value_or(party.Person.Name);
        for (const auto& [name, text] : party.Fields()) {
            if (element->Find(name))
                text = element->TextOf(name);
        }
    }
    XmlReadPhaseEntries(*report, "Phase");
    return true;
}

/// One list of phases in a document: the overlays of a pattern, a phase listing or the phases of a report.
struct PhaseListIn {
    QString Label; ///< The id of the element or of the nearest one above it that has one, else its pattern's file.
    QString Date;
    std::vector<const XmlNode*> Entries;
};

/// What names the lists in an element: its id, else the file of the pattern that it is, else what names the element
/// above it. A pattern without a title is written with an empty id.
QString ListLabel(const XmlNode& element, const QString& above)
{
    if (const QString id = element.Attr("id").value_or(QString()).trimmed(); !id.isEmpty())
        return id;
    if (const QString file = element.TextOf("FileName"); !file.isEmpty())
        return FilePart(file);
    return above;
}

/// The label and the date of a list that have a text, and its number of entries.
QString ListTitle(const PhaseListIn& list)
{
    QStringList parts;
    for (const QString& part : {list.Label, list.Date})
        if (!part.isEmpty())
            parts << part;
    return (parts.join(" - ") + AddParen(NumText(list.Entries.size()))).trimmed();
}

void CollectPhaseLists(const XmlNode& element, const QString& entryName, const QString& label,
                       std::vector<PhaseListIn>& lists)
{
    const QString own = ListLabel(element, label);
    std::vector<const XmlNode*> entries = element.All(entryName);
    if (!entries.empty()) {
        const QString date = element.Attr("Date").value_or(entries.front()->Attr("Date").value_or(QString()));
        lists.push_back({own, date, std::move(entries)});
    }
    for (const XmlNode& child : element.Children)
        if (child.Name != entryName)
            CollectPhaseLists(child, entryName, own, lists);
}

/// Of a document with several lists, the entries of the one that the user chooses; none when cancelled.
std::vector<const XmlNode*> ChosenPhaseList(const XmlNode& root, const QString& path)
{
    std::vector<PhaseListIn> lists;
    CollectPhaseLists(root, OverlayElement, {}, lists);
    if (lists.empty())
        CollectPhaseLists(root, "Phase", {}, lists);
    if (lists.size() <= 1)
        return lists.empty() ? std::vector<const XmlNode*>() : lists.front().Entries;

    QStringList titles;
    for (const PhaseListIn& list : lists)
        titles << ListTitle(list);
    const std::optional<int> chosen = InputChoice(QString(Str::SelectPhaseList) + AddParen(FilePart(path)), titles);
    return chosen ? lists[*chosen].Entries : std::vector<const XmlNode*>();
}

std::vector<OverlayRec> ReadXmlPhaseList(const QString& path)
{
    const XmlNode root = ReadXmlFile(path);
    return EntriesOf(ChosenPhaseList(root, path));
}

/// The cards of the chosen list, with the name, the formula and the Z that the list gave them, and the figure of merit
/// of a listing of hits: without it a hit counts as unscored, and its match would be taken for none.
std::vector<CardEntry> ReadXmlCardList(const QString& path)
{
    constexpr double TenthsPerUnit = 10;
    const XmlNode root = ReadXmlFile(path);
    std::vector<CardEntry> cards;
    for (const XmlNode* element : ChosenPhaseList(root, path)) {
        const OverlayRec entry = EntryOf(*element);
        if (!entry.IsCard)
            continue;
        // A figure of merit or Z in digits that give no number is none, as for the entry's other figures.
        XmlFigures figures;
        const double fom = figures.Of("FOM", element->TextOf("FOM"));
        const double z = figures.Of("FormulaUnits", element->TextOf("FormulaUnits"));
        if (figures.Unread())
            ShowStatus(Status::Logged, ResTextSub(Str::OverlayFiguresUnread, entry.Name.trimmed(), figures.Names()));
        CardEntry& card = cards.emplace_back(CardEntry{.Id = entry.Id,
                                                       .Name = entry.Name,
                                                       .Formula = element->TextOf("Formula"),
                                                       .Fom = ClampToInt(fom * TenthsPerUnit, 0),
                                                       .Shift2T = entry.Shift2T,
                                                       .IScale = entry.IScale,
                                                       .DRatio = entry.DRatio});
        card.Summary.Z = ToFloat(z);
        card.LineCount = entry.Listed.LineCount;
        card.Summary.Edge = entry.Listed.Edge;
    }
    return cards;
}

const Registration registration{[] {
    Command::XmlSaveIDReport.Handle(XmlSaveIDReport);
    Command::ReadXmlIDReport.Handle(ReadXmlIDReport);
    Command::ReadXmlPhaseList.Handle(ReadXmlPhaseList);
    Command::ReadXmlCardList.Handle(ReadXmlCardList);
}};

} // namespace

bool XmlSaveOverlays(const QString& path)
{
    return WriteIntoXml(path, "xmo", [](XmlNode& root) { XmlAddOverlays(XmlCurrentPattern(root), OverlayElement); });
}

bool XmlReadPhaseEntries(const XmlNode& parent, const QString& name)
{
    // An entry whose card or d-I file cannot be read says so, and is no loaded result.
    return OverlayPhaseList(EntriesOf(parent.All(name))) > 0;
}

} // namespace kelo
