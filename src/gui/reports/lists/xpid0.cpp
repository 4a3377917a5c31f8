// The window of the peak search report.

#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/reports/peakactions.h"
#include "engine/reports/peakreport.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/reports/lists/resultlist.h"
#include "gui/reports/lists/strings.h"
#include "platform/numberparse.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace kelo {
namespace {

// Lists the peaks found by the search and lets their h, k and l indices be typed, moved, grafted
// and saved. The index boxes are bound to the selected peak, so what is typed has to be stored
// before the selection moves. Three parts work together for that: the event filter handles the
// keys and the loss of focus, m_typed remembers which boxes were edited, and AfterTyping decides
// where the focus goes next.
constexpr int Place = 16;
constexpr int LargestIndex = 99;

ListContent PeakSearchList()
{
    return PeakRows([] { return PeakTable(); });
}

/// Peaks kept from another pattern are listed under this one's name: the window says whose they are.
Item KeptFromNote()
{
    return Column{Label("KeptFrom", KeptPeaksNote).Wrapped().VisibleIf([] { return !KeptPeaksNote().isEmpty(); })};
}

void FillCustomizeMenu(Menu& menu)
{
    // The position in this table numbers the entry's name, starting from 0, so an option inserted
    // in the middle renumbers those after it. Each entry switches one bit of
    // PeakHeader.OptionBits.
    constexpr std::pair<ResText, int> Options[]{
        {Str::NormalizeAreas, PeakOption::NormalizeAreas},
        {Str::EstimateFwhm, PeakOption::EstimateFwhm},
        {Str::EstimateSizes, PeakOption::EstimateSize},
        {Str::HeightWithBackground, PeakOption::HeightWithBackground},
        {Str::HideHkl, PeakOption::HideHkl},
        {Str::HideBackground, PeakOption::HideBackground},
        {Str::HidePeak, PeakOption::HidePeak},
        {Str::HideArea, PeakOption::HideArea},
        {Str::HidePeakToNoise, PeakOption::HidePeakToNoise},
    };
    for (int item = 0; const auto& [caption, option] : Options)
        menu.AddCheck(Indexed("PeakItem", item++), caption, Bit(PeakHeader.OptionBits, option))
            .Notifies(Changed::Peaks);
    menu.AddSeparator();
    menu.AddCheck("AIDS999", Str::Scale999, PeakHeader.Scale999);
}

/// In the order of PeakFileKind.
QStringList PeakFileFilters()
{
    const QString report = GetResText(Str::PeakSearchReport) + Str::FileWord;
    const QString dList = Str::KindDList;
    return {MakeFilter(report, "*.pid"),          MakeFilter(report, "*.xml"),
            MakeFilter(Str::KindPeaks, "*.pks"),  MakeFilter("Kelo " + dList, "*.dsp"),
            MakeFilter("Kelo " + dList, "*.xml"), MakeFilter("DUZO " + dList, "*.aid")};
}

void Print(bool setUpFirst)
{
    // Each step depends on the one before: if the printer is not set up nothing is printed, and if
    // printing does not succeed no peak files are saved.
    if (SetUpReportPrinter(setUpFirst) && PrintPeakList())
        SaveMissingPeakFiles();
}

class xPID0 : public ResultListWindow {
public:
    xPID0() : ResultListWindow(WindowId::xPID0, Place, PeakSearchList(), SideList::Peaks)
    {
        // The button is made before the row that holds it, because the Menu key needs a reference
        // to it in order to click it.
        auto& customize = Button("FlipOK", Str::Customize).DropsDown(FillCustomizeMenu).Tip(Str::CustomizeTip);
        Key("Menu", [&customize] { customize.click(); });
        Sizable(860, 440);
        SetButtons(
            {
                CloseButton(),
                PrintButton(Print),
                Button("ListSave", Str::Save, [this] { Save(); }),
                CopyPeaksButton(),
                EraseButton().Tip(Str::ErasePeakTip),
                customize,
                Button("ListScale", Str::Rescale, RescalePeaks).Tip(Str::RescaleTip),
                HelpButton(),
                Divider(),
                IndexBox(0, &PeakRec::H).Tip(Str::HIndexTip),
                IndexBox(1, &PeakRec::K).Tip(Str::KIndexTip),
                IndexBox(2, &PeakRec::L).Tip(Str::LIndexTip),
                MoveButton("hklSpin(0)", "step-up", -1).Tip(Str::MoveIndicesUpTip),
                MoveButton("hklSpin(1)", "step-down", +1).Tip(Str::MoveIndicesDownTip),
                Button("ListGraft", Str::Graft, GraftIndices).Tip(Str::GraftTip).EnabledIf([] {
                    return OverlayCount() > 0;
                }),
                Button("ListTrim", Str::Trim, TrimUngraftedPeaks).Tip(Str::TrimPeaksTip).EnabledIf([] {
                    return PeakHeader.LineMatch == 1;
                }),
            },
            KeptFromNote());
    }

protected:
    /// Home, End and the arrows go from peak to peak without leaving an index box.
    bool eventFilter(QObject* box, QEvent* event) override
    {
        // For an object that is not one of the three boxes the search ends at position 3, which
        // the test below turns away before m_typed is indexed.
        const auto number = std::ranges::find(m_boxes, box) - m_boxes.begin();
        if (event->type() == QEvent::FocusOut && number < CountOf(m_boxes))
            AfterTyping(int(number));
        // The cast is valid only for a key press. Other events get 0, which matches none of the
        // four keys, and go on to the base class.
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
        if (!qobject_cast<QAbstractSpinBox*>(box) ||
            !(key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down))
            return ResultListWindow::eventFilter(box, event);

        auto& field = static_cast<QWidget&>(*box);
        // clearFocus sends a FocusOut that comes back through this filter. Were a flag still set,
        // AfterTyping would queue a jump to another box, or back to this one, in the middle of the
        // move.
        m_typed.fill(false); // the focus stays in the box
        field.clearFocus();  // stores what was typed, in the peak that it was typed for
        const int row = List().SelectedRow();
        // Rows count from 1. With 12 peaks, End asks for row 12, and Down from row 12 asks for 13,
        // which is not in the list and beeps. Home on row 1 beeps too, as nothing would change.
        const int wanted = key == Qt::Key_Home  ? 1
                           : key == Qt::Key_End ? PeakList.Count()
                                                : row + (key == Qt::Key_Up ? -1 : 1);
        if (wanted != row && PeakList.Has(wanted))
            List().SelectRow(wanted);
        else
            Beep();
        // The controls are refreshed for the new peak before the focus returns to the box.
        RefreshControls(this);
        field.setFocus();
        // The key is used up here; otherwise the spin box would also step the index on Up or Down.
        return true;
    }

private:
    PeakRec& SelectedPeak() const { return SelectedOf(PeakList); }

