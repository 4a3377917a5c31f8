#pragma once

// How another program lays out its d-I lists as text, and the *.dff file that keeps such a description.

#include <QString>

#include <array>
#include <optional>

namespace kelo {

/// Where a value stands in its line: from that character on, or as the item of that number.
struct ListFieldPlace {
    int Position = 1;
    int Width = 1; // characters
};

/// A text that finds a line is a keyword, in any letter case, or a line number.
struct DIListDesc {
    bool INTOK = true;   // the lines have intensities
    bool HKLOK = true;   // and indices
    bool Dsp2TH = false; // positions are degrees 2-theta, not d-spacings
    bool CColumn = true; // the places in the list count items, not characters
    bool MoreOK = false; // the file has one phase after another
    std::array<int, 3> Reserved{};
    ListFieldPlace PIDNum{1, 80};
    ListFieldPlace ListNum{1, 6};
    ListFieldPlace Angles{1, 8};
    ListFieldPlace Intensity{2, 8};
    ListFieldPlace Indices{3, 4};
    float Cutoff = 0; // percent; lines up to this are dropped
    QString Title;    // finds the name of the phase
    QString Listing;  // the keyword above the list, or the number of its first line
    QString Header;   // the keyword of lines to pass over within the list
    QString ListSize; // finds the number of lines
    QString ListEnd;  // the keyword that ends a list, or how many lines follow each
    QString FileExt = QStringLiteral("*.lst");
};

/// Nothing for a missing file, or one of another kind.
std::optional<DIListDesc> ReadDescription(const QString& path);
/// Reports a failure.
bool WriteDescription(const QString& path, DIListDesc description);

/// "*.txt" for "txt", ".txt" or "a.txt"; nothing when the text names no file type.
std::optional<QString> ListFileMask(const QString& text);

} // namespace kelo
