// The dialog that collects what the phase-ID report says besides the analysis, and prints and saves the report.
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/commands/idreport.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/registration.h"
#include "engine/model/overlays.h"
#include "engine/model/phasereport.h"
#include "engine/model/prefs.h"
#include "engine/reports/phaseidprintout.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/idreportfile.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/view/blink.h"
#include "engine/services/view/listentries.h"
#include "engine/simulation/overlayphases.h"
#include "engine/workspace/sticks.h"
#include "gui/core/notekeys.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/searchmatch/report/strings.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <tuple>

namespace kelo {
namespace {

constexpr int ReportPlace = 41;
// Limits the rows listed, not the overlays looked at: overlays without lines do not count.
constexpr int MostListedPhases = 16;
constexpr int AmountColumn = 2;

// The first overlay decides for the whole list whether the last column is headed as weights or
// tags, and with that whether a click on its heading may change the tags.
bool ListsWeights()
{
    return OverlayCount() > 0 && HasWeightOfScale(RefOverlay[1]);
}

/// Each row's key is its overlay.
Table FillReportList()
{
    Table table;
    // Overlays count from 1, and those without lines get no row, so row and overlay numbers can
    // differ. If overlay 2 has no lines, overlay 3 stands in row 2 with Key 3.
    for (int number = 1; number <= OverlayCount() && table.RowCount() < MostListedPhases; ++number) {
        if (const OverlayRec& overlay = RefOverlay[number]; overlay.LineCount() > 0) {
            const QString amount =
                HasWeightOfScale(overlay) ? FormatPercent(overlay.WtPct) + '%' : AmountTagText(overlay.Tag);
            const QString caption = RefOverlayCaption(overlay, false) + KeptOverlayNote(overlay);
            TableRow& row = table.AddRow({caption, OverlayPDFNum(overlay), amount});
            row.Key = number;
            if (overlay.IsKept())
                row.Tip = caption; // the whole note, where the list is too narrow for it
        }
    }
    // The headings come after the rows because the first one states how many there are.
    table.Columns = {
        {GetResText(Str::PhaseId) + ResTextNum(Str::ReportPhaseCount, table.RowCount()), Align::Left},
        {Str::PdfNumber, Align::Centre},
        ListsWeights() ? TableColumn{Str::WeightPercent} : TableColumn{Str::Tag, Align::Left},
    };
    return table;
}

// The controls are bound straight to the global report records, so an edit is in them at once,
// before any saving. m_changed merely records that the file lacks something, which QueryUnload
// asks about.
class xReport : public Dialog {
public:
    /// The report of the current pattern, or of the pattern at `otherPattern`, which is named in its title and
    /// proposed as its file, and cannot be printed.
    explicit xReport(const QString& otherPattern = {});

private:
    Item Party(int index, ResText title, ReportPartyRec& party);
    Item PrintOptions();
    ListContent Phases();
    /// Makes the overlay of the selected row the selected overlay. Returns whether there is one.
    bool SelectOverlayOfRow();

    void PrintReport(PrinterDialog dialog);
    bool Save();
    bool QueryUnload(bool accepted) override;

