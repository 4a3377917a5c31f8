// What the verbs that measure consistency share: a pattern made from a measured one as another measurement of the same
// specimen would give it.
#pragma once

#include <QStringList>

namespace kelo {

struct Pattern;

/// What is done to a pattern: its counts multiplied, its step divided (the counts in between taken on the straight
/// line between the measured points) or made coarser (every Nth point kept), its angles shifted, its range cut and
/// its counts thinned as a shorter count time would measure them (each counted photon kept by chance), or its
/// spacings stretched.
struct Variation {
    double Counts = 1;
    int StepParts = 1;
    int StepTimes = 1;
    double Zero = 0;       // degrees
    double From = 0;       // degrees; 0 for the scan's own start
    double To = 0;         // degrees; 0 for the scan's own end
    double Fewer = 1;      // the share of the counts kept
    bool StripKa2 = false; // K-alpha-2 taken out of the counts as measured, as a diffractometer's own program may do
    double Cells = 0;      // every spacing larger by this share, as in a solid solution of a little other cell

    bool IsNone() const
    {
        return Counts == 1 && StepParts == 1 && StepTimes == 1 && Zero == 0 && From == 0 && To == 0 && Fewer == 1 &&
               !StripKa2 && Cells == 0;
    }
};

/// From the options `--counts FACTOR`, `--step-parts N`, `--step-times N`, `--zero DEGREES`, `--from DEGREES`,
/// `--to DEGREES`, `--fewer SHARE`, `--strip-ka2` and `--cells SHARE` among `arguments`.
Variation ReadVariation(const QStringList& arguments);

/// Makes `plain`, varied, the current pattern; the radiation stays as it is, and so does whether K-alpha-2 is present
/// unless it was stripped.
void InstallVaried(const Pattern& plain, const Variation& variation);

} // namespace kelo
