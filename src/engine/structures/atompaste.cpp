#include "engine/structures/atompaste.h"

#include "engine/structures/elementsymbols.h"
#include "engine/structures/files/filevalues.h"
#include "platform/plaintext.h"
#include "platform/textfile.h"

#include <algorithm>
#include <numbers>

namespace kelo {

namespace {

constexpr int MinPreviewWidth = 60;
constexpr float EightPiSquared = 8 * std::numbers::pi_v<float> * std::numbers::pi_v<float>;
constexpr float SingleBisoThreshold = 0.01F; // a lone B(1,1) above this is an isotropic B

bool StartsWithNumber(const QString& text)
{
    const QString t = text.startsWith(u'-') || text.startsWith(u'+') ? text.mid(1) : text;
    return !t.isEmpty() && (t[0].isDigit() || (t[0] == u'.' && t.size() > 1 && t[1].isDigit()));
}

bool IsSeparator(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool IsLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

const PasteColumn& ColumnOf(const PasteColumns& columns, PasteField field)
{
    return columns[static_cast<int>(field)];
}

void TakeIsotropic(AtomRec& atom, bool anisotropic)
{
    const auto& b = atom.Aniso;
    if (anisotropic)
        return;
    if (b[0] > SingleBisoThreshold && b[1] == 0 && b[2] == 0) {
        atom.Biso = b[0];
        atom.BisoEsd = atom.AnisoEsd[0];
        atom.BisoGiven = true;
        atom.Aniso[0] = 0;
        atom.AnisoEsd[0] = 0;
    }
}

} // namespace

QStringList PasteFieldNames()
{
    return {"ID",   "S.F.",   "Fill",   " x",     " y",     " z",     "Biso",
            "Uiso", "B(1,1)", "B(2,2)", "B(3,3)", "B(1,2)", "B(1,3)", "B(2,3)"};
}

int PreviewWidth(const QString& text)
{
    qsizetype widest = MinPreviewWidth;
    for (const QString& line : SplitLines(text))
        widest = std::max(widest, line.size());
    return static_cast<int>(widest);
}

PasteItem ItemAtPosition(const QString& text, qsizetype position)
{
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < position && i < text.size(); ++i)
        if (IsLineEnd(text[i]))
            lineStart = i + 1;
    // The last item that begins at or before the position.
    PasteItem found;
    int item = 0;
    for (qsizetype i = lineStart; i < text.size() && !IsLineEnd(text[i]) && i <= position;) {
        if (IsSeparator(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && !IsLineEnd(text[i]) && !IsSeparator(text[i]))
            ++i;
        found = {++item, static_cast<int>(start - lineStart + 1), static_cast<int>(i - start)};
    }
    return found;
}

int ColumnAtPosition(const QString& text, qsizetype position)
{
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < position && i < text.size(); ++i)
        if (IsLineEnd(text[i]))
            lineStart = i + 1;
    return static_cast<int>(position - lineStart + 1);
}

namespace {

/// Where item `item` (counted from 1) of a line begins (0-based) and how long it is; length 0 when there is none.
RulerMark ItemRange(QStringView line, int item)
{
    int count = 0;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i]))
            ++i;
        if (i >= line.size())
            break;
        const qsizetype start = i;
        while (i < line.size() && !IsSeparator(line[i]))
            ++i;
        if (++count == item)
            return {static_cast<int>(start), static_cast<int>(i - start)};
    }
    return {};
}

/// The tab-separated cell (counted from 0) that holds item `item` of a line; -1 when the line has no such item.
int CellOfItem(QStringView line, int item)
{
    const RulerMark range = ItemRange(line, item);
    return range.Count > 0 ? static_cast<int>(line.first(range.Start).count(u'\t')) : -1;
}

/// Whether an item assigned to a field stands in another cell of `line` than in `first`, as an empty cell of a table
/// makes it: tabs in a row are one separator, so the values after it are read one field early. A line that only ends
/// sooner has moved nothing.
bool ValuesMoved(QStringView line, QStringView first, const PasteColumns& columns)
{
    return std::ranges::any_of(columns, [&](const PasteColumn& column) {
        if (column.Start <= 0)
            return false;
        const int cell = CellOfItem(line, column.Start);
        const int cellInFirst = CellOfItem(first, column.Start);
        return cell >= 0 && cellInFirst >= 0 && cell != cellInFirst;
    });
}

} // namespace

QString ItemText(const QString& line, int item)
{
    const RulerMark range = ItemRange(line, item);
    return range.Count > 0 ? line.mid(range.Start, range.Count).trimmed() : QString();
}

RulerMark MarkedColumns(const QString& text, int width, const PasteColumn& column, bool countItems)
{
    if (column.Start <= 0)
        return {};
    if (countItems) {
        const qsizetype end = std::ranges::find_if(text, IsLineEnd) - text.begin();
        return ItemRange(QStringView(text).first(end), column.Start);
    }
    if (column.Start > width)
        return {};
    return {column.Start - 1, std::clamp(column.Width, 0, width + 1 - column.Start)};
}

