/*
 * Shows the program's frameless banner in two roles: a modal About window, and a start-up window
 * whose status line follows the steps of the start. The commands registered here open it and pass
 * the step numbers on. The constructor lays out the text lines and has the background picture
 * drawn on another thread; the first paintEvent collects that picture and draws the program title
 * over it. Sizes and positions are given for a scale of 1 and multiplied by m_scale.
 */
#include "gui/core/banner.h"

#include "engine/core/commands/startup.h"
#include "engine/core/folders.h"
#include "engine/core/registration.h"
#include "engine/core/shell/web.h"
#include "engine/core/status.h"
#include "engine/core/usagetime.h"
#include "engine/core/viewfile.h"
#include "gui/core/bannerline.h"
#include "gui/core/strings.h"
#include "gui/kit/controls.h"
#include "gui/kit/icons.h"
#include "platform/numbertext.h"
#include "platform/places.h"
#include "platform/text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QSysInfo>
#include <QWindow>

namespace kelo {
namespace {

constexpr QSize BannerSize{512, 376};
constexpr double UsualPoints = 9;
constexpr int Margin = 14;
constexpr int ArrowStep = 10;
constexpr std::chrono::seconds TickerDelay{5};

// With Ctrl and Alt held, a click on the first point and then on the second shows the credits.
constexpr QPoint GestureStart{336, 126};
constexpr QPoint GestureEnd{441, 288};

const QColor SkyColor{0x10, 0x2A, 0x4C};
const QColor GroundColor{0x1F, 0x77, 0xD0};
const QColor TextColor{0xE8, 0xF1, 0xFB};

// Steps without a name of their own give an empty text, which tells InitStatus to keep the name
// shown before.
QString StepName(int step)
{
    switch (step) {
    case 2:
        return Str::StepSettings;
    case 6:
        return Str::StepRecentFiles;
    case 8:
        return Str::StepMainWindow;
    case 9:
        return Str::StepPrinter;
    case 12:
        return Str::StepPdfData;
    default:
        return {};
    }
}

QString TickerText()
{
    return QStringList{StripAmpersand(Str::BannerLongTitle), "-", Str::Slogan, Str::Contact, Str::ThankYou, "--- "}
        .join(' ');
}

// The limit itself is excluded: a distance of 3 accepts up to 2 pixels off on either axis, a
// square of 5 by 5 pixels.
bool IsNear(QPoint point, QPoint target, int distance)
{
    return std::abs(point.x() - target.x()) < distance && std::abs(point.y() - target.y()) < distance;
}

/// The strong lines of corundum in copper radiation, as a measured pattern would show them.
QPainterPath CorundumPattern(const QRectF& area)
{
    // Each pair is a diffraction angle in degrees and a height relative to the strongest line.
    constexpr std::pair<double, double> lines[] = {{25.58, 0.66}, {35.15, 1.0},  {37.78, 0.45}, {43.35, 0.98},
                                                   {52.55, 0.47}, {57.50, 0.9},  {61.30, 0.1},  {66.52, 0.35},
                                                   {68.21, 0.53}, {76.87, 0.16}, {80.70, 0.07}};
    // HalfWidth is measured at half height: 0.22 degrees from its position a line's term is
    // intensity / (1 + 1).
    constexpr double From = 20, To = 84, HalfWidth = 0.22, Step = 0.04; // degrees
    QPainterPath path(area.bottomLeft());
    for (double angle = From; angle <= To; angle += Step) {
        double height = 0;
        for (const auto& [position, intensity] : lines)
            height += intensity / (1 + std::pow((angle - position) / HalfWidth, 2));
        // The angles From to To span the area's width, so 52 degrees falls in the middle. Height
        // is subtracted because y grows downwards.
        path.lineTo(area.left() + area.width() * (angle - From) / (To - From), area.bottom() - area.height() * height);
    }
    // Beginning and ending on the base line gives the filled shape a flat bottom.
    path.lineTo(area.bottomRight());
    return path;
}

void PaintRings(QPainter& painter, QPointF center, double scale)
{
    painter.setBrush(Qt::NoBrush);
    for (const int radius : {62, 88, 96, 118, 150, 168, 204, 212, 258}) {
        // Wider rings are fainter, by whole-number division: radius 62 has an alpha of 29 and
        // radius 258 one of 11. A radius of 385 or more would make the alpha negative, which is no
        // valid colour.
        painter.setPen(QPen(QColor(255, 255, 255, 34 - radius / 11), (radius % 3 + 1) * scale));
        painter.drawEllipse(center, radius * scale, radius * scale);
    }
}

/// What lies under the banner's texts, for a window of `size` on a screen of that pixel ratio, in the format of the
/// screen's pictures. It touches no widget, so that it can be drawn beside the work of the start.
QImage PaintPicture(QSize size, double ratio, QImage::Format format, double scale)
{
    // The image has size * ratio real pixels. Setting the ratio before the painter begins lets all
    // that follows be drawn in the window's own units.
    QImage picture(size * ratio, format);
    picture.setDevicePixelRatio(ratio);
    const double width = size.width(), height = size.height();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, width / 3.0, height);
    sky.setColorAt(0, SkyColor);
    sky.setColorAt(1, SkyColor.lighter(170));
    // A new QImage holds undefined pixels, so this fill of the whole area has to come first.
    painter.fillRect(QRect(QPoint(), size), sky);
    PaintRings(painter, QPointF(width * 0.86, height * 0.3), scale);

