#include "gui/core/statuswidgets.h"

#include "engine/core/clipboard.h"
#include "engine/core/progress.h"
#include "engine/core/shell/launch.h"
#include "engine/core/status.h"
#include "engine/model/colortables.h"
#include "engine/model/macros.h"
#include "engine/services/files/companions.h"
#include "gui/core/inputgate.h"
#include "gui/core/strings.h"
#include "gui/kit/controls.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace kelo {
namespace {

constexpr int GaugeSteps = 1000;
constexpr int GaugeWidth = 110; // pixels
constexpr int TextIndent = 4;
constexpr int HistoryRows = 12;

QColor ColorOf(StatusTone tone, const QPalette& palette)
{
    if (tone == StatusTone::Paused)
        return ToQColor(Colors::LightRed);
    const QColor plain = palette.color(QPalette::WindowText);
    if (tone == StatusTone::Idle)
        return plain;
    // The scheme's colour was chosen for a light window; on a dark theme it is lightened to stay legible.
    const QColor chosen = ToQColor(DisplayColors.Palette[PlotColor::Message]);
    const bool darkTheme = plain.lightness() > palette.color(QPalette::Window).lightness();
    return darkTheme ? QColor::fromHsl(chosen.hslHue(), chosen.hslSaturation(), 200) : chosen;
}

} // namespace

StatusLabel::StatusLabel(Shows shows) : m_shows(shows)
{
    setObjectName("Ready");
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Follow();
}

void StatusLabel::Follow()
{
    const StatusLineState& line = StatusLine();
    const QString mirrored = line.Mirrored.isEmpty() ? IdleHint() : line.Mirrored;
    const QString wanted = m_shows == Shows::Everything ? line.Text : mirrored;
    if (wanted == text())
        return update();
    setText(wanted);
    TipWhenCut();
    repaint(); // The work that the text announces may not let events run for a while.
}

QRect StatusLabel::TextRoom() const
{
    return contentsRect().adjusted(TextIndent, 0, 0, 0);
}

/// A text that the line cuts short, as a long note of a fit, is there whole as the line's tip.
void StatusLabel::TipWhenCut()
{
    setToolTip(fontMetrics().horizontalAdvance(text()) > TextRoom().width() ? text() : QString());
}

void StatusLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    TipWhenCut();
}

QString StatusLabel::Shown() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, TextRoom().width());
}

void StatusLabel::paintEvent(QPaintEvent*)
{
    const bool idleMirror = m_shows == Shows::Mirror && StatusLine().Mirrored.isEmpty();
    const QRect room = TextRoom();
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(ColorOf(idleMirror ? StatusTone::Idle : StatusLine().Tone, palette()));
    painter.drawText(room, Qt::AlignVCenter | Qt::TextSingleLine, Shown());
}

GaugeBar::GaugeBar(QWidget* parent, GaugeStops stops) : QProgressBar(parent), m_stops(stops)
{
    setObjectName("Gauge");
    setRange(0, GaugeSteps);
    setTextVisible(false);
    setFixedSize(GaugeWidth, fontMetrics().height());
    setToolTip(Str::ClickToStop);
    KeepUsableWhileBusy(*this);
    Follow();
}

void GaugeBar::Follow()
{
    const Progress* progress = CurrentProgress();
    setVisible(progress != nullptr);
    setValue(progress ? int(progress->Fraction() * GaugeSteps) : 0);
}

void GaugeBar::mousePressEvent(QMouseEvent*)
{
    if (m_stops == GaugeStops::AlsoTaskMacro)
        MacroRunning = 0;
    RequestStop();
}

