/*
 * Builds and finds atom labels, reports what a structure lacks, lists atoms with negative values
 * and shortens long labels to four characters. Lookup compares whole labels first and
 * four-character forms second. Shortening collects the labels that already fit, then tries a
 * series of forms for the rest and numbers those still left.
 */
#include "engine/structures/atomlabels.h"

#include "engine/model/elements.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/strings.h"
#include "platform/text.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace kelo {

namespace {

constexpr float ShortestEdge = 2;
constexpr int StoredLabelLength = 4;

QString StoredLabel(const QString& label)
{
    return label.trimmed().left(StoredLabelLength).leftJustified(StoredLabelLength, u' ');
}

bool Chosen(const AtomRec& atom, LabelSearch mode)
{
    switch (mode) {
    case LabelSearch::First:
        return true;
    case LabelSearch::WithoutBiso:
        return !atom.BisoGiven;
    case LabelSearch::Isotropic:
        return atom.Aniso[0] == 0;
    default:
        return false;
    }
}

// Returns the first match that the mode accepts, otherwise the last match it passed over, and 0
// when nothing matches. A mode that Chosen does not list therefore yields the last matching atom.
int Search(const Structure& structure, LabelSearch mode, const std::function<bool(const AtomRec&)>& matches)
{
    int remembered = 0;
    for (int i = 1; i <= structure.AtomCount(); ++i) {
        const AtomRec& atom = structure.Atoms[i];
        if (!matches(atom))
            continue;
        if (Chosen(atom, mode))
            return i;
        remembered = i;
    }
    return remembered;
}

} // namespace

QString AtomLabel(int element, int number)
{
    LoadAtomData();
    // An element number outside the table gives two blanks in place of a symbol.
    QString symbol = element >= 0 && element <= ElementEntries ? Element[element].Symbol : QString();
    symbol = symbol.leftJustified(2, u' ').left(2);
    const QString digits = QString::number(number);
    // One digit is set off by a blank, so "Fe" with 5 gives "Fe 5". Oxygen gives "O 12" for 12 but
    // "O123" for 123, dropping its padding to stay within four characters, while "Fe" with 123
    // becomes five characters long.
    if (number >= 0 && number < 10)
        return symbol + u' ' + digits;
    if (number > 99 && symbol.endsWith(u' '))
        return symbol.left(1) + digits;
    return symbol + digits;
}

int FindAtomByLabel(const Structure& structure, const QString& label, LabelSearch mode)
{
    const QString whole = label.trimmed();
    // Comparing whole labels first lets "Fe102" find its own atom, although "Fe101" shares the
    // stored form "Fe10".
    if (const int found = Search(structure, mode, [&](const AtomRec& a) { return a.Label.trimmed() == whole; }))
        return found;
    const QString key = StoredLabel(label);
    return Search(structure, mode, [&](const AtomRec& a) { return StoredLabel(a.Label) == key; });
}

ResText StructureErrorId(const Structure& structure)
{
    // Only the first failing check is reported, so an unknown space group hides an empty atom
    // list.
    if (structure.Cell.SpaceGroup == 0)
        return Str::UnknownSpaceGroup;
    if (structure.AtomCount() == 0)
        return Str::AtomListMissing;
    if (structure.Cell.Lengths[0] < ShortestEdge)
        return Str::LatticeConstantsMissing;
    return {};
}

QString StructureErrorText(ResText error, const StructureReadState& state)
{
    QString symbol;
    if (error.Id == Str::UnknownSpaceGroup.Id)
        symbol = state.OriginalSGText.isEmpty() ? QStringLiteral("?") : state.OriginalSGText;
    return QString(error) + SpInBrackets(symbol);
}

namespace {

QString LabelsOf(const Structure& structure, bool (*chosen)(const AtomRec&))
{
    QStringList labels;
    for (const AtomRec& atom : structure.Atoms.Items())
        if (chosen(atom))
            labels << atom.Label.trimmed();
    return labels.join(QStringLiteral(", "));
}

} // namespace

QString NegativeBLabels(const Structure& structure)
{
    return LabelsOf(structure, [](const AtomRec& atom) { return atom.Biso < 0; });
}

QString NegativeOccupancyLabels(const Structure& structure)
{
    // Excluded atoms are passed over here, whereas NegativeBLabels lists them too.
    return LabelsOf(structure, [](const AtomRec& atom) { return !atom.Excluded && atom.Occupancy < 0; });
}

QStringList FourCharacterForms(const QString& label)
{
    if (label.size() <= StoredLabelLength)
        return {label};
    // Its first characters, then its first and last ones, one more of the last each time, then its last ones.
    QStringList forms{label.left(StoredLabelLength)};
    // "Fe123a" gives "Fe12", "F23a", "Fe3a", "Fe1a" and "123a", in that order with the forms
    // before and after this loop.
    for (int first = 1; first < StoredLabelLength; ++first)
        forms << label.left(first) + label.right(StoredLabelLength - first);
    return forms << label.right(StoredLabelLength);
}

QHash<QString, QString> FourCharacterLabels(const Structure& structure)
{
    QHash<QString, QString> written;
    QSet<QString> taken;
    QStringList pending;
    // Labels that fit are taken before any long one is shortened, so they stay unchanged wherever
    // their atoms stand in the list. Atoms with equal labels share one entry.
    for (const AtomRec& atom : structure.Atoms.Items()) {
        const QString label = atom.Label.trimmed();
        if (label.size() <= StoredLabelLength) {
            written.insert(label, label);
            taken.insert(label);
        } else if (!pending.contains(label)) {
            pending << label;
        }
    }
    // Pending labels are all longer than four characters, so each has the five forms that k runs
    // through.
    for (qsizetype k = 0; k <= StoredLabelLength; ++k) {
        const auto form = [k](const QString& label) { return FourCharacterForms(label)[k]; };
        QHash<QString, int> uses;
        for (const QString& label : pending)
            ++uses[form(label)];
        QStringList left;
        for (const QString& label : pending) {
            const QString candidate = form(label);
            // A form wanted by two pending labels goes to neither: "Fe101" and "Fe102" both give
            // "Fe10", then part as "F101" and "F102" in the next round.
            if (uses.value(candidate) == 1 && !taken.contains(candidate)) {
                written.insert(label, candidate);
                taken.insert(candidate);
            } else {
                left << label;
            }
        }
        pending = left;
    }
    for (const QString& label : pending) {
        // The number replaces the end of the label, and counting goes on until a free form turns
        // up: "Fe12345" tries "Fe11" for 1 and "Fe10" for 10.
        for (int n = 1;; ++n) {
            const QString number = QString::number(n);
            const QString candidate = label.left(StoredLabelLength - number.size()) + number;
            if (!taken.contains(candidate)) {
                written.insert(label, candidate);
                taken.insert(candidate);
                break;
            }
        }
    }
    return written;
}

} // namespace kelo
