/*
 * Ends the session or powers the machine off with one method call to logind on the D-Bus system
 * bus. Both requests go through one helper, which waits for the reply and drops it.
 */
#include "platform/loginmanager.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace kelo {
namespace {

class Logind : public LoginManager {
public:
    void PowerOff() override
    {
        // False tells logind not to ask interactively, so a request that needs authorisation is
        // refused.
        constexpr bool askForAuthorisation = false;
        Call("/org/freedesktop/login1", "Manager", "PowerOff", {askForAuthorisation});
    }

    void LogOff() override { Call("/org/freedesktop/login1/session/auto", "Session", "Terminate", {}); }

private:
    static void Call(const QString& object, const QString& interface, const QString& method,
                     const QVariantList& arguments)
    {
        const QString service = "org.freedesktop.login1";
        auto message = QDBusMessage::createMethodCall(service, object, service + '.' + interface, method);
        message.setArguments(arguments);
        QDBusConnection::systemBus().call(message);
    }
};

} // namespace

LoginManager& SystemLoginManager()
{
    static Logind logind;
    return logind;
}

} // namespace kelo
