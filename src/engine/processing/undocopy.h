// The one-step undo of the current pattern's counts, and derived patterns: results that are shown beside the pattern
// until the user accepts them. Both live in UndoCounts, as UndoState says. All of these notify.
#pragma once

#include "engine/model/pattern.h"
#include "numlib/fit/fitrecords.h"

#include <functional>
#include <optional>

namespace kelo {

/// Before an operation on WorkCounts; the copy keeps the point weights too. Without `refresh`, the copy of an earlier
/// operation stays, so that one undo takes both back.
void SaveUndoCopy(bool refresh);

/// Makes `counts` and their point weights the current ones, and keeps those before as the undo copy. Counts given
/// without weights leave the pattern without the file's weights.
void ReplaceCounts(CountArray counts, List<float> weights = {});

/// After an operation that took K-alpha-2 out of the counts: Ka2Present goes, and returns with an undo.
void NoteKa2Stripped();

/// After the background, or K-alpha-2, was taken out of the counts: the undo copy holds them as they were measured.
/// `backgroundKept`: only K-alpha-2 went, and the current counts still stand on their background.
void NotePurged(bool backgroundKept);

/// After the current counts were all multiplied by `factor`: an undo and a redo take the current pattern's peaks
/// with them.
void NoteRescaled(double factor);

/// After the current pattern's counts were multiplied by `factorAt` their angle, and its points by `stepRatio` (the
/// old step over the new): its fitted profiles' counts, backgrounds and areas are too, and the parabola of a tilt fit
/// in its slots follows as an overlaid scan's does.
void ScaleFitIntensities(const std::function<double(float)>& factorAt, double stepRatio = 1);

/// After the counts of an overlaid scan were multiplied by `factorAt` their angle, and its points by `stepRatio`: the
/// profiles fitted to it, those stored with it and those it took along when it was swapped out, are too, as the current
/// pattern's are; so is the background that it took along, which goes where the points changed. The parabola of a tilt
/// fit in its slots takes the factor of the counts at its peak, and goes where the points changed.
void ScaleStoredFits(Pattern& scan, const std::function<double(float)>& factorAt, double stepRatio = 1);

/// After the counts of an overlaid scan changed in a way that no factor follows: the profiles fitted to it, or the
/// parabola of a tilt fit, leave it, as the current pattern's leave it.
void DropStoredFits(Pattern& scan);

/// After an operation that no undo takes back changed the counts under some fitted profiles of the current pattern
/// in a way that no factor follows: the profiles for which `changed` holds leave.
void DropFits(const std::function<bool(const FitProfileRec&)>& changed);

/// After an operation moved the current counts by `shift` degrees, and the search/match hits' offsets with them: an
/// undo gives the hits their offsets back, and a redo takes them away again.
void NoteHitsShifted(float shift);

/// After the undo copy of an operation was taken, before the operation changes the current pattern's peaks in a way
/// that a factor or a shift cannot take back: the peaks as they are now come back with an undo, and those then listed
/// with a redo.
void KeepPeaksForUndo();

/// After the undo copy of an operation that takes away or replaces the counts that the current pattern's peaks stood
/// on: the peaks leave the list, come back with an undo and go again with a redo.
void SetPeaksAside();

struct MeasuredCounts {
    const CountArray* Counts = nullptr;
    const List<float>* Weights = nullptr; // the point weights that go with them
    bool Ka2 = false;                     // they hold K-alpha-2
    bool BackgroundKept = false;          // the current counts still hold the background
};

/// The counts from which the removal of the background or of K-alpha-2 made the current ones, while that removal
/// is the operation in force; nothing after another operation or an undo.
std::optional<MeasuredCounts> CountsBeforePurge();

/// Discards the undo copy or the derived pattern; with `restore`, an applied operation is undone first.
void EraseOops(bool restore = false);

/// Exchanges the current counts with the undo copy or the derived pattern.
void FlipOkOops();

enum class DerivedKind {
    Threshold = 0,
    Smoothing = 1,
    Displacement = 2,
    Calibration = 3,
    StoredCurve = 4,
    Simulation = 8,
    FourierFilter = 9,
    Camera = 10,
};

/// Shows `counts` as a derived pattern. `description` goes to the activity log when it is accepted. A difference
/// trace (a derivative) is drawn about its own zero line, which the level handle moves. The pattern takes `weights`
/// as its point weights when it is accepted; without them it has none of the file's.
void TurnOnOops(DerivedKind kind, CountArray counts, const QString& description = {}, bool isDifference = false,
                List<float> weights = {});

/// The derived pattern just shown multiplies each count by `factorAt` its angle: when it is accepted, the current
/// pattern's peaks are multiplied as their counts were, and an undo gives them back as they were.
void NoteDerivedFactor(std::function<double(float)> factorAt);

/// Whether a derived pattern of that kind is shown.
bool IsPending(DerivedKind kind);

/// Accepts the derived pattern, or else undoes or redoes the last operation.
void AcceptDerived();

/// The counts are multiplied by the reciprocal of the Lorentz-polarisation factor. An undo forgets that.
inline bool LPState = false;

} // namespace kelo
