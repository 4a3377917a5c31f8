/*
 * Runs the window tests. The sandbox is entered before the application object is made, so that its
 * start already happens inside, and the look asked for by KELO_LOOK is set before RunTests creates
 * any window. DiscardWindows goes along as the clean-up between tests.
 */
#include "gui/kit/application.h"
#include "support/engine/freshstart.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QPalette>

namespace kelo {
namespace {

/// The palette of a dark desktop theme.
QPalette DarkPalette()
{
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230), dim(130, 130, 130);
    // The shades for raised and sunken edges derive from the window colour: its brightness of 48
    // becomes 72 for light, 32 for dark and 40 for mid.
    QPalette dark(text, window, window.lighter(150), window.darker(150), window.darker(120), text, text, base, window);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(100, 170, 255));
    dark.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, dim);
    dark.setColor(QPalette::AlternateBase, window);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, dim);
    return dark;
}

/// KELO_LOOK dresses the windows as a desktop might: "dark" for a dark theme, "large" for a large font.
void DressAsTheDesktop()
{
    const QString look = qEnvironmentVariable("KELO_LOOK");
    // Both words are looked for separately, so "dark,large" gives both looks.
    if (look.contains("dark"))
        Application::setPalette(DarkPalette());
    if (look.contains("large")) {
        QFont font = Application::font();
        font.setPointSizeF(font.pointSizeF() * 1.5);
        Application::setFont(font);
    }
}

} // namespace
} // namespace kelo

int main(int argc, char** argv)
{
    kelo::EnterSandbox();
    const kelo::Application application(argc, argv);
    kelo::DressAsTheDesktop();
    return kelo::RunTests(argc, argv, kelo::FreshStart, kelo::DiscardWindows);
}
