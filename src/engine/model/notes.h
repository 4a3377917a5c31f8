// The notes of the current pattern.
#pragma once

#include <QString>

#include <array>

namespace kelo {

struct PatternNotesRec {
    QString Private; // not printed
    QString Printed;

    bool operator==(const PatternNotesRec&) const = default;
};

/// As the whole of the printed note: the private note stays when the next pattern is loaded.
constexpr QChar KeepNoteMark{27};

extern PatternNotesRec PatternNotes;

enum class NotePlace {
    PatternPlot,
    PeakSearchReport,
    PeakPaintReport,
    CalibrationReport,
    PhaseIdReport,
    QuantReport,
    QuantPlot,
    StressReport,
    CellReport,
};

/// Which printouts carry the printed note.
struct NotePrintRec {
    std::array<bool, 12> Entries{};

    bool& operator[](NotePlace place) { return Entries.at(static_cast<std::size_t>(place)); }
};

extern NotePrintRec NotePrint;

} // namespace kelo
