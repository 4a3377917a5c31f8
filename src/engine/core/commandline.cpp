#include "engine/core/commandline.h"

#include <QFileInfo>

namespace kelo {
namespace {

constexpr int LastMacro = 99;

std::optional<int> MacroNumber(const QString& text)
{
    bool valid = false;
    const int number = text.toInt(&valid);
    return valid && number >= 0 && number <= LastMacro ? std::optional(number) : std::nullopt;
}

void TakeArgument(CommandLine& line, const QString& argument)
{
    const QString word = argument.toLower();
    if (word == "/yes") {
        line.AnotherCopy = true;
    } else if (word == "/s") {
        line.Silent = true;
    } else if (word == "/m" || word.startsWith("/m=")) {
        line.RunMacro = true;
        line.Macro = MacroNumber(word.section('=', 1));
    } else if (word == "/nol") {
        line.NoReload = true;
    } else if (word == "/w") {
        line.NoHooks = true;
    } else if (!argument.isEmpty()) {
        line.Files << QFileInfo(argument).absoluteFilePath();
    }
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    for (const QString& argument : arguments)
        TakeArgument(line, argument);
    return line;
}

} // namespace kelo
