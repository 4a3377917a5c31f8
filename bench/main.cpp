// kelo-bench: measures the speed and the results of the engine. It works in a profile of its own. The first line of
// its standard error names the commit that it was built from, so that every figure can be traced.

#include "engine/core/registration.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "verb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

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

/// The profile lies in memory where the system offers a folder there: making and removing a folder on a disk's file
/// system takes as long as a short verb's work.
QString ProfileTemplate()
{
    const QString memory = MemoryFolder();
    return (memory.isEmpty() ? AddSlash(QDir::tempPath()) : memory) + "kelo-bench-XXXXXX";
}

} // namespace

Verb::Verb(const char* name, const char* usage, Run run, VerbNeeds needs)
    : Name(name), Usage(usage), Main(run), Needs(needs)
{
    Verbs()[name] = this;
}

} // namespace kelo

int main(int argc, char** argv)
{
    using namespace kelo;
    std::fprintf(stderr, "kelo-bench built from commit %s\n", BuiltFromCommit);
    const QTemporaryDir profile(ProfileTemplate());
    qputenv("XDG_DATA_HOME", profile.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The verbs are known before the application starts: they register themselves as the program loads.
    const auto verb = argc > 1 ? Verbs().find(QString::fromLocal8Bit(argv[1])) : Verbs().end();
    std::unique_ptr<QCoreApplication> application;
    if (verb != Verbs().end() && verb->second->Needs == VerbNeeds::Painting)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    if (verb == Verbs().end())
        return ShowUsage();
    // The engine finds its tables in the shipped folder beside the program's own; a bench copied without it would
    // index and search with none, and print every case as a miss.
    if (!QFileInfo(ShippedFolder()).isDir()) {
        std::fprintf(stderr, "kelo-bench: no shipped files in %s: copy its share/kelo folder beside its bin folder\n",
                     qPrintable(ShippedFolder()));
        return 1;
    }
    RunRegistrations();
    try {
        return verb->second->Main(QCoreApplication::arguments().mid(2));
    } catch (const Error& error) {
        std::fprintf(stderr, "kelo-bench: %s\n", error.what());
        return 1;
    }
}
