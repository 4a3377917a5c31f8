#pragma once

// The phase listing: a text file that names phases with their few strongest lines, so that they can be looked for
// without their cards. After a title line, each line reads
//
//     Quartz | 3.342=100%, 4.255=22% | SiO2

#include "engine/model/overlays.h"

#include <QList>

namespace kelo {

struct ListedPhase {
    QString Name;
    QString Lines;
    QString Formula;
};

/// Takes the field at `position` of a text whose fields are divided by "|". An empty field gives the fallback, and so
/// do all after it.
QString NextField(const QString& text, int& position, const QString& fallback);

QString PhaseListingPath();
/// Empty when there is no file. Throws Error.
QList<ListedPhase> LoadPhaseListing();

struct StrongLineRule {
    int Count = 3;   ///< 1 to 9
    int Cutoff = 50; ///< percent, 10 to 90
};

/// The overlay's line of the listing. Its lines rank by d times I.
QString BuildMarkerLine(const OverlayRec& overlay, StrongLineRule rule);
/// Throws Error.
void AddToPhaseListing(const OverlayRec& overlay, StrongLineRule rule);

struct StrongMark {
    float TwoTheta = 0;
    float Counts = 0;
};

/// What the zoom pane marks.
extern std::vector<StrongMark> StrongMarks;

enum class MarkScaling { ToPattern, ToPeaks };
/// Marks those of a phase's lines that are in view, instead of any others.
void MarkStrongLines(const QString& lines, MarkScaling scaling);

} // namespace kelo
