#include "gui/kit/application.h"

#include "engine/core/errorhandler.h"
#include "engine/core/registration.h"
#include "gui/kit/icons.h"
#include "gui/kit/strayinput.h"

#include <QPointer>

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

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    HushOffscreenRemarks();
    setStyle("Fusion");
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
