// The reflection listing of the current phase on the Phase tab: a double click on an intensity or FWHM cell holds or
// releases that line's individual value, a click on the FWHM heading opens a box in which to type the width of the
// selected line, and a click on a line shows it in the main window's zoom pane.

#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/status.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/scattering.h"
#include "engine/wholefit/linelisting.h"
#include "gui/kit/lists/tableview.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"
#include "platform/numberparse.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <memory>

namespace kelo {
namespace {

/// The box over the heading in which a width is typed. Enter or leaving it closes it; only a changed text is stored.
class WidthBox : public QLineEdit {
public:
    WidthBox(TableView& list, std::function<void(const QString&)> store)
        : QLineEdit(&list), m_list(list), m_store(std::move(store))
    {
        setObjectName("EditBox");
        hide();
        connect(this, &QLineEdit::textEdited, this, [this] {
            if (m_state == Opened)
                m_state = Changed;
        });
        connect(this, &QLineEdit::returnPressed, this, [this] { Finish(); });
    }

    /// Shows it at `x` over the heading, within the list, with the cell's text and its first characters selected.
    void Open(int x, const QString& text)
    {
        const int width = fontMetrics().horizontalAdvance(QStringLiteral("00.00000")) + 2 * fontMetrics().height();
        resize(width, std::max(m_list.horizontalHeader()->height(), fontMetrics().height() + 4));
        move(std::max(0, std::min(x, m_list.width() - width)), 0);
        setText(text);
        show();
        raise();
        setFocus();
        setSelection(0, SelectedLength);
        m_state = Opened;
    }

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        Finish();
    }

private:
    enum State { Finished, Opened, Changed };
    static constexpr int SelectedLength = 6;

    void Finish()
    {
        hide();
        if (std::exchange(m_state, Finished) == Changed)
            Handler([this] { m_store(text()); }).Run();
    }

    TableView& m_list;
    std::function<void(const QString&)> m_store;
    State m_state = Finished;
};

bool InColumns(int column, int first)
{
    return first >= 0 && (column == first || column == first + 1);
}

} // namespace

Item ReflectionListing(WholeFitView& view, const std::function<bool()>& shown)
{
    // The listing as last filled: the rows' lines and the places of the cells that take holds.
    auto listing = std::make_shared<PhaseListing>();
    const auto fill = [&view, listing] {
        *listing = {};
        if (view.ShowReflections && view.Phase() && !LoadSGTables(true)) {
            const BusyCursor busy;
            *listing = ListPhaseReflections(CurrentWPFModel, CurrentWPFData(), view.Options(), view.CurPhase);
            listing->List.Title = PhaseListText(*view.Phase());
        }
        return listing->List;
    };
    const auto lineOf = [listing](int row) {
        return row >= 1 && row <= int(listing->Lines.size()) ? listing->Lines[std::size_t(row - 1)] : 0;
    };
    const auto toggles = [&view, listing, lineOf](int row) {
        const WPFPhase* p = view.Phase();
        return p && lineOf(row) > 0 &&
               (listing->WidthColumn >= 0 || (listing->IntensityHolds && lineOf(row) != p->Model.StrongLine));
    };
    auto& list = *new TableView("uList", {});
    auto& box = *new WidthBox(list, [&view, &list, lineOf](const QString& text) {
        const int line = lineOf(list.SelectedRow());
        if (line > 0 && StoreTypedWidth(CurrentWPFModel, view.CurPhase, line, text, CurrentWPFData().Step))
            SynthesizeProfile(view);
    });
    // Leaving the list takes its hint off the status line.
    QObject::connect(qApp, &QApplication::focusChanged, &list, [&list](QWidget* from, QWidget*) {
        if (from == &list)
            ShowStatus(Status::Plain, QString());
    });
    list.SetContent({
        .Fill = fill,
        // A new pattern or wavelength gives the phase other lines.
        .Follows = Changed::Fits | Changed::Scans | Changed::Wavelength,
        .OnSelect =
            [listing, toggles](int row) {
                const Table& table = listing->List;
                if (row < 1 || row > table.RowCount())
                    return;
                Command::IdenPeak(float(Val(table.Row(row).Cells.value(listing->IntensityColumn - 2))));
                ShowStatus(Status::Plain, toggles(row) ? QString(Str::DblClickToggle) : QString());
            },
        .OnDoubleClick =
            [&view, &list, listing, lineOf](int row) {
                const int column = list.currentIndex().column();
                const int line = lineOf(row);
                const bool changed =
                    (listing->IntensityHolds && InColumns(column, listing->IntensityColumn) &&
                     ToggleIntensityHold(CurrentWPFModel, view.CurPhase, line)) ||
                    (InColumns(column, listing->WidthColumn) && ToggleWidthHold(CurrentWPFModel, view.CurPhase, line));
                // The holds take effect at the next refinement; the profile stays as it is.
                if (changed)
                    Notify(Changed::Fits);
            },
        .OnHeaderClick =
            [&list, &box, listing](int column) {
                const int row = list.SelectedRow();
                if (column != listing->WidthColumn || listing->WidthColumn < 0 || row < 1)
                    return;
                const int x = list.horizontalHeader()->sectionViewportPosition(column) + list.viewport()->x();
                const QString text = listing->List.Row(row).Cells.value(column);
                // After the click on the heading has ended, which would take the focus back.
                QTimer::singleShot(0, &box, [&box, x, text] { box.Open(x, text); });
            },
        .OnKey =
            [listing](TableView&, const QKeyEvent& key) {
                if (!key.matches(QKeySequence::Copy))
                    return false;
                CopyListToClipboard(listing->List, {.Pattern = PatternLines::Without});
                return true;
            },
    });
    // The intensity columns of a structureless phase: the refined and the reference intensity.
    list.Tip([&view] {
        if (!view.Phase() || view.Phase()->Rec.AtomCount >= 0)
            return QString();
        return QString(view.ThetaSlit ? Str::VariableSlitColumnsTip : Str::FixedSlitColumnsTip);
    });
    list.VisibleIf(shown);
    return list;
}

} // namespace kelo
