// The structure database window's list: its rows' clicks, keys and sorts, and the listed structures erased from it,
// written as files, saved, printed and moved to the main window.

#include "engine/core/changes.h"
#include "engine/core/clipboard.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/prompts.h"
#include "engine/core/resultlists.h"
#include "engine/core/status.h"
#include "engine/graphics/page/printing.h"
#include "engine/model/prefs.h"
#include "engine/model/structure.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/structurereport.h"
#include "engine/services/files/textreports.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/referencepatterns.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/structurepattern.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/structuredb/strings.h"
#include "gui/structuredb/structurelist.h"
#include "gui/structuredb/xcdata.h"
#include "gui/structures/hitlist.h"
#include "platform/paths.h"

#include <QLayout>

#include <algorithm>

namespace kelo {
namespace {

constexpr int MostDockedRows = 500;

} // namespace

ListContent xCData::Content()
{
    return {.Fill = [] { return StructureTable(false); },
            .CurrentRow = [] { return Listing.Selected; },
            .OnSelect =
                [this](int row) {
                    ShowListedStructure(row);
                    m_categoryList.FillpList();
                },
            .OnDoubleClick =
                [this](int row) {
                    if (CtrlDown())
                        ExportListed();
                    else
                        OpenRow(row);
                },
            .OnEnter = [this](int row) { OpenRow(row); },
            .OnDrag = [this](int row, const QList<int>&) { DragListedStructure(*this, row); },
            .OnHeaderClick =
                [this](int column) {
                    if (CtrlDown() && column == 3 && HasYears())
                        Listing.ShowYear = !Listing.ShowYear;
                    else
                        SortListed(column);
                    m_list.FillpList();
                    Notify(Changed::Hits);
                },
            .OnKey =
                [this](TableView&, const QKeyEvent& key) {
                    if (key.matches(QKeySequence::Copy) && SelectedEntry()) {
                        ClipText(SelectedEntry()->PhaseId.trimmed());
                        return true;
                    }
                    if (key.key() != Qt::Key_Delete || !HasListedStructures())
                        return false;
                    if (key.modifiers() == Qt::NoModifier)
                        Handler(Changing([this] { FlipDeleted(); })).Run();
                    else
                        Erase(Listing.Selected);
                    return true;
                }};
}

void xCData::Erase(int row)
{
    if (row < 1 || row > int(Listing.Entries.size()))
        return;
    Listing.Entries.erase(Listing.Entries.begin() + (row - 1));
    Listing.Selected = std::min(row, int(Listing.Entries.size()));
    if (!HasListedStructures())
        HideSideList(SideList::Structures);
    m_list.FillpList();
    Notify(Changed::Hits);
}

void xCData::OpenRow(int row)
{
    OpenListedStructure(row);
}

/// Writes every listed structure, with its editorial note, as a structure file into the folder of the last one, until
/// ESC.
void xCData::ExportListed()
{
    const QString folder = LastStructureFolder();
    QString written;
    {
        Progress progress(WorkingText(EscHint::Shown));
        for (std::size_t i = 0;
             i < Listing.Entries.size() && progress.Update(qint64(i), qint64(Listing.Entries.size())); ++i) {
            const CSDListEntry& item = Listing.Entries[i];
            Structure structure = ListedStructure(item);
            structure.Editorial = ListedEditorial(item);
            written =
                CSDStructFileName(CSDNumberLabel(CurrentGcsd(), item.Entry.Number), structure.Name, structure.Formula);
            WriteCsf(AddSlash(folder) + written, structure);
        }
    }
    if (!written.isEmpty())
        ShowStatus(Status::Plain, ResTextSub(Str::Writing, written));
}

void xCData::SaveListing()
{
    const std::optional<QString> path = FileDialog({.Mode = FileDialogMode::Save,
                                                    .Folder = WorkFolder,
                                                    .FileName = SetFileExt(FilePart(CurrentGcsd()), "txt"),
                                                    .Extension = "*.txt",
                                                    .Title = GetResText(Str::StructureListing)});
    if (path)
        SaveListReport(*path, StructureTable(false));
}

/// Prints the list, after the printer's dialog with `setUp`.
void xCData::PrintListing(bool setUp)
{
    if (!SetUpReportPrinter(setUp))
        return;
    const DatabaseFile* file = CurrentFile();
    PrintTable(StructureListReport(file ? file->Description : FilePart(CurrentGcsd())));
}

/// Prints the full data of every listed structure in one report, each below the one before where its page has room,
/// until ESC.
void xCData::PrintAllStructures()
{
    constexpr std::size_t ManyStructures = 10;
    QString question = GetResText(Str::PrintAllListed);
    if (Listing.Entries.size() >= ManyStructures)
        question += '\n' + GetResText(Str::QuiteAFewPages);
    if (!AskOkCancel(question) || !PrinterSetup(PrinterDialog::Skipped, Prefs.ReportOrientation))
        return;
    EscFlush();
    PrintReport({Str::CrystalStructureTitle, "pcs"}, [this](ReportPage& page) {
        StructureSeries series;
        for (std::size_t i = 0; i < Listing.Entries.size() && !series.Stopped && !EscPressed(); ++i) {
            Listing.Selected = int(i) + 1;
            m_list.FillpList();
            const CSDListEntry& item = Listing.Entries[i];
            if (!Guarded("pcs", [&item] { ReadListedStructure(item); }))
                continue;
            series.Last = i + 1 == Listing.Entries.size();
            DrawStructureReport(page, CurrentStructure, series, StructureLabel(CurrentStructure.Header, "#", false));
        }
    });
}

/// With Ctrl, the list goes to the main window's side list in place of this window, and with the right button to the
/// side of the structure window; a click without Ctrl hides or shows it.
void xCData::Dock(bool besideStructure)
{
    if (!besideStructure && !CtrlDown()) {
        // The short window keeps its width and the rows of buttons; the tall one gets back its height.
        const bool tall = !m_list.isVisible();
        if (!tall)
            m_tallHeight = height();
        m_list.setVisible(tall);
        m_categoryList.setVisible(tall && m_categoriesShown);
        layout()->activate();
        resize(width(), tall ? std::max(m_tallHeight, minimumSizeHint().height()) : minimumSizeHint().height());
        return;
    }
    if (Listing.Entries.empty())
        return;
    if (Listing.Entries.size() > std::size_t(MostDockedRows)) {
        ShowStatus(Status::Plain, ResTextSub(Str::TooManyHits, QString::number(MostDockedRows)));
        return;
    }
    close();
    if (besideStructure)
        FlipHitList(true);
    else
        ShowInSideList(SideList::Structures);
}

} // namespace kelo
