// What the verbs that measure consistency share: a pattern made from a measured one as another measurement of the same
// specimen would give it.
#pragma once

#include <QStringList>

namespace kelo {

struct Pattern;

/// What is done to a pattern: its counts multiplied, its step divided (the counts in between taken on the straight
/// line between the measured points) and its angles shifted.
struct Variation {
    double Counts = 1;
    int StepParts = 1;
    double Zero = 0; // degrees

    bool IsNone() const { return Counts == 1 && StepParts == 1 && Zero == 0; }
};

/// From the options `--counts FACTOR`, `--step-parts N` and `--zero DEGREES` among `arguments`.
Variation ReadVariation(const QStringList& arguments);

/// Makes `plain`, varied, the current pattern; the radiation and whether K-alpha-2 is present stay as they are.
void InstallVaried(const Pattern& plain, const Variation& variation);

} // namespace kelo
