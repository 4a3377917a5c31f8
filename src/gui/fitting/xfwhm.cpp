// The window that lists the fitted profiles.

#include "engine/core/commands/fitting.h"
#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/fitting/fitareas.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitlist.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/scanfits.h"
#include "engine/fitting/stripping.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/workfile/workfile.h"
#include "gui/fitting/profilepanels.h"
#include "gui/fitting/strings.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/listwindow.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "platform/numberparse.h"

#include <QLineEdit>

namespace kelo {

namespace {

constexpr int Place = 34;
// Unlike the side list registered below, which uses CurrentScan, the window covers all fitted
// scans. A row number means something only within its scope, so the two go into RowOf together.
constexpr FitListScope WindowScope = FitListScope::AllFittedScans;

/// The profile in a row; one that does not exist for a row that does not.
FitRow RowOf(FitListScope scope, int row)
{
    // The rows are fetched anew at each call and counted from 1: of three rows, row 3 is rows[2],
    // while 0 and 4 give profile 0 of scan 1. Callers can read Scan without a test, but have to
    // check what Find() returns.
    const std::vector<FitRow> rows = FitRows(scope);
    return row >= 1 && row <= CountOf(rows) ? rows[row - 1] : FitRow{1, 0};
}

void Erase(FitRow row)
{
    // This also covers an empty selection: rows.value(0) is then 0, and RowOf has no row 0.
    if (!row.Find())
        return;
    // The scan is tested first, so Ctrl makes no difference to a profile of another scan. In scan
    // 1 Ctrl strips the profile instead of erasing it, provided that refined fits exist.
    if (row.Scan > 1)
        EraseScanFit(row.Scan, row.Profile);
    else if (CtrlDown() && HasRefinedFits())
        StripProfile(row.Profile);
    else
        EraseFit(row.Profile);
}

// Serves both the side list and the window, which replaces some handlers in AllowEditing. The
// handlers hold the scope by value and look the row up when they run, since this call's locals are
// gone by then.
ListContent ProfileList(FitListScope scope)
{
    return {
        .Fill = [scope] { return FitTable(scope); },
        .Follows = Changed::Fits | Changed::Scans | Changed::View | Changed::Overlays | Changed::Wavelength |
                   Changed::Settings | Changed::Calibration | Changed::Peaks,
        .OnSelect =
            [scope](int row) {
                if (const FitProfileRec* profile = RowOf(scope, row).Find())
                    Command::IdenPeak(profile->TwoTheta);
            },
        .OnDelete = [scope](const QList<int>& rows) { Erase(RowOf(scope, rows.value(0))); },
        .OnCheck =
            [scope](int row, bool amorphous) {
                if (FitProfileRec* profile = RowOf(scope, row).Find())
                    profile->Amorphous = amorphous;
                PublishFits();
            },
        .OnHeaderClick = [](int column) { SortFits(FitColumn(column)); },
    };
}

void PrintFitList(bool setUpFirst)
{
    // With a fitted stress the table is passed by address and must live until the call returns.
    // Otherwise the report gets no table, and the missing fit files are saved only after it
    // returns true.
    if (StressSet.StressFitted) {
        const Table table = FitTable(WindowScope);
        Command::PrintFitReport(&table, setUpFirst);
    } else if (Command::PrintFitReport(nullptr, setUpFirst)) {
        SaveMissingFitFiles();
    }
}

void ToggleSetup()
{
    if (FormOpen(WindowId::xPFit))
        CloseWindow(WindowId::xPFit);
    else
        ShowWindow(WindowId::xPFit);
}

QString WindowTitle()
{
    return GetResText(Str::ProfileListTitle) + " - " + PatternCaption();
}

// The selected row drives the window: buttons, status texts and both panels get at the profile
// through Current(), so no selection is stored here.
class xFWHM : public ListWindow {
public:
    xFWHM() : ListWindow(WindowId::xFWHM, WindowTitle, Place, ProfileList(WindowScope), SideList::Profiles)
    {
        if (FitSetup.AmorphousWidth < 1)
            FitSetup.AmorphousWidth = FitSetupRec{}.AmorphousWidth;
        if (FitSetup.RValue == 0)
            ComputeFitAreas();
        // The base class was given the plain content; the version with editing replaces it once
        // the list exists.
        AllowEditing();

        const CurrentFit current = [this] { return Current(); };
        Sizable(940, 480);
        SetButtons(Buttons(), Tight(Column{PhasePanel(current), StatusBar()}, 4), ProfileOptionsPanel(current));
    }

private:
    FitRow Current() const { return RowOf(WindowScope, List().SelectedRow()); }

