#include "gui/kit/application.h"

#include "engine/core/errorhandler.h"
#include "engine/core/registration.h"
#include "gui/kit/icons.h"
#include "gui/kit/strayinput.h"

#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <vector>

namespace kelo {
namespace {

thread_local int EventDepth = 0;
thread_local std::vector<QPointer<QObject>> Retired;

/// Without a display, Qt remarks on each thing that it cannot do with a window, which would bury the real messages.
void HushOffscreenRemarks()
{
    static const QtMessageHandler next =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.startsWith("This plugin does not support"))
                next(type, context, text);
        });
}

/// The program's one style. On a dark palette the plain style outlines a tick box or an option button in a shade
/// barely apart from the list or page behind it, so that an unticked box cannot be seen: there the outline is drawn
/// again in the colour of the text, half seen.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle("Fusion") {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        const bool dark = option->palette.base().color().lightness() < 128;
        if (!dark || (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton))
            return;
        constexpr int EnabledAlpha = 130, DisabledAlpha = 70;
        // The text colour of an enabled control, less opaque when disabled: a desktop's disabled text is so dim
        // already that half of it would not be seen.
        QColor outline = option->palette.color(QPalette::Active, QPalette::Text);
        outline.setAlpha(option->state & State_Enabled ? EnabledAlpha : DisabledAlpha);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, element == PE_IndicatorRadioButton);
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (element == PE_IndicatorRadioButton)
            painter->drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        else
            painter->drawRect(box);
        painter->restore();
    }
};

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    HushOffscreenRemarks();
    setStyle(new ProgramStyle);
    setWindowIcon(Icon("kelo"));
    RunRegistrations();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    if (IsStrayInput(*receiver, *event))
        return true;
    bool handled = true;
    ++EventDepth;
    Guarded("evt", [&] { handled = QApplication::notify(receiver, event); });
    if (--EventDepth == 0) {
        for (const auto& object : std::exchange(Retired, {})) {
            if (object)
                object->deleteLater();
        }
    }
    return handled;
}

void DeleteWhenIdle(QObject* object)
{
    Retired.emplace_back(object);
}

} // namespace kelo