QString FieldText(const QString& line, const PasteColumn& column, bool countItems)
{
    if (column.Start <= 0)
        return {};
    if (countItems)
        return ItemText(line, column.Start);
    return line.mid(column.Start - 1, std::max(column.Width, 0)).trimmed();
}

namespace {

/// Whether the numeric fields of a line hold words, two or more, but not one number, as the heading of a table does
/// ("Atom x y z Uiso"): read as an atom, its label would make an element of its first word, at the origin. An atom
/// with one value that is no number ("O2 x") is an atom all the same, and so is one whose values are unknown
/// ("O1 ? ?"): a word holds a letter.
bool IsHeading(const QString& line, const PasteColumns& columns, bool countItems)
{
    int words = 0;
    for (int f = static_cast<int>(PasteField::Fill); f < PasteFieldCount; ++f) {
        const QString s = FieldText(line, columns[f], countItems);
        if (s.isEmpty())
            continue;
        if (StartsWithNumber(s))
            return false;
        if (std::ranges::any_of(s, [](QChar c) { return c.isLetter(); }))
            ++words;
    }
    return words >= 2;
}

} // namespace

PasteColumns ResetPasteColumns(bool countItems)
{
    PasteColumns columns{};
    if (countItems)
        columns[static_cast<int>(PasteField::Id)] = {1, 0};
    return columns;
}

bool ForcesCountedItems(const QString& text)
{
    return text.contains(u'\t');
}

PasteOutcome PasteAtoms(const QString& text, const PasteColumns& columns, bool countItems, Structure& structure)
{
    PasteOutcome outcome;
    structure.Atoms.Clear();
    bool anisoAssigned = false;
    for (int f = static_cast<int>(PasteField::FirstAniso); f < PasteFieldCount; ++f)
        anisoAssigned = anisoAssigned || columns[f].Start > 0;
    if (anisoAssigned && structure.Header.ThermalKind == ThermalKind::Biso)
        structure.Header.ThermalKind = ThermalKind::Beta;
    const bool idAssigned = ColumnOf(columns, PasteField::Id).Start > 0;
    // Every line is an atom, a blank one an empty atom; so is an empty text, as a single line without a break.
    // Typeset minus signs and blanks read as plain ones: "O2 −0.25" stands at x = -0.25.
    QStringList lines = SplitLines(PlainTypesetText(text));
    if (lines.isEmpty())
        lines << QString();
    const auto heading = [&](const QString& line) { return IsHeading(line, columns, countItems); };
    // The columns are shown on the first line of an atom.
    const auto withText =
        std::ranges::find_if(lines, [&](const QString& line) { return !line.trimmed().isEmpty() && !heading(line); });
    const QString firstLine = withText != lines.end() ? *withText : QString();
    for (const QString& line : lines) {
        if (heading(line)) {
            if (outcome.HeadingLines++ == 0)
                outcome.FirstHeading = line.trimmed();
            continue;
        }
        if (outcome.LinesLeftOut > 0 || !AddAtom(structure)) {
            ++outcome.LinesLeftOut;
            continue;
        }
        AtomRec& atom = structure.Atoms[structure.AtomCount()];
        for (int f = 0; f < PasteFieldCount; ++f) {
            const QString s = FieldText(line, columns[f], countItems);
            if (s.isEmpty())
                continue;
            const auto field = static_cast<PasteField>(f);
            if (field == PasteField::Id || field == PasteField::Species) {
                atom.AtomicNumber = ElementFromLabel(s);
                atom.Charge = ChargeFromSymbol(s);
                if (field == PasteField::Id || !idAssigned)
                    atom.Label = s.left(4);
                continue;
            }
            // A field that does not begin with a number is left alone, and counted.
            if (!StartsWithNumber(s)) {
                if (outcome.UnreadValues++ == 0)
                    outcome.FirstUnread = s;
                continue;
            }
            const EsdValue value = EsdValueOf(s);
            switch (field) {
            case PasteField::Fill:
                atom.Occupancy = value.Value;
                atom.OccEsd = value.Esd;
                break;
            case PasteField::X:
            case PasteField::Y:
            case PasteField::Z: {
                const int axis = f - static_cast<int>(PasteField::X);
                atom.Xyz[axis] = value.Value;
                atom.XyzEsd[axis] = value.Esd;
                break;
            }
            case PasteField::Biso:
            case PasteField::Uiso: {
                const float factor = field == PasteField::Uiso ? EightPiSquared : 1.0F;
                atom.Biso = value.Value * factor;
                atom.BisoEsd = value.Esd * factor;
                atom.BisoGiven = true;
                break;
            }
            default: {
                const int k = f - static_cast<int>(PasteField::FirstAniso);
                atom.Aniso[k] = value.Value;
                atom.AnisoEsd[k] = value.Esd;
                break;
            }
            }
        }
        TakeIsotropic(atom, atom.Aniso[0] > 0 && atom.Aniso[1] > 0 && atom.Aniso[2] > 0);
        if (countItems && !line.trimmed().isEmpty() && ValuesMoved(line, firstLine, columns) &&
            outcome.MovedLines++ == 0)
            outcome.FirstMoved = line.trimmed();
    }
    return outcome;
}

} // namespace kelo
