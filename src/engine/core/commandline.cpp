#include "engine/core/commandline.h"

#include "platform/numberparse.h"

#include <QFileInfo>

#include <cmath>

namespace kelo {
namespace {

constexpr int LastMacro = 99;

/// The number that the text after "=" begins with, to the nearest whole number; none when no macro has it, or when the
/// text begins with no number, which is no macro 0.
std::optional<int> MacroNumber(const QString& text)
{
    if (!StartsWithNumber(text))
        return std::nullopt;
    const double number = std::nearbyint(Val(text)); // halves to even
    return number >= 0 && number <= LastMacro ? std::optional(int(number)) : std::nullopt;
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
        if (word.contains('=')) {
            line.MacroAsked = word.section('=', 1);
            line.Macro = MacroNumber(line.MacroAsked);
        }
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
