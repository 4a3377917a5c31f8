#pragma once

#include <QElapsedTimer>
#include <QStringList>

namespace kelo {

/// What a verb needs of the toolkit: a verb that paints gets a GUI application with fonts, the others a core one,
/// which starts as quickly as the work allows.
enum class VerbNeeds { Core, Painting };

/// One verb of kelo-bench. Define it at file scope:
///
///     const Verb verb{"fit", "PATTERN.xy STARTS.tsv", [](const QStringList& arguments) { ...; return 0; }};
struct Verb {
    using Run = int (*)(const QStringList& arguments);
    Verb(const char* name, const char* usage, Run run, VerbNeeds needs = VerbNeeds::Core);

    const char* Name;
    const char* Usage;
    Run Main;
    VerbNeeds Needs;
};

/// The commit that kelo-bench was built from, as git names it, with "-dirty" for changes beside it; "unknown" outside
/// a git checkout.
extern const char* const BuiltFromCommit;

/// The wall-clock milliseconds that `work` takes.
double Milliseconds(auto&& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace kelo
