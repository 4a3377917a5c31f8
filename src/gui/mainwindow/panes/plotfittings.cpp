/*
 * Places small controls over the zoom pane and tells the plot which parts they cover. Follow is
 * the one entry for all updates: it sets the hint, stacks the overlay tags below it, then places
 * locks and handles. Labels that would fall under the editing toolbar are shifted beside it. When
 * the covered places differ from last time, the plot is invalidated so that its own labels can
 * make way.
 */
#include "gui/mainwindow/panes/plotfittings.h"

#include "engine/model/colortables.h"
#include "engine/model/mainlayout.h"
#include "engine/model/overlays.h"
#include "engine/workspace/sticks.h"
#include "engine/workspace/zoomtool.h"
#include "gui/kit/controls/buttons.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/controls/fields.h"
#include "gui/mainwindow/palettes/stickpalette.h"
#include "gui/mainwindow/panes/levelhandle.h"
#include "gui/mainwindow/panes/strings.h"
#include "gui/mainwindow/panes/toolpane.h"

namespace kelo {

namespace {

constexpr int Inset = 2; // pixels
constexpr int LockSide = 22;
constexpr int LegendOpacity = 200; // of 255: the curves under a legend show faintly, and do not cross its text

/// The legends of the overlays stand on the plot's own ground, as a difference curve drawn at their height would
/// otherwise run through their names.
QColor LegendGround()
{
    QColor ground = ToQColor(DisplayColors.Palette[PlotColor::PatternBackground]);
    ground.setAlpha(LegendOpacity);
    return ground;
}

void SetColors(QLabel& label, const QColor& text, const QColor& ground = {})
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, ground);
    label.setPalette(palette);
    // The default ground is an invalid colour, which leaves the label transparent.
    label.setAutoFillBackground(ground.isValid());
}

/// Shown while `locked` holds; a click releases the lock.
QWidget& LockButton(QWidget& pane, int index, const QString& icon, ResText tip, bool& locked)
{
    // The lock is held by reference, so it must outlive the button.
    ToolButton& button = IconButton(Indexed("fImage", index), icon, [&locked] { locked = false; });
    button.setParent(&pane);
    button.setFixedSize(LockSide, LockSide);
    button.setFocusPolicy(Qt::NoFocus);
    button.setCursor(Qt::ArrowCursor);
    button.setAutoFillBackground(true);
    // Keeps mouse events on the button from reaching the pane's tool.
    button.setAttribute(Qt::WA_NoMousePropagation);
    return button.Tip(tip).Notifies(Changed::View).VisibleIf([&locked] { return locked; });
}

/// The overlay that a tag stands for, or 0.
int TaggedOverlay(int index)
{
    // QList's value answers 0 past the end, so a tag left over from a longer list gets an empty
    // text instead of an invalid read.
    return TaggedOverlays().value(index);
}

} // namespace

PlotFittings::PlotFittings(ToolPane& pane)
    : QObject(&pane), m_pane(pane), m_hint(Label("CursorTip", [&pane] { return pane.Tool().Hint(); })),
      m_handles{new LevelHandle(pane, LevelHandle::Difference), new LevelHandle(pane, LevelHandle::Sum)},
      m_angleLock(LockButton(pane, 6, "lock-angles", Str::AnglesLockedTip, PlotState.XLock)),
      m_intensityLock(LockButton(pane, 7, "lock-intensities", Str::IntensitiesLockedTip, PlotState.YLock))
{
    m_hint.setParent(&pane);
    m_hint.setContentsMargins(6, 1, 6, 1);
    m_hint.setCursor(Qt::ArrowCursor);
    m_hint.setAttribute(Qt::WA_NoMousePropagation);
    m_hint.OnClick([this] {
        // Following at once hides the hint and lets the tags move up into its place.
        ToolHintHidden = true;
        Follow();
    });
    SetColors(m_hint, Qt::black, QColor(255, 255, 225));
}

void PlotFittings::Follow()
{
    // The hint comes first, as its lower edge is where the tags begin.
    ShowTagHits(ShowToolHint());
    PlaceLocks();
    for (LevelHandle* handle : m_handles)
        handle->Follow();
    // The plot's labels make way for the hint and the tags.
    if (std::vector<QRect> covering = Covering(); covering != m_covering) {
        m_covering = std::move(covering);
        m_pane.Invalidate();
    }
}

