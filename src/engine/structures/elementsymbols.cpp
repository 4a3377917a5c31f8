/*
 * Turns atom labels into element symbols and numbers, and picks for an atom the row of the
 * scattering-factor table that suits its element and charge. Labels are brought to a two-character
 * form first, which is then compared, trimmed, with the start of each row's species text. The
 * stored-index check and the note collector both rest on the same assignment, which may change the
 * atom's charge as well as its index.
 */
#include "engine/structures/elementsymbols.h"

#include "engine/model/elements.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/scattering.h"
#include "engine/structures/strings.h"
#include "platform/error.h"

#include <cstdlib>

namespace kelo {

namespace {

// Starting bound of the search for the nearest charge: a row counts only when its charge differs
// from the atom's by less than this.
constexpr int FarthestCharge = 9;

/// The element symbol of the entry: its first two characters, without a blank.
QStringView SpeciesSymbol(const QString& species)
{
    // The view points into `species`, which must outlive it.
    return QStringView(species).left(2).trimmed();
}

/// "+6", "-2", "0".
QString SignedCharge(int charge)
{
    return (charge > 0 ? QStringLiteral("+") : QString()) + QString::number(charge);
}

} // namespace

QString NormalizeSymbol(QStringView text)
{
    if (text.isEmpty())
        throw Error(ErrorNumber::InvalidArgument, QStringLiteral("An atom without a label"));
    const QString start = text.left(2).toString().toUpper();
    // Water and hydroxide groups count as oxygen; "H2" alone is the second hydrogen, not water.
    if (start == u"WA" || start == u"OH" || (start == u"H2" && text.size() > 2 && text[2].toUpper() == u'O'))
        return QStringLiteral("O ");
    QChar first = text[0];
    if (first >= u'a' && first <= u'z')
        first = first.toUpper();
    // A digit, sign or other non-letter in second place leaves the blank, so "C1" gives "C ",
    // while "OW1" gives "Ow", which ElementFromLabel then resolves by its first letter.
    QChar second = u' ';
    if (text.size() >= 2) {
        const QChar c = text[1];
        if (c >= u'A' && c <= u'Z')
            second = c.toLower();
        else if (c >= u'a' && c <= u'z')
            second = c;
    }
    return QString(first) + second;
}

bool IsVacancySymbol(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'\u25a1'))
        return true;
    if (!text.startsWith(u"va", Qt::CaseInsensitive))
        return false;
    // `end` passes "va" and one optional "c"; "Vac1" then meets a digit and is a vacancy, "Vacuum"
    // meets "u" and is not.
    qsizetype end = 2;
    if (text.size() > end && text[end].toLower() == u'c')
        ++end;
    // "Va1", "Vac", "Va0+": a letter after them makes another name.
    return text.size() == end || !text[end].isLetter();
}

int ElementFromLabel(QStringView text)
{
    // A vacancy is no element, though its first letter is that of vanadium.
    if (text.trimmed().isEmpty() || IsVacancySymbol(text))
        return 0;
    // The padding blank is trimmed off so that the size test below tells one-letter symbols, which
    // have no shorter form to try, from two-letter ones.
    const QString symbol = NormalizeSymbol(text.trimmed()).trimmed();
    int element = ElementNumber(symbol);
    if (element == 0 && symbol.size() == 2 && symbol[0].isLetter())
        element = ElementNumber(symbol.left(1)); // "OW1", "Ob2": an oxygen of water or of a bridge
    return element >= 1 && element <= Deuterium ? element : 0;
}

int ScatCharge(const QString& species)
{
    // The sign stands at index 2 and a single digit at index 3: "O -2" gives -2, and a text
    // without a charge, such as "Fe", gives 0.
    if (species.size() < 4 || species[3] <= u'0' || !species[3].isDigit())
        return 0;
    const int charge = species[3].digitValue();
    return species[2] == u'-' ? -charge : charge;
}