    // The curve takes the height from 42 % to 81 %; the strip below it is filled with the sky
    // colour for the bottom rows of text.
    const QRectF plot(0, height * 0.42, width, height * 0.39);
    painter.setPen(QPen(TextColor, 1.1));
    painter.setBrush(GroundColor);
    painter.drawPath(CorundumPattern(plot));
    painter.fillRect(QRectF(plot.bottomLeft(), QPointF(width, height)), SkyColor);
    return picture;
}

/// The format of the pictures that the screen shows without converting them.
QImage::Format ScreenFormat()
{
    // QPixmap belongs to the GUI thread, so the format is found there and handed to PaintPicture
    // as an argument.
    return QPixmap(1, 1).toImage().format();
}

const Registration registration{[] {
    RegisterWindow(WindowId::xBanner, [] { return xBanner(xBanner::Role::About).Open(); });
    Command::ShowStartBanner.Handle([] { OpenWindow<xBanner>(xBanner::Role::Start); });
    Command::ShowStartupStep.Handle([](int step) {
        // The answer tells the caller whether a banner was open to show the step.
        xBanner* banner = FindWindow<xBanner>();
        if (banner)
            banner->InitStatus(step);
        return banner != nullptr;
    });
}};

} // namespace

xBanner::xBanner(Role role)
    : Window(role == Role::About ? Kind::Modal : Kind::Frame, WindowId::xBanner, ProgramTitle, NoPlace)
{
    setWindowFlag(Qt::FramelessWindowHint);
    // A font of 12 points gives a scale of 1.33 and a banner of 683 x 501. The lower bound of 1
    // also covers a font set in pixels, for which Qt reports a point size of -1.
    m_scale = std::max(1.0, font().pointSizeF() / UsualPoints);
    const QSize size = BannerSize * m_scale;
    const bool about = role == Role::About;
    const QString year = QString::number(QDate::currentDate().year());

    BannerLine& title = AddLine("Scroll", StripAmpersand(Str::BannerTitle), Qt::AlignLeft);
    m_status = &AddLine("InfoLine(4)", ReleaseText(), Qt::AlignRight);
    BannerLine& usage = AddLine("InfoLine(5)", about ? UsageText(UsageTime()) : "", Qt::AlignLeft);
    BannerLine& system = AddLine("InfoLine(6)", about ? QSysInfo::prettyProductName() : "", Qt::AlignRight);
    m_mail = &AddLine("InfoLine(7)", SupportAddress(), Qt::AlignLeft);
    m_credit = &AddLine("Credit", ResTextSub(Str::Copyright, year), Qt::AlignRight);
    usage.setToolTip(Str::UsageTip);
    // The start banner has no visible close button.
    auto& ExitOK =
        CloseButton("ExitOK", "").Default().Tip(StripAmpersand(Str::Close)).VisibleIf([about] { return about; });
    ExitOK.setIcon(Icon("close"));
    ExitOK.setFixedSize(QSize(24, 22) * m_scale);

    m_status->setContentsMargins(0, 0, 0, size.height() / 3); // Clear of the peaks.

    auto* picture = new QWidget;
    picture->setFixedSize(size);
    LayOut(*picture,
           Column{Row{Grow(title), ExitOK}, Stretch{}, m_status, Stretch{}, Row{usage, Grow(system)},
                  Row{m_mail, Grow(m_credit)}},
           int(Margin * m_scale));
    SetLayout(picture, 0);

    const QRect desktop = screen()->availableGeometry();
    const QSize spare = desktop.size() - size;
    // Dividing by 2.6 puts the window above the middle: with 664 pixels to spare it stands 255
    // from the top, not 332.
    move(desktop.topLeft() + QPoint(spare.width() / 2, int(spare.height() / 2.6)));
    // The picture takes as long as the rest of the window's making and first showing, which waits for it.
    m_firstPicture =
        std::async(std::launch::async, PaintPicture, size, screen()->devicePixelRatio(), ScreenFormat(), m_scale);

    if (about)
        AddAboutBehaviour(title);
    else
        InitStatus(0);
}

