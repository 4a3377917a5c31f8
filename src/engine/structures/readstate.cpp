#include "engine/structures/readstate.h"

#include "engine/structures/atomlabels.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/geometry/splitatoms.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/structures/symmetry/positions.h"
#include "platform/error.h"
#include "platform/numbertext.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr float LongestEdge = 10000; // angstrom
constexpr float LargestCoordinate = 1000;
constexpr float LargestValue = 1e6F; // of occupancies, B and U values and their ESDs

bool Within(float value, float low, float high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

[[noreturn]] void ThrowInvalid(const QString& what)
{
    throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::InvalidStructureValue, what));
}

} // namespace

void NoteOnce(Structure& structure, StructureReadState& state, const QString& text)
{
    if (!structure.Notes.contains(text))
        AppendNote(structure, text);
    state.Warnings << text;
}

void ClearShownValues(StructRec& header)
{
    header.RIR = 0;
    header.OverallB = 0;
    header.ScaleFactor = 1;
    header.OrientVector1 = {};
    header.OrientVector2 = {};
    header.OrientationCorr = false;
    header.OrientCoeff1 = 1;
    header.OrientCoeff2 = 1;
}

StructureRead StartStructureRead(const StructRec& options)
{
    StructureRead read;
    read.Value.Header = options;
    ResetStructure(read.Value);
    ClearShownValues(read.Value.Header);
    return read;
}

bool AddReadAtom(Structure& structure, StructureReadState& state)
{
    if (AddAtom(structure))
        return true;
    ++state.AtomsBeyondLimit;
    return false;
}

void NoteMissingAtoms(Structure& structure, StructureReadState& state, int read, int stated)
{
    if (read >= stated)
        return;
    state.AtomsMissing = true;
    const QString text = ResTextSub(Str::AtomsMissing, QString::number(read), QString::number(stated));
    AppendNote(structure, text);
    state.Warnings << text;
}