    const QString m_otherPattern;
    // Initialised before the two fields below it, as members follow their declaration order.
    // Phases() therefore runs when m_markChanged does not exist yet, and its handlers must just
    // capture `this` and use the fields later.
    TableView& m_phases;
    bool m_changed = false;
    std::function<void()> m_markChanged = [this] { m_changed = true; };
};

xReport::xReport(const QString& otherPattern)
    : Dialog(WindowId::xReport,
             GetResText(Str::PhaseIdReport) + " - " +
                 (otherPattern.isEmpty() ? PatternCaption() : InBracketsSp(FilePart(otherPattern))),
             ReportPlace),
      m_otherPattern(otherPattern), m_phases(ListView("HitList", Phases()).StretchColumn(0).Tip(Str::FilterListTip))
{
    LogsLaunch();
    auto& note = Memo("NoteBox", ReportNote).Tip(Str::NoteTip).OnChange(m_markChanged);
    AddNoteKeys(note);
    auto& print = Button("rPrint", Str::Print, [this] { PrintReport(PrinterDialog::Skipped); })
                      .OnRightClick([this] { PrintReport(PrinterDialog::Shown); })
                      .Tip(Str::SetupPrinterTip)
                      .EnabledIf([this] { return m_otherPattern.isEmpty(); });
    SetLayout(Column{
        Row{Party(0, Str::ClientGroup, ReportClient), Party(1, Str::AnalystGroup, ReportAnalyst)},
        Grow(note, 1),
        Grow(m_phases, 2),
        PrintOptions(),
        Row{Stretch{}, print, Button("rSave", Str::Save, [this] { Save(); }), CloseButton("rExit")},
    });
    Sizable(640, 600);
}

// `index` tells the boxes of the two parties apart by name, as both groups have the same fields.
// `party` is held by reference and has to outlive the dialog, which the global records do.
Item xReport::Party(int index, ResText title, ReportPartyRec& party)
{
    const auto box = [&](const char* name, QString& field) -> Item {
        // Spaces at either end are dropped on the way into the record; reading gives the record's
        // text as it is.
        const Bound<QString> trimmed([&field] { return field; }, [&field](QString text) { field = text.trimmed(); });
        return TextBox(Indexed(name, index), trimmed).MaxLength(ReportPartyRec::FieldLength).OnChange(m_markChanged);
    };
    return Group{title, Form{{Str::PartyName, box("rName", party.Name)},
                             {Str::PartyVoice, box("rVoice", party.Voice)},
                             {Str::PartyFax, box("rFax", party.Fax)},
                             {Str::PartyMail, box("rMail", party.EMail)},
                             {Str::PartySample, box("rIden", party.SampleID)}}};
}

Item xReport::PrintOptions()
{
    const auto check = [this](int index, ResText caption, bool& option) -> Item {
        // The index belongs to the box's name, not to its place: the first row holds 0, 2 and 4,
        // the second 1, 3 and 5.
        return Check(Indexed("pCheck", index), caption, option).OnChange(m_markChanged);
    };
    return Grid{
        {check(0, Str::PlotOnReportPage, ReportOptions.PlotOnPage),
         check(2, Str::PrintPdfCards, ReportOptions.PrintCards),
         check(4, Str::ExtendedReport, ReportOptions.PeakIdExtended)},
        {check(1, Str::ListPhasesOnPlot, ReportOptions.PhasesOnPlot),
         check(3, Str::SMHitListing, ReportOptions.HitListing),
         check(5, Str::CompactReport, ReportOptions.PeakIdCompact)},
    };
}

ListContent xReport::Phases()
{
    ListContent list;
    list.Fill = FillReportList;
    list.Follows = Changed::Overlays;
    list.OnSelect = [this](int) {
        // The overlay has to be selected first, as OverlayIndex is what blinks.
        if (SelectOverlayOfRow())
            BlinkOverlay(OverlayIndex);
    };
    list.OnDoubleClick = [](int) { ShowOverlayCard(); };
    list.OnDelete = [this](const QList<int>&) {
        // The rows passed in are not used: EraseSticks takes no argument, so the selected row's
        // overlay is made the current one beforehand.
        if (SelectOverlayOfRow())
            EraseSticks();
    };
    list.OnHeaderClick = [this](int column) {
        // Cycling applies to tags, so a click on the heading does nothing while the column is
        // headed as weights, nor when no row is selected.
        if (column == AmountColumn && !ListsWeights() && SelectOverlayOfRow()) {
            CycleAmountLabel();
            m_changed = true;
        }
    };
    return list;
}

bool xReport::SelectOverlayOfRow()
{
    const int row = m_phases.SelectedRow();
    // The row's Key gives the overlay, as the row number may not. With no row selected, which is
    // row 0, OverlayIndex keeps its value.
    if (row > 0)
        OverlayIndex = m_phases.Shown().Row(row).Key;
    return row > 0;
}

void xReport::PrintReport(PrinterDialog dialog)
{
    // Each step depends on the one before: the file is written after a successful printout and if
    // the preference asks for it, and the changes count as saved only if the writing worked.
    if (PrintPhaseIdPrintout(dialog) && Prefs.SaveReportOnPrint && SaveReportFile())
        m_changed = false;
}

bool xReport::Save()
{
    // Another pattern's report is proposed under that pattern's name: the current one's would take it for its own. It
    // is a report file: an XML document takes a report into the current pattern's element.
    const bool own = m_otherPattern.isEmpty();
    // For another pattern in quartz.raw, the proposal is quartz.rpt without its folder.
    const QString proposal = own ? "*.rpt" : SetFileExt(FilePart(m_otherPattern), "rpt");
    const auto path = AskFileName(proposal, Str::PhaseIdReport, own ? XmlChoice::Offered : XmlChoice::No);
    // A name typed as an XML file for another pattern gets the rpt extension instead. A cancelled
    // dialog or a failed save leaves m_changed set, so the question comes up again on closing.
    if (!path || !SaveReportFile(own || !IsXmlFile(*path) ? *path : SetFileExt(*path, "rpt")))
        return false;
    m_changed = false;
    return true;
}

bool xReport::QueryUnload(bool)
{
    const Answer answer = m_changed ? AskYesNo(Str::SaveCurrentReport, Msg::YesNoCancel | Msg::Question) : Answer::No;
    // An unchanged report closes without a question. Cancel keeps the dialog open, and so does Yes
    // when the saving is cancelled or fails.
    return answer == Answer::No || (answer == Answer::Yes && Save());
}

const Registration registration{[] {
    RegisterWindow(WindowId::xReport, [] {
        CloseWindow(WindowId::xCard);
        // The report is loaded before the dialog is made, as the constructor binds its controls to
        // the loaded records.
        LoadReport();
        return OpenWindow<xReport>();
    });
    Command::ShowStoredReport.Handle([](const QString& pattern) {
        // The report of another pattern is looked at, edited and saved, but its phases are not this pattern's: they,
        // and this pattern's report, come back when it closes.
        const auto own = std::tuple(ReportClient, ReportAnalyst, ReportOptions, ReportNote, RefOverlay, OverlayIndex);
        LoadReport(pattern);
        OpenWindow<xReport>(pattern);
        // The order has to match that of the tuple above. This relies on OpenWindow returning
        // after the dialog has closed; restoring any earlier would swap the records under the open
        // controls.
        std::tie(ReportClient, ReportAnalyst, ReportOptions, ReportNote, RefOverlay, OverlayIndex) = own;
        // Assigning the overlays back tells nobody, so whatever follows them is told here.
        Notify(Changed::Overlays);
    });
}};

} // namespace
} // namespace kelo
