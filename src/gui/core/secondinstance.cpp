#include "gui/core/secondinstance.h"

#include "engine/core/commandline.h"
#include "engine/core/commands/startup.h"
#include "engine/core/folders.h"
#include "engine/core/shell/handover.h"
#include "gui/core/inputgate.h"
#include "gui/core/strings.h"
#include "gui/kit/windows/window.h"

#include <QApplication>
#include <QMessageBox>

namespace kelo {
namespace {

/// The question is not for the program's own message window, whose settings the running copy holds.
bool AnotherCopyWanted()
{
    if (Arguments != CommandLine{})
        return Arguments.AnotherCopy;
    return QMessageBox::question(nullptr, ProgramTitle, Str::AlreadyRunning) == QMessageBox::Yes;
}

} // namespace

bool HandedOverToRunningCopy()
{
    return AnotherCopyRuns() && !AnotherCopyWanted() && HandOver(Arguments.Files);
}

void ReceiveHandOver(const QStringList& files)
{
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
    if (Window* main = FindWindow(WindowId::xMain))
        main->Open();
    if (!files.isEmpty())
        WhenIdle([files] { Command::ReadDropFiles(files); });
}

} // namespace kelo