StatusBox::StatusBox(GaugeStops stops) : m_estimate(new QLabel(this)), m_arrow(new QToolButton(this))
{
    setObjectName("GaugeBox");
    setFrameStyle(StyledPanel | Sunken);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_estimate->setObjectName("GaugePC");
    m_arrow->setObjectName("ArrowDown");
    m_arrow->setArrowType(Qt::DownArrow);
    m_arrow->setAutoRaise(true);
    m_arrow->setFocusPolicy(Qt::NoFocus);
    m_arrow->setFixedSize(QSize(1, 1) * fontMetrics().height());
    m_arrow->setToolTip(Str::EarlierMessages);
    connect(m_arrow, &QToolButton::clicked, this, &StatusBox::DropHistory);

    auto* Ready = new StatusLabel(StatusLabel::Shows::Everything);
    LayOut(*this, Tight(Row{Grow(Ready), m_estimate, new GaugeBar(this, stops), m_arrow}, TextIndent), 2);
    Follow();
}

void StatusBox::Follow()
{
    const bool running = ProgressRunning();
    m_estimate->setText(GaugeText());
    m_estimate->setVisible(!m_estimate->text().isEmpty());
    m_arrow->setVisible(!running && !StatusLine().History.isEmpty());

    if (std::exchange(m_wasRunning, running) && !running && window()->isMinimized())
        window()->setWindowState(window()->windowState() & ~Qt::WindowMinimized);
    MirrorInTitle();
}

void StatusBox::MirrorInTitle()
{
    const bool mirror = window()->isMinimized() && !StatusLine().Mirrored.isEmpty();
    if (mirror)
        window()->setWindowTitle(StatusLine().Mirrored);
    else if (m_titleTaken)
        RefreshControls(window());
    m_titleTaken = mirror;
}

void StatusBox::DropHistory()
{
    auto* cList = new QListWidget(this);
    cList->setObjectName("cList");
    cList->setWindowFlag(Qt::Popup);
    cList->setAttribute(Qt::WA_DeleteOnClose);
    cList->addItems(StatusLine().History);
    cList->setCurrentRow(0);
    cList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(cList, &QListWidget::clicked, cList, &QWidget::close);
    new QShortcut(QKeySequence::Cancel, cList, [cList] { cList->close(); });
    new QShortcut(QKeySequence::Copy, cList, [] { CopyListItems(StatusLine().History); });

    const int height = std::min(cList->count(), HistoryRows) * cList->sizeHintForRow(0) + 2 * cList->frameWidth();
    // The line cuts a long message short; the list shows each one whole, as far as the screen allows, and the
    // message's tip gives the rest.
    const QRect screenRoom = screen()->availableGeometry();
    int widest = 0;
    for (int row = 0; row < cList->count(); ++row) {
        QListWidgetItem& entry = *cList->item(row);
        entry.setToolTip(entry.text());
        widest = std::max(widest, cList->fontMetrics().horizontalAdvance(entry.text()));
    }
    const int textMargin = 2 * (cList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cList) + 1);
    const int scrollBar = cList->count() > HistoryRows ? cList->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int wanted = widest + textMargin + scrollBar + 2 * cList->frameWidth();
    QRect place(mapToGlobal(rect().bottomLeft()),
                QSize(std::min(std::max(width(), wanted), screenRoom.width()), height));
    if (place.bottom() > screenRoom.bottom())
        place.moveBottom(mapToGlobal(QPoint()).y());
    if (place.right() > screenRoom.right())
        place.moveRight(screenRoom.right());
    cList->setGeometry(place);
    cList->show();
    cList->setFocus();
}

bool StatusBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        setToolTip(ResTextSub(Str::OutputFolderTip, OutputFolder()));
    return QFrame::event(event);
}

void StatusBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool endsDoubleClick = std::exchange(m_doubleClicked, false);
    if (event->button() == Qt::RightButton && !StatusLine().History.isEmpty())
        DropHistory();
    else if (event->button() == Qt::LeftButton && m_click && !endsDoubleClick)
        m_click();
}

void StatusBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_doubleClicked = true;
    if (event->button() == Qt::LeftButton)
        ExploreFolder(OutputFolder());
}

} // namespace kelo
