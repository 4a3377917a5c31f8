// kelo-bench: measures the speed and the results of the engine. It works in a profile of its own.

#include "engine/core/registration.h"
#include "platform/error.h"
#include "verb.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace kelo {
namespace {

std::map<QString, const Verb*>& Verbs()
{
    static std::map<QString, const Verb*> verbs;
    return verbs;
}

int ShowUsage()
{
    for (const auto& [name, verb] : Verbs())
        std::fprintf(stderr, "kelo-bench %s %s\n", verb->Name, verb->Usage);
    return 2;
}

} // namespace

Verb::Verb(const char* name, const char* usage, Run run) : Name(name), Usage(usage), Main(run)
{
    Verbs()[name] = this;
}

} // namespace kelo

int main(int argc, char** argv)
{
    using namespace kelo;
    const QTemporaryDir profile;
    qputenv("XDG_DATA_HOME", profile.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    RunRegistrations();

    const QStringList arguments = QGuiApplication::arguments();
    const auto verb = Verbs().find(arguments.value(1));
    if (verb == Verbs().end())
        return ShowUsage();
    try {
        return verb->second->Main(arguments.mid(2));
    } catch (const Error& error) {
        std::fprintf(stderr, "kelo-bench: %s\n", error.what());
        return 1;
    }
}
