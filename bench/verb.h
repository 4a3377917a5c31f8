#pragma once

#include <QElapsedTimer>
#include <QStringList>

namespace kelo {

/// One verb of kelo-bench. Define it at file scope:
///
///     const Verb verb{"fit", "PATTERN.xy STARTS.tsv", [](const QStringList& arguments) { ...; return 0; }};
struct Verb {
    using Run = int (*)(const QStringList& arguments);
    Verb(const char* name, const char* usage, Run run);

    const char* Name;
    const char* Usage;
    Run Main;
};

/// The wall-clock milliseconds that `work` takes.
double Milliseconds(auto&& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace kelo
