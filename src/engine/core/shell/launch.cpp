/*
 * Starts programs, command lines and the desktop's file manager. RunProgram and StartNewCopy leave
 * an error to Guarded, while StartTalvern and RunMacroShell take it from ErrorOf and return
 * whether the start worked. No state is kept between calls.
 */
#include "engine/core/shell/launch.h"

#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/shell/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/programs.h"
#include "platform/text.h"

#include <QDir>

namespace kelo {
namespace {

// An empty text must give an empty list, or the program would receive an empty argument.
QStringList NoneOrOne(const QString& argument)
{
    return argument.isEmpty() ? QStringList() : QStringList{argument};
}

QString FindTalvern()
{
    QString folder = ParentFolder(ProgramFolder()) + "qlv/";
    // Climbs until a folder is its own parent, which makes `folder` equal `previous`. The null
    // `previous` lets the first round run.
    for (QString previous; folder != previous; previous = std::exchange(folder, ParentFolder(folder))) {
        for (const char* program : {"talvern/talvern", "talvern/talvern.exe"}) {
            if (const QString path = FindFile(folder + program); !path.isEmpty())
                return path;
        }
    }
    return {};
}

} // namespace

void RunProgram(const QString& program, const QString& argument)
{
    Guarded("nrs", [&] { StartProgram(program, NoneOrOne(argument)); });
}

void StartNewCopy(const QString& file)
{
    Guarded("nrs", [&] { StartProgram(ProgramFile(), NoneOrOne(file) << "/yes"); });
}

void ExploreFolder(const QString& folder)
{
    // The desktop would open, or even run, a file.
    const QString path = QDir(folder).absolutePath();
    if (!FolderExists(path) || !OpenWithDesktop(path))
        ShowMsg(ResTextSub(Str::UnableToRun, path), Msg::Information);
}

bool StartTalvern()
{
    return !ErrorOf([] { StartProgram(FindTalvern()); });
}

bool RunMacroShell(const QString& taskLine)
{
    // "tool a.txt <2" gives "tool a.txt"; without a "<" the whole line is kept.
    const QString command = taskLine.section('<', 0, 0).trimmed();
    const auto error = ErrorOf([&] { StartCommandLine(command); });
    if (error)
        ShowMsg(ErrDescText(*error) + SpInBrackets(command));
    return !error;
}

} // namespace kelo
