/*
 * Shows the state of each ChemFilter entry as a cell and turns clicks, double clicks and drags
 * into edits of that state. The grid layout holds just the insets, not the cells: it supplies the
 * geometry, which painting and hit testing both take from CellPosition, so that they agree.
 * Entries count from 1, and 0 stands for none. A press goes through ElementClick, which picks an
 * element in the affinity view and otherwise edits, mostly through Step. Nothing is cached for
 * painting, so an update() is enough to show a new state.
 */
#include "gui/searchmatch/chemistry/periodictable.h"

#include "engine/model/colorref.h"
#include "engine/model/elements.h"
#include "platform/text.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kelo {
namespace {

constexpr int Groups = 18;
constexpr int Rows = 9;
constexpr int CellGap = 3;
constexpr int Nitrogen = 7; // Up to here, Shift changes nothing about a click.

/// Numbers of BasicColor.
enum Ink { Black = 0, Cyan = 3, LightGrey = 7, DarkGrey = 8, LightBlue = 9, LightYellow = 14, White = 15 };

struct CellLook {
    Ink Face;
    Ink Symbol;
    bool Sunken = true;
};

CellLook LookOf(ElemState state)
{
    if (state == ElemState::Excluded)
        return {LightGrey, Black, false};
    return state == ElemState::Possible ? CellLook{LightGrey, LightBlue} : CellLook{Cyan, White};
}

// A chosen entry of 0 is tested before it can index ElemAffinity, so with nothing chosen the
// entries that are not excluded look Possible. An excluded entry keeps its look whatever is
// chosen.
CellLook AffinityLookOf(int entry, int chosen)
{
    if (ChemFilter.State[entry] == ElemState::Excluded)
        return LookOf(ElemState::Excluded);
    CellLook look = LookOf(chosen > 0 && ElemAffinity[chosen][entry] ? ElemState::Required : ElemState::Possible);
    if (entry == chosen)
        look.Symbol = LightYellow;
    return look;
}

void DrawElementCell(QPainter& painter, const QRect& cell, const CellLook& look, const QString& symbol)
{
    const auto color = [](Ink ink) { return ToQColor(BasicColor(ink)); };
    // The bevel comes from three fills on top of each other: the second leaves one pixel of the
    // first at the right and bottom, and the third leaves one pixel of the second at the left and
    // top. The order therefore matters.
    painter.fillRect(cell, color(look.Sunken ? White : DarkGrey));
    painter.fillRect(cell.adjusted(0, 0, -1, -1), color(look.Sunken ? DarkGrey : White));
    painter.fillRect(cell.adjusted(1, 1, -1, -1), color(look.Face));

    QFont font = painter.font();
    font.setBold(look.Sunken);
    painter.setFont(font);
    painter.setPen(color(look.Symbol));
    painter.drawText(cell, Qt::AlignCenter, symbol);
}

QString NameAndNumber(int entry)
{
    // Some entries are not atomic numbers: Deuterium has an entry of its own but is shown as 1,
    // and the two series cells show a range.
    const QString number = entry == Deuterium     ? "1"
                           : entry == Lanthanides ? "57-71"
                           : entry == Actinides   ? "89-103"
                                                  : QString::number(entry);
    return Element[entry].Name + SpInBrackets(number);
}

class CellSample : public QWidget {
public:
    explicit CellSample(ElemState state) : m_state(state)
    {
        const int side = fontMetrics().height() + CellGap;
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        DrawElementCell(painter, rect(), LookOf(m_state), "X");
    }

private:
    ElemState m_state;
};

} // namespace