    std::vector<Item> Buttons()
    {
        const auto trim = [] {
            if (HasRefinedFits())
                PurgeMarkedFits();
        };
        const auto exportList = [this] {
            if (const auto path = AskFileName("*.fit", Str::ProfileFittingReport, XmlChoice::Offered))
                SaveFitList(*path, Current().Scan);
        };
        return {
            CloseButton(),
            Button("SetupOK", Str::Setup, ToggleSetup),
            Button("RefineOK", Str::Refine, Command::FitProfiles),
            PrintButton(PrintFitList).EnabledIf([] { return Command::PrintFitReport.Enabled(); }),
            Button("ListSave", Str::Save, [] { SaveWorkAs(WorkKind::Fits); }),
            Button("ListCopy", Str::Copy, [this] { CopyFitList(Current().Scan); }),
            Button("ListFile", Str::Export, exportList),
            EraseButton().OnRightClick(trim).Tip(Str::EraseProfileTip),
            HelpButton(),
            IconToggle("FlipTop", "options", Not(FitSetup.OptionsHidden)).Tip(Str::ShowOptionsTip),
            Button("FitSize", Str::SizeStrainPlot, [] { ShowWindow(WindowId::xSizeFit); }).EnabledIf([] {
                return FitCount() > 1 && HasWindow(WindowId::xSizeFit);
            }),
        };
    }

    Item StatusBar()
    {
        const auto total = [this] { return ScanAreaText(Current().Scan); };
        const auto share = [this] {
            const FitProfileRec* profile = Current().Find();
            return AreaShareText(Current().Scan, profile ? *profile : FitProfileRec());
        };
        // The residual of scan 1 is asked for with 0, that of scan 3 with 3.
        const std::array<LiveText, 5> texts{
            total,
            share,
            [this] { return CrystallinityText(Current().Scan); },
            [this] { return FitResidualText(Current().Scan > 1 ? Current().Scan : 0); },
            [] { // of the view, which Refine takes
                const auto [from, to] = ViewFitRange();
                return CountFitVariables(from, to).Text();
            },
        };
        std::vector<Item> panels;
        for (const LiveText& text : texts) {
            auto& panel = Label(Indexed("HelloBar", CountOf(panels) + 1), text).Framed();
            panel.setWordWrap(true); // a narrow window breaks the texts over two lines
            panels.emplace_back(panel);
        }
        // What the fit says against itself, as the saved, copied and printed list say it.
        const auto doubts = [this] { return FitListDoubts(Current().Scan).join('\n'); };
        auto& warning = Label("Doubts", doubts).Wrapped().VisibleIf([doubts] { return !doubts().isEmpty(); });
        return Column{Tight(Row(panels), 2), warning};
    }

    /// Ctrl and a click on the head of a column edit the current profile's cell there.
    void AllowEditing()
    {
        ListContent content = ProfileList(WindowScope);
        content.Fill = [] {
            Table table = FitTable(WindowScope);
            // The position is cast to FitColumn, so the table's columns must stand in the order of
            // that enumeration.
            for (int column = 0; column < table.ColumnCount(); ++column)
                table.Columns[column].Editable = IsEditable(FitColumn(column));
            return table;
        };
        content.OnHeaderClick = [this](int column) {
            // Ctrl on a column that cannot be edited neither sorts nor edits. Rows of other scans
            // sort even with Ctrl, because CommitEdit uses the row number as the index into
            // FitProfile.
            if (!CtrlDown() || Current().Scan != 1)
                SortFits(FitColumn(column));
            else if (IsEditable(FitColumn(column)))
                BeginEdit(column);
        };
        content.OnEdit = [this](int row, int column, const QString& text) { CommitEdit(row, column, text); };
        List().SetContent(std::move(content));
        // Double clicks and typing then open no editor, while the explicit edit() call in
        // BeginEdit still does.
        List().setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

    /// The number in a cell, without its deviation or the letter of its shape.
    QString CellNumber(int row, int column) const
    {
        // A cell "12.34 (5)" becomes "12.34". A shape cell loses its last character instead, so it
        // has to end in its letter.
        const QString cell = List().Shown().Row(row).Cells.at(column);
        return FitColumn(column) == FitColumn::Shape ? cell.chopped(1) : cell.section('(', 0, 0).trimmed();
    }

    void BeginEdit(int column)
    {
        const int row = List().SelectedRow();
        // Stored before the editor opens, since CommitEdit compares the text it receives with
        // this.
        m_textBeforeEdit = CellNumber(row, column);
        // List rows count from 1 and model rows from 0: row 3 is model row 2.
        const QModelIndex cell = List().model()->index(row - 1, column);
        List().setCurrentIndex(cell);
        List().edit(cell);
        // The view creates the editor itself, so it is looked up among the view's children, and
        // the last one is taken as the one just opened.
        QLineEdit* editor = List().findChildren<QLineEdit*>().last();
        editor->setText(m_textBeforeEdit);
        editor->selectAll();
    }

    void CommitEdit(int row, int column, const QString& text)
    {
        const std::optional<double> typed = TypedNumber(text);
        // Unchanged text is dropped first, as the cell may show a rounded number that would
        // overwrite the stored value. Text that is no number, or a value that EditFit turns down,
        // ends here too.
        if (text == m_textBeforeEdit || !typed || !EditFit(row, FitColumn(column), float(*typed)))
            return;
        Command::IdenPeak(FitProfile[row].TwoTheta);
    }

    QString m_textBeforeEdit;
};

const Registration registration{[] {
    // Without fits the && stops before OpenWindow, so no window is created and the result is
    // false.
    RegisterWindow(WindowId::xFWHM, [] { return HasFits() && OpenWindow<xFWHM>(); });
    RegisterSideList(SideList::Profiles, [] { return ProfileList(FitListScope::CurrentScan); });
}};

} // namespace

} // namespace kelo
