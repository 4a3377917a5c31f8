// Asks for the login of a relational reference database.

#include "engine/core/commands/refdb.h"
#include "engine/core/registration.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/refdb/indexbuilder/strings.h"

namespace kelo {
namespace {

class LoginDialog : public Dialog {
public:
    LoginDialog(const QString& source, Credentials& login) : Dialog(WindowId::None, ResTextSub(Str::LoginTitle, source))
    {
        auto& password = TextBox("LoginPassword", login.Password);
        password.setEchoMode(QLineEdit::Password);
        SetLayout(Column{
            Form{{Str::UserLabel, TextBox("LoginUser", login.User).Width(28)}, {Str::PasswordLabel, password}},
            Row{Stretch{}, OkButton("LoginOK"), CancelButton("QuitOK")},
        });
    }
};

std::optional<Credentials> AskCredentials(const QString& source)
{
    Credentials login;
    return LoginDialog(source, login).Open() ? std::optional(login) : std::nullopt;
}

const Registration registration{[] { Command::AskCredentials.Handle(AskCredentials); }};

} // namespace
} // namespace kelo