PeriodicTable::PeriodicTable(const QString& name, ChemMode mode)
    : ControlOf(name), m_grid(new QGridLayout(this)), m_trimming(mode == ChemMode::Trimming)
{
    setMouseTracking(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_grid->setContentsMargins({});
    m_grid->setSpacing(0);

    const int line = fontMetrics().height();
    for (int column = 0; column < Groups; ++column) {
        // With a line height of 16, a column is at least 16 * 9 / 4 + 3 = 39 wide and a row 16 * 7
        // / 4 + 3 = 31 high.
        m_grid->setColumnMinimumWidth(column, line * 9 / 4 + CellGap);
        m_grid->setColumnStretch(column, 1);
    }
    for (int row = 0; row < Rows; ++row) {
        m_grid->setRowMinimumHeight(row, line * 7 / 4 + CellGap);
        m_grid->setRowStretch(row, 1);
    }
}

void PeriodicTable::SetInsets(Item middle, Item corner)
{
    const auto place = [this](Item content, int rows, int firstGroup, int lastGroup) {
        auto* inset = new QWidget;
        LayOut(*inset, content, CellGap);
        inset->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored); // The cells keep their size.
        // Groups count from 1 and grid columns from 0: groups 3 to 12 start at column 2 and span
        // 10.
        m_grid->addWidget(inset, 0, firstGroup - 1, rows, lastGroup - firstGroup + 1);
    };
    place(middle, 3, 3, 12);
    place(corner, 1, 13, 17);
}

QWidget& PeriodicTable::Sample(ElemState state)
{
    return *new CellSample(state);
}

Bound<bool> PeriodicTable::AffinityView()
{
    return {[this] { return m_affinityView; },
            [this](bool on) {
                m_affinityView = on;
                m_chosen = 0;
            }};
}

QRect PeriodicTable::CellPosition(int entry) const
{
    // The gap is cut off at the right and bottom, so a click between two cells hits neither.
    return m_grid->cellRect(Element[entry].Row - 1, Element[entry].Column - 1).adjusted(0, 0, -CellGap, -CellGap);
}

int PeriodicTable::HitElement(QPoint place) const
{
    for (int entry = 1; entry <= ElementEntries; ++entry) {
        if (CellPosition(entry).contains(place))
            return entry;
    }
    return 0;
}

void PeriodicTable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int entry = 1; entry <= ElementEntries; ++entry) {
        const CellLook look = m_affinityView ? AffinityLookOf(entry, m_chosen) : LookOf(ChemFilter.State[entry]);
        DrawElementCell(painter, CellPosition(entry), look, Element[entry].Symbol);
    }
}

void PeriodicTable::mousePressEvent(QMouseEvent* event)
{
    // Cleared first, so that a double click after a press that stepped nothing does nothing
    // either.
    m_justStepped = 0;
    if (const int entry = HitElement(event->pos())) {
        m_pointed = entry;
        ElementClick(entry, event->button(), event->modifiers());
    }
}

void PeriodicTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a double click here instead of to mousePressEvent. Without this
    // step, every second one of a row of fast clicks would be lost.
    if (m_justStepped > 0)
        Step(m_justStepped, event->button());
}

void PeriodicTable::mouseMoveEvent(QMouseEvent* event)
{
    const int entry = HitElement(event->pos());
    // Gaps do not reset m_pointed, so leaving a cell and coming back to it is no new entry. As a
    // press sets it too, a drag does not step the pressed cell again.
    if (entry == 0 || entry == std::exchange(m_pointed, entry))
        return;
    if (event->buttons() == Qt::LeftButton && !m_trimming) {
        // Starting from Excluded gives the cells of one drag the same new state, whatever they had
        // before.
        ChemFilter.State[entry] = ElemState::Excluded;
        Step(entry, Qt::LeftButton);
    }
    if (OnPointed)
        OnPointed(NameAndNumber(entry));
}

void PeriodicTable::ElementClick(int entry, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (m_trimming && ChemFilter.State[entry] == ElemState::Excluded)
        return;
    if (m_affinityView) {
        m_chosen = entry;
        update();
    } else if (modifiers == Qt::NoModifier || button != Qt::LeftButton || entry <= Nitrogen) {
        // A left click with a modifier on an entry above Nitrogen does not step: on entry 26 it
        // calls PossibleUpTo(26), and on entry 7 it steps like a plain click. While trimming it
        // does nothing.
        m_justStepped = entry;
        Step(entry, button);
    } else if (!m_trimming) {
        Edit([entry] { PossibleUpTo(entry); });
    }
}

void PeriodicTable::Step(int entry, Qt::MouseButton button)
{
    Edit([=] { StepElement(entry, button == Qt::LeftButton ? StateStep::Forward : StateStep::Back); });
}

} // namespace kelo