    // Compares the three indices as one, so the boxes go blank together, and the move buttons are
    // disabled, only when the whole triple equals a default Miller.
    bool HasIndices() const { return Miller{SelectedPeak().H, SelectedPeak().K, SelectedPeak().L} != Miller(); }

    // The pointer to a member picks the index, so one function builds the boxes for H, K and L,
    // and each box looks up the selected peak anew whenever it reads or stores.
    NumberField& IndexBox(int number, int PeakRec::*index)
    {
        const Bound<double> value{[=, this] { return SelectedPeak().*index; },
                                  [=, this](double typed) {
                                      // The new index is stored and the old one compared with it:
                                      // 2 over 2 changes nothing, while 3 over 2 calls
                                      // OwnEditedPeaks.
                                      if (std::exchange(SelectedPeak().*index, ToInt(typed)) != ToInt(typed))
                                          OwnEditedPeaks();
                                  }};
        auto& box = Number(Indexed("hkl", number), value)
                        .Range(-LargestIndex, LargestIndex)
                        .Format([this](double shown) { return HasIndices() ? QString::number(shown) : QString(); })
                        .Width(3)
                        .StoreOnLeaving()
                        .OnEnter([=, this] { AfterTyping(number); })
                        .Notifies(Changed::Peaks);
        box.installEventFilter(this);
        // textEdited comes from the user's typing and not from text set by the program, so showing
        // another peak does not mark the box as typed in.
        connect(box.findChild<QLineEdit*>(), &QLineEdit::textEdited, this, [=, this] { m_typed[number] = true; });
        m_boxes[number] = &box;
        return box;
    }

    /// A typed index of 100 or more is not stored, and the focus returns to its box; once the l index has been
    /// typed, the h box is next.
    void AfterTyping(int number)
    {
        // Both Enter and the loss of focus lead here. Taking the flag down at the first call makes
        // the second return at once, so the focus is moved once for each edit.
        if (!std::exchange(m_typed[number], false))
            return;
        // A typed -120 becomes 120 and is refused, while -99 passes. The rounding stays in
        // floating point, so a very long number cannot overflow an int before the comparison.
        const bool refused = std::abs(std::nearbyint(Val(m_boxes[number]->text()))) > LargestIndex; // any size
        QWidget* next = refused ? m_boxes[number] : number == 2 ? m_boxes[0] : nullptr;
        // The timer waits until the current event is finished, since a focus set during a FocusOut
        // could be undone by the change under way. With the box as its context, the call is
        // dropped if the box is destroyed first. The tab reason makes the spin box select its
        // text, ready to be typed over.
        if (next)
            QTimer::singleShot(0, next, [next] { next->setFocus(Qt::TabFocusReason); });
    }

    ToolButton& MoveButton(const QString& name, const char* icon, int direction)
    {
        const auto move = [=, this] {
            // When the move succeeds the selection follows the indices: from row 5, direction -1
            // selects row 4.
            if (const int row = List().SelectedRow(); MoveIndicesToNeighbour(row, direction))
                List().SelectRow(row + direction);
            else
                Beep();
        };
        return IconButton(name, icon, move).EnabledIf([this] { return HasIndices(); });
    }

    void Save()
    {
        // The kind goes in as the filter to start with and comes back from the filter chosen, so
        // the filters and PeakFileKind must keep the same order. A cancelled dialog returns no
        // paths and leaves the remembered kind as it was.
        const FileChoice choice = AskXmlSaveName(PeakFileFilters(), int(m_fileKind));
        if (choice.Paths.isEmpty())
            return;
        m_fileKind = PeakFileKind(choice.FilterIndex);
        SavePeaksAs(m_fileKind, choice.Paths.first());
    }

    PeakFileKind m_fileKind = IsXmlPattern() ? PeakFileKind::XmlReport : PeakFileKind::Report;
    // Null until IndexBox has made each box, so an event that arrives earlier finds no match here.
    std::array<QAbstractSpinBox*, 3> m_boxes{};
    std::array<bool, 3> m_typed{}; // since the box was last left
};

const Registration registration{[] {
    RegisterWindow(WindowId::xPID0, [] { return !PeakList.Empty() && OpenWindow<xPID0>(); });
    RegisterSideList(SideList::Peaks, PeakSearchList);
}};

} // namespace
} // namespace kelo