void PlotFittings::KeepClear(const QRect& covered)
{
    // Stores the new place before following, so that the labels are already laid out around it.
    if (std::exchange(m_covered, covered) != covered)
        Follow();
}

int PlotFittings::Place(QWidget& label, QPoint place) const
{
    QRect box(place, label.size());
    if (box.intersects(m_covered)) {
        // A toolbar lying flat pushes the label below it: with one 30 high at the top, a label 15
        // high moves to 30 and the next line begins at 45. An upright one pushes it sideways,
        // towards the side with more room. While m_covered is null, nothing intersects it.
        if (m_covered.width() > m_covered.height())
            box.moveTop(m_covered.bottom() + 1);
        else if (m_covered.left() < m_pane.width() / 2)
            box.moveLeft(m_covered.right() + Inset);
        else
            box.moveRight(m_covered.left() - Inset);
    }
    label.move(box.topLeft());
    return box.bottom() + 1;
}

int PlotFittings::ShowToolHint()
{
    // Text and size must be current before the width is used to align the hint to the right.
    m_hint.Refresh();
    m_hint.adjustSize();
    const int left = MainLayout.DockPosition == DockPlace::ZoomLeft ? m_pane.width() - m_hint.width() : 0;
    const bool shown = MainLayout.EditingToolTips && !ToolHintHidden && !m_hint.text().isEmpty();
    m_hint.setVisible(shown);
    // A hidden hint takes no line, so the tags start at the top.
    return shown ? Place(m_hint, {left, 0}) : 0;
}

LabelField& PlotFittings::TagLabel(int index)
{
    // Labels are made on first need and then kept. Indexes must be asked for in rising order
    // without gaps, since just the one next after the last is created.
    if (index == m_tags.size()) {
        LabelField& tag = Label(Indexed("TagHit", index + 1), [index] {
            // The label holds its index, not the overlay, so it shows whichever overlay has that
            // place in the list now.
            const int overlay = TaggedOverlay(index);
            return overlay ? OverlayTagText(RefOverlay[overlay]) : QString();
        });
        tag.OnClick([this, index] { AskStickColor(TaggedOverlay(index), m_pane); });
        tag.setParent(&m_pane);
        tag.setTextFormat(Qt::PlainText);
        tag.setCursor(Qt::PointingHandCursor);
        tag.setAttribute(Qt::WA_NoMousePropagation);
        m_tags << &tag;
    }
    return *m_tags[index];
}

void PlotFittings::ShowTagHits(int top)
{
    const QList<int> overlays = TaggedOverlays();
    for (int index = 0; index < overlays.size(); ++index) {
        LabelField& tag = TagLabel(index);
        tag.Refresh();
        tag.adjustSize();
        SetColors(tag, ToQColor(RefOverlay[overlays[index]].Color), LegendGround());
        const int room = m_pane.width() - tag.width();
        const LegendPlace place = MainLayout.LegendPosition;
        // In a pane 600 wide, a tag of 100 leaves room 500 and stands at 2, 250 or 498.
        const int left = place == LegendPlace::Left ? Inset : place == LegendPlace::Middle ? room / 2 : room - Inset;
        top = Place(tag, {left, top});
    }
    // Labels beyond the present number of overlays are hidden, ready for reuse.
    for (int index = 0; index < m_tags.size(); ++index)
        m_tags[index]->setVisible(index < overlays.size());
}

std::vector<QRect> PlotFittings::Covering() const
{
    std::vector<QRect> covered;
    if (m_hint.isVisibleTo(&m_pane))
        covered.push_back(m_hint.geometry());
    for (const LabelField* tag : m_tags) {
        // Asks about visibility relative to the pane, so a tag counts even while the pane itself
        // is not on screen.
        if (tag->isVisibleTo(&m_pane))
            covered.push_back(tag->geometry());
    }
    return covered;
}

void PlotFittings::PlaceLocks()
{
    // Steps of 24 from the lower right corner: in a pane of 600 by 400 the angle lock is at 576,
    // 376 and the intensity lock above it at 576, 352. Each keeps its place whether or not the
    // other shows.
    const int step = LockSide + Inset;
    m_angleLock.move(m_pane.width() - step, m_pane.height() - step);
    m_intensityLock.move(m_pane.width() - step, m_pane.height() - 2 * step);
}

} // namespace kelo