QStringList TakeDefaultBOfNotes(Structure& structure)
{
    // Written to 5 decimals as a U, the default B reads back within a few ten-thousandths.
    constexpr float Written = 0.001F;
    const float defaultB = structure.Header.DefaultB;
    const QStringList parts = GetResText(Str::DefaultBReplaced).split(QStringLiteral("%1"));
    if (defaultB <= 0 || parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return {};
    QSet<QString> present;
    for (const AtomRec& atom : structure.Atoms.Items())
        present.insert(atom.Label.trimmed());
    // Each note names its atoms in their order.
    std::vector<QStringList> notes;
    QStringList labels;
    for (qsizetype at = structure.Notes.indexOf(parts[0]); at >= 0; at = structure.Notes.indexOf(parts[0], at)) {
        at += parts[0].size();
        const qsizetype end = structure.Notes.indexOf(parts[1], at);
        if (end < 0)
            break;
        notes.push_back(structure.Notes.mid(at, end - at).split(QStringLiteral(", ")));
        labels << notes.back();
    }
    QSet<QString> named;
    QHash<QString, QString> borne; // the label that each label of the notes is known to be kept as
    for (const QString& label : labels)
        if (present.contains(label)) {
            named.insert(label);
            borne.insert(label, label);
        }
    // A record keeps four characters of a longer label: its atom is the one atom that bears one of them but those
    // known to be other atoms that the notes name, and none while two do, as an atom of a short label that is one of
    // them beside it may. Each atom so found is known, which may leave one for another label.
    QStringList pending;
    for (const QString& label : labels)
        if (!present.contains(label))
            pending << label;
    // Of two atoms that may bear a label, one whose B is not the default is not the atom that took it; and where both
    // hold it, one that holds it exactly, as a record keeps it, is the one, where an atom given a U of 0.006333 holds
    // a B of 0.500034. A file that rounds the B leaves them alike.
    const auto holdsDefault = [&structure, defaultB](const QString& label, float within) {
        return std::ranges::any_of(structure.Atoms.Items(), [&](const AtomRec& atom) {
            return atom.Label.trimmed() == label && atom.BisoGiven && atom.IsIsotropic() &&
                   std::abs(std::abs(atom.Biso) - defaultB) <= within;
        });
    };
    const auto narrowed = [&holdsDefault](const QStringList& bearers, float within) {
        QStringList kept;
        for (const QString& form : bearers)
            if (holdsDefault(form, within))
                kept << form;
        return kept.isEmpty() ? bearers : kept;
    };
    // Where that leaves two, the atom lies after those that the note names before it and before those that it names
    // after it, where they are known.
    const auto rows = [&structure](const QString& label) {
        std::vector<int> found;
        for (int i = 1; i <= structure.AtomCount(); ++i)
            if (structure.Atoms[i].Label.trimmed() == label)
                found.push_back(i);
        return found;
    };
    const auto inOrder = [&](const QString& label, const QStringList& bearers) {
        int after = 0;
        int before = structure.AtomCount() + 1;
        for (const QStringList& note : notes)
            for (qsizetype at = note.indexOf(label); at >= 0; at = note.indexOf(label, at + 1))
                for (qsizetype other = 0; other < note.size(); ++other)
                    if (const auto known = borne.find(note[other]); other != at && known != borne.end()) {
                        const std::vector<int> places = rows(*known);
                        if (places.empty())
                            continue;
                        if (other < at)
                            after = std::max(after, places.front());
                        else
                            before = std::min(before, places.back());
                    }
        QStringList kept;
        for (const QString& form : bearers)
            if (std::ranges::any_of(rows(form), [&](int row) { return row > after && row < before; }))
                kept << form;
        return kept.isEmpty() ? bearers : kept;
    };
    for (bool found = true; found && !pending.isEmpty();) {
        found = false;
        QStringList left;
        for (const QString& label : pending) {
            QStringList bearers;
            for (const QString& form : FourCharacterForms(label))
                if (present.contains(form) && !named.contains(form) && !bearers.contains(form))
                    bearers << form;
            if (bearers.size() > 1)
                bearers = narrowed(narrowed(bearers, Written), 0);
            if (bearers.size() > 1)
                bearers = inOrder(label, bearers);
            if (bearers.size() == 1) {
                named.insert(bearers.front());
                borne.insert(label, bearers.front());
                found = true;
            } else if (bearers.size() > 1) {
                left << label;
            }
        }
        pending = left;
    }
    QStringList taken;
    for (AtomRec& atom : structure.Atoms.Items())
        if (atom.BisoGiven && atom.IsIsotropic() && std::abs(std::abs(atom.Biso) - defaultB) <= Written &&
            named.contains(atom.Label.trimmed())) {
            atom.BisoGiven = false;
            atom.Biso = defaultB;
            atom.BisoEsd = 0;
            taken << atom.Label;
        }
    return taken;
}

void NoteDefaultB(Structure& structure, StructureReadState& state, const QStringList& toldOtherwise)
{
    // The notes say it already of those that they name.
    const QStringList told = TakeDefaultBOfNotes(structure) + toldOtherwise;
    QStringList labels;
    for (const AtomRec& atom : structure.Atoms.Items())
        if (atom.IsIsotropic() && !atom.BisoGiven && !labels.contains(atom.Label) && !told.contains(atom.Label))
            labels << atom.Label;
    if (labels.isEmpty())
        return;
    // A file that this program wrote gives a default B of 0 as the atom's own B of 0, beside the notes that say so.
    NoteOnce(structure, state, ResTextSub(Str::DefaultBReplaced, labels.join(QStringLiteral(", "))));
}

bool NoteOccupanciesNoSiteHolds(Structure& structure, StructureReadState& state)
{
    // Shares written to two decimals may exceed 1 by half a hundredth each, and refined shares by their uncertainty.
    constexpr double Rounding = 0.005;
    // As the site will hold it: a number of atoms in the cell is divided, or taken for the multiplicity.
    const auto asHeld = [&structure, &state](int row) {
        AtomRec divided = structure.Atoms[row];
        if (OccupancyIsSiteCount(state, divided, row))
            SiteCountToOccupancy(divided);
        return divided;
    };
    // What atoms hold together, and whether it is more than a site holds, beyond what their shares as written may
    // exceed it by.
    struct Held {
        double Occupancy = 0;
        double Variance = 0;
        bool AboveOne(std::size_t atoms) const
        {
            return Occupancy > 1 + std::max(Rounding * double(atoms), std::sqrt(Variance)) + 1e-6;
        }
    };
    const auto together = [&asHeld](const std::vector<int>& atoms) {
        Held held;
        for (const int atom : atoms) {
            const AtomRec one = asHeld(atom);
            held.Occupancy += one.Occupancy;
            held.Variance += double(one.OccEsd) * one.OccEsd;
        }
        return held;
    };
    // Beside atoms of an occupancy above 1, the atoms of one site that together hold more: a site listed twice, as a
    // file of symmetry copies lists it, or split sites whose shares exceed it. The group read must be the file's own.
    QStringList sites;
    QStringList inSites;
    QStringList crowded;
    if (SpaceGroupTable.Has(structure.Cell.SpaceGroup) && !(state.OperatorsUnmatched && !state.CentringAdded)) {
        const SymmetryOps ops = ReadSymmetryOps(structure.Cell.SpaceGroup);
        for (const std::vector<int>& site : AtomsSharingSites(structure, ops)) {
            if (!together(site).AboveOne(site.size()))
                continue;
            QStringList labels;
            for (const int atom : site)
                labels << structure.Atoms[atom].Label.trimmed();
            sites << labels.join(QStringLiteral(" + "));
            inSites << labels;
        }
        // Atoms apart, but nearer than split atoms of one site lie, at positions of others or of their own copies: a
        // split site whose shares were written as full, an atom beside a special position whose occupancy was not
        // divided among its copies, or the sites of another origin. The cell holds every copy, and the density and
        // the intensities with them.
        const std::vector<std::vector<int>> near = AtomsNearSites(structure, ops);
        for (int row = 1; row <= structure.AtomCount(); ++row) {
            const std::vector<int>& atoms = near[std::size_t(row)];
            const QString label = structure.Atoms[row].Label.trimmed();
            if (const Held held = together(atoms); atoms.size() > 1 && !inSites.contains(label) &&
                                                   asHeld(row).Occupancy <= 1 && held.AboveOne(atoms.size()))
                crowded << label + ": " + FormatNum(held.Occupancy, 2);
        }
    }
    QStringList named;
    for (int row = 1; row <= structure.AtomCount(); ++row)
        if (asHeld(row).Occupancy > 1 && !inSites.contains(structure.Atoms[row].Label.trimmed()))
            named << structure.Atoms[row].Label;
    named << sites;
    // A file that this program wrote keeps the atoms, and beside them the notes that say so.
    if (!named.isEmpty())
        NoteOnce(structure, state, ResTextSub(Str::OccupancyAboveOne, named.join(QStringLiteral(", "))));
    if (!crowded.isEmpty())
        NoteOnce(structure, state, ResTextSub(Str::NearSitesAboveOne, crowded.join(QStringLiteral(", "))));
    if (const QString negative = NegativeOccupancyLabels(structure); !negative.isEmpty())
        NoteOnce(structure, state, ResTextSub(Str::OccupancyBelowZero, negative));
    return !named.isEmpty();
}

void NoteUnitsOfOtherCell(Structure& structure, StructureReadState& state)
{
    const float given = structure.Header.FormulaUnits;
    if (!state.FormulaUnitsGiven || given <= 0 || state.AtomsMissing || state.AtomsBeyondLimit > 0)
        return;
    // As the sites will hold them: a number of atoms in the cell is divided, or taken for the multiplicity.
    Structure sites = structure;
    for (int row = 1; row <= sites.AtomCount(); ++row)
        if (OccupancyIsSiteCount(state, sites.Atoms[row], row))
            SiteCountToOccupancy(sites.Atoms[row]);
    if (const std::optional<float> held = FormulaUnitsHeld(sites); held && *held != given)
        NoteOnce(structure, state,
                 ResTextSub(Str::UnitsDiffer, QString::number(double(*held)), QString::number(double(given))));
}

bool OccupancyIsSiteCount(const StructureReadState& state, const AtomRec& atom, int row)
{
    const bool counted = !state.CentringAdded && std::ranges::find(state.CountedAtoms, row) != state.CountedAtoms.end();
    return (atom.Multiplicity == 0 && counted) || state.OccupanciesTimesMultiplicity;
}

void SiteCountToOccupancy(AtomRec& atom)
{
    if (atom.Multiplicity == 0) {
        atom.Multiplicity = int(std::lround(atom.Occupancy));
        atom.Occupancy = 1;
        atom.OccEsd = 0;
        return;
    }
    const float multiplicity = float(std::abs(atom.Multiplicity));
    atom.Occupancy /= multiplicity;
    atom.OccEsd /= multiplicity;
}

void CheckStructureValues(const Structure& structure)
{
    for (int i = 0; i < 3; ++i) {
        if (!Within(structure.Cell.Lengths[i], 0, LongestEdge) ||
            !Within(structure.Cell.Esd[i], -LongestEdge, LongestEdge))
            ThrowInvalid(QStringLiteral("a b c").split(u' ')[i]);
        if (!Within(structure.Cell.Angles[i], 0, 180) || !Within(structure.Cell.Esd[3 + i], -180, 180))
            ThrowInvalid(QStringLiteral("alpha beta gamma").split(u' ')[i]);
    }
    if (!Within(structure.Header.FormulaUnits, 0, LargestValue))
        ThrowInvalid(QStringLiteral("Z"));
    for (const AtomRec& atom : structure.Atoms.Items()) {
        bool valid =
            Within(atom.Occupancy, -LargestValue, LargestValue) && Within(atom.Biso, -LargestValue, LargestValue) &&
            Within(atom.OccEsd, -LargestValue, LargestValue) && Within(atom.BisoEsd, -LargestValue, LargestValue);
        for (int i = 0; i < 3; ++i)
            valid = valid && Within(atom.Xyz[i], -LargestCoordinate, LargestCoordinate) &&
                    Within(atom.XyzEsd[i], -LargestCoordinate, LargestCoordinate);
        for (int i = 0; i < 6; ++i)
            valid = valid && Within(atom.Aniso[i], -LargestValue, LargestValue) &&
                    Within(atom.AnisoEsd[i], -LargestValue, LargestValue);
        if (!valid)
            ThrowInvalid(atom.Label.trimmed());
    }
}

} // namespace kelo