void xBanner::InitStatus(int step)
{
    // The name outlasts its step: the one set at step 2 stays through steps 3 to 5, while the
    // number goes on, until step 6 brings the next.
    if (const QString name = StepName(step); !name.isEmpty())
        m_stepName = ParenSpace(name);
    m_status->setText(m_stepName + ' ' + GetResText(Str::Initializing) + Format(step, "00"));
    // repaint() draws at once, whereas update() would wait for the event loop, which the work of
    // the start may not reach between steps.
    m_status->repaint();
}

BannerLine& xBanner::AddLine(const QString& name, const QString& text, Qt::Alignment alignment)
{
    auto* line = new BannerLine(name, text, alignment);
    QPalette colors = line->palette();
    colors.setColor(QPalette::WindowText, TextColor);
    line->setPalette(colors);
    return *line;
}

void xBanner::AddAboutBehaviour(BannerLine& title)
{
    // With the title as its context the timer is dropped if the title is destroyed first. The
    // check inside leaves a ticker alone that a click has started during the delay.
    QTimer::singleShot(TickerDelay, &title, [&title] {
        if (!title.IsTicker())
            title.StartTicker(TickerText());
    });
    title.OnClick([&title] { title.Scrolling() ? title.StopTicker() : title.StartTicker(TickerText()); });
    m_mail->Link([] { SendSupportMail(Str::FeedbackSubject); });
    // A click has three meanings: it opens the licence while the line is plain text, stops the
    // credits while they scroll, and starts them again once they have been stopped.
    m_credit->Link([this] {
        if (!m_credit->IsTicker())
            ViewFile(ShippedFile("license.txt"));
        else if (m_credit->Scrolling())
            m_credit->StopTicker();
        else
            ShowCredits();
    });
    ShowIdle();
}

void xBanner::ShowCredits()
{
    // Hiding the mail address leaves the whole bottom row to the credits, as their line is the one
    // that grows.
    m_mail->hide();
    m_credit->StartTicker(m_credit->text() + " --- " + GetResText(Str::Credits) + " --- ");
}

void xBanner::paintEvent(QPaintEvent*)
{
    // Each start-up step repaints the banner's status for its new text: the picture under the texts is drawn once for
    // the window's size and scale.
    const double ratio = devicePixelRatioF();
    // The first painting waits here until the other thread is done. get() empties the future, so
    // later paintings pass over this.
    if (m_firstPicture.valid())
        m_picture = m_firstPicture.get();
    // A picture that does not match, as after a move to a screen with another pixel ratio, is
    // drawn anew on this thread.
    if (m_picture.deviceIndependentSize() != QSizeF(size()) || m_picture.devicePixelRatio() != ratio)
        m_picture = PaintPicture(size(), ratio, ScreenFormat(), m_scale);
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont name = font();
    // The size is set in pixels so that the title grows with the picture, whose measures follow
    // the same scale.
    name.setPixelSize(int(68 * m_scale));
    name.setWeight(QFont::Light);
    painter.setFont(name);
    painter.setPen(Qt::white);
    painter.drawText(QPointF((Margin + 12) * m_scale, height() * 0.335), ProgramTitle);
}

void xBanner::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Each comparison counts as 0 or 1, so Right gives (1, 0) and Up gives (0, -1). A null step
    // means that no arrow key was pressed, and the key goes to the base class.
    const QPoint step((key == Qt::Key_Right) - (key == Qt::Key_Left), (key == Qt::Key_Down) - (key == Qt::Key_Up));
    if (step.isNull())
        return Window::keyPressEvent(event);
    const QPoint wanted = pos() + step * ArrowStep;
    // The virtual geometry spans all screens of the desktop, so the arrow keys can carry the
    // banner from one to another.
    const QRect desktop = screen()->virtualGeometry();
    move(std::min(wanted.x(), desktop.right() - width()), std::min(wanted.y(), desktop.bottom() - height()));
}

void xBanner::mousePressEvent(QMouseEvent* event)
{
    // A frameless window has no title bar to drag, so a plain left press anywhere on its
    // background moves it. Presses with modifier keys are left to the gesture in
    // mouseReleaseEvent.
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier)
        windowHandle()->startSystemMove();
}

void xBanner::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->modifiers() != (Qt::ControlModifier | Qt::AltModifier))
        return;
    // The gesture's points are given for a scale of 1, so the click is scaled back: at 1.5, a
    // click at (504, 189) counts as (336, 126).
    const QPoint at = (QPointF(event->pos()) / m_scale).toPoint();
    // Clicks elsewhere do not undo the first point. Reaching the second clears it, so showing the
    // credits again takes both clicks.
    if (IsNear(at, GestureStart, 3))
        m_gestureBegun = true;
    else if (IsNear(at, GestureEnd, 2) && std::exchange(m_gestureBegun, false))
        ShowCredits();
}

} // namespace kelo
