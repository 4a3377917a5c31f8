// The task macro in use: its steps, its options, and whether it runs.
#pragma once

#include "platform/list.h"

#include <QString>

namespace kelo {

constexpr int LastMacro = 99;

struct MacroTaskRec {
    int TaskID = 0;   // also the number of its caption
    QString TaskLine; // its parameters

    bool operator==(const MacroTaskRec&) const = default;
};
inline NumberedList<MacroTaskRec> MacroTask;

struct MacroOptionsRec {
    QString Title;
    bool Pause = false;     // between the steps
    bool Overwrite = false; // output files, without asking
    bool ShutDown = false;  // the computer, after a long run
    bool QuitAfter = false;
    QString FwhmCurve; // the "[FWHMC]" line
    QString RangeSpec; // the "[RANGE]" line
    int ReadStep = 0;  // the step that supplies the files; 0 none
};
inline MacroOptionsRec MacroOptions;

/// Bits of PeakCharOptionsRec::CharItems.
namespace CharItem {
enum : int {
    Area = 1,
    Height = 2,
    Background = 4,
    Location = 8,
    Fwhm = 16,
    CrystalSize = 32,
    ToPrinter = 64,
    ToClipboard = 128
};
}

/// What the task that characterises peaks reports.
struct PeakCharOptionsRec {
    int CharItems = CharItem::Area;
    bool CharDSpacing = false; // locations as d rather than 2-theta
    bool CharPercent = false;  // intensities in percent rather than counts
    bool CharProfileFit = false;
    bool CharFixedRange = false;
    float CharRangeWidth = 1; // degrees 2-theta on each side of a peak
};
inline PeakCharOptionsRec PeakCharOptions;

inline int MacroIndex = 0;   // the current macro, 0 to LastMacro
inline int MacroRunning = 0; // steps of the running macro; setting it to 0 cancels the run

// The macro editor.
inline bool SortCatalogue = false;
inline int MacroSplitWidth = 0;  // twips; 0 not chosen yet
inline float MacroLargeFont = 0; // points; 0 not chosen yet

} // namespace kelo