ScatFactorFit AssignScatFactors(AtomRec& atom)
{
    ReadSFTable();
    const bool ofElement = atom.AtomicNumber >= 1 && atom.AtomicNumber <= ElementEntries;
    // An atom of no element and no label, such as a pasted line without its ID, takes its entry once it is named.
    if (ScatFactorTable.empty() || (!ofElement && atom.Label.trimmed().isEmpty()))
        return ScatFactorFit::Own;
    // The atomic number goes before the label, which serves only when the number is no element or
    // the atom data cannot be loaded.
    const QString symbol = ofElement && LoadAtomData() ? Element[atom.AtomicNumber].Symbol
                                                       : NormalizeSymbol(atom.Label.trimmed()).trimmed();
    int best = -1;
    int lastMatch = 0;
    // For an atom of charge +3 and rows "Fe" and "Fe+2", the distances are 3 and 1, so the second
    // row wins and the charge becomes +2. The strict comparison keeps the earlier row on a tie,
    // and an exact match ends the search.
    int bestDistance = FarthestCharge;
    for (int entry = 0; entry < ScatFactorTable.Count(); ++entry) {
        if (SpeciesSymbol(ScatFactorTable[entry].Species) != symbol)
            continue;
        lastMatch = entry;
        const int distance = std::abs(atom.Charge - ScatCharge(ScatFactorTable[entry].Species));
        if (distance < bestDistance) {
            best = entry;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    const bool elementFound = best >= 0;
    // When no row has the symbol, `lastMatch` is still 0, which makes entry 0 the substitute.
    if (best < 0)
        best = lastMatch;
    // This also holds when no row was near enough, as the distance then keeps its starting value;
    // the atom takes the charge of the substitute too.
    if (bestDistance != 0)
        atom.Charge = ScatCharge(ScatFactorTable[best].Species);
    atom.ScatIndex = best;
    return !elementFound       ? ScatFactorFit::OtherElement
           : bestDistance != 0 ? ScatFactorFit::OtherCharge
                               : ScatFactorFit::Own;
}

void FindStoredScatFactors(AtomRec& atom)
{
    ReadSFTable();
    if (ScatFactorTable.empty())
        return;
    // The index may lie outside the table, so it is tested before the species is read. A match by
    // either number or label is enough, but the charge must be equal as well.
    if (ScatFactorTable.Has(atom.ScatIndex)) {
        const QString& species = ScatFactorTable[atom.ScatIndex].Species;
        const QStringView symbol = SpeciesSymbol(species);
        const bool ofElement = atom.AtomicNumber >= 1 && atom.AtomicNumber <= ElementEntries && LoadAtomData() &&
                               Element[atom.AtomicNumber].Symbol.trimmed() == symbol;
        const QString label = atom.Label.trimmed();
        const bool ofLabel = !label.isEmpty() && NormalizeSymbol(label).trimmed() == symbol;
        if ((ofElement || ofLabel) && ScatCharge(species) == atom.Charge)
            return;
    }
    // The assignment overwrites charge and index, so it runs on a copy that can be dropped,
    // leaving the stored values as they were.
    AtomRec found = atom;
    // An atom of an element that the table lacks keeps the entry that it was given for it.
    if (AssignScatFactors(found) != ScatFactorFit::OtherElement || !ScatFactorTable.Has(atom.ScatIndex))
        atom = found;
}

ScatFactorFit ScatFactorNotes::Assign(AtomRec& atom)
{
    // Kept before the assignment, which may replace the charge; the note must show the one that
    // the atom came with.
    const int charge = atom.Charge;
    const ScatFactorFit fit = AssignScatFactors(atom);
    const QString taken = ScatFactorTable[atom.ScatIndex].Species.trimmed();
    if (fit == ScatFactorFit::OtherElement)
        m_otherElement << atom.Label.trimmed() + ": " + taken;
    else if (fit == ScatFactorFit::OtherCharge)
        m_otherCharge << atom.Label.trimmed() + " " + SignedCharge(charge) + ": " + taken;
    return fit;
}

QStringList ScatFactorNotes::Texts() const
{
    // The collected notes are not cleared, so the texts cover all atoms assigned through this
    // object so far.
    QStringList texts;
    if (!m_otherElement.isEmpty())
        texts << ResTextSub(Str::NoScatFactorOfElement, m_otherElement.join(QStringLiteral(", ")));
    if (!m_otherCharge.isEmpty())
        texts << ResTextSub(Str::NoScatFactorOfCharge, m_otherCharge.join(QStringLiteral(", ")));
    return texts;
}

} // namespace kelo
