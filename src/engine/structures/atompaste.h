// Atom lists pasted as text, such as columns copied from a paper or a spreadsheet: which text each atom field takes
// from a line, and the atoms that the lines give.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/structuresettings.h"

#include <QString>
#include <QStringList>

namespace kelo {

/// The atom fields, in the order of PasteColumns.
enum class PasteField { Id = 0, Species = 1, Fill = 2, X = 3, Y = 4, Z = 5, Biso = 6, Uiso = 7, FirstAniso = 8 };

/// "ID", "S.F.", "Fill", " x" ... "B(2,3)".
QStringList PasteFieldNames();

/// The length of the longest line, at least 60: the width of the ruler above the text (RulerText).
int PreviewWidth(const QString& text);

/// The last item of its line, counted from 1, that begins at or before character `position` (0-based in `text`),
/// with its start within the line (1-based) and its width. Items are separated by blanks or tabs. Item 0 when no
/// item of the line begins there.
struct PasteItem {
    int Item = 0;
    int Start = 0;
    int Width = 0;
};
PasteItem ItemAtPosition(const QString& text, qsizetype position);

/// The 1-based column of character `position` within its line.
int ColumnAtPosition(const QString& text, qsizetype position);

/// The characters of item `item` (counted from 1) of a line, trimmed; empty when the line has fewer items.
QString ItemText(const QString& line, int item);

/// The characters of the ruler, 0-based start and count, that mark where a field lies: its columns, cut to the ruler's
/// `width`, or in counted items the place of its item in the first line. Count 0 when nothing is to be marked.
struct RulerMark {
    int Start = 0;
    int Count = 0;
};
RulerMark MarkedColumns(const QString& text, int width, const PasteColumn& column, bool countItems);

/// The text that a field takes from one line; empty when the field is not assigned.
QString FieldText(const QString& line, const PasteColumn& column, bool countItems);

/// The columns after "Reset All": none, except that counted items take the ID from the first item.
PasteColumns ResetPasteColumns(bool countItems);

/// Whether text with tabs allows character columns: it does not.
bool ForcesCountedItems(const QString& text);

/// What a paste could not take.
struct PasteOutcome {
    int LinesLeftOut = 0; // beyond MaxAtoms atoms
    int UnreadValues = 0; // numeric fields whose text is no number
    QString FirstUnread;
    int MovedLines = 0; // lines whose empty cells, elsewhere than in the first line's, move values to other fields
    QString FirstMoved;
    int HeadingLines = 0; // lines whose numeric fields hold two words or more and no number: no atoms
    QString FirstHeading;
};

/// Replaces the atoms of `structure` by those of the lines of `text`, one atom a line; a blank line gives an empty
/// atom, and a line whose numeric fields hold words, two or more, but not one number, such as the heading of a table,
/// none. Typeset minus signs and blanks read as plain ones (PlainTypesetText). A field that cannot be read leaves its
/// value alone. At most MaxAtoms atoms are read. Multiplicities, scattering factors and the rest of the atom data are
/// the caller's.
PasteOutcome PasteAtoms(const QString& text, const PasteColumns& columns, bool countItems, Structure& structure);

} // namespace kelo
