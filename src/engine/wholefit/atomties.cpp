/*
 * Parses constraint equations into sums of products, and computes the values and derivatives of
 * tied atom parameters from the values they follow. PhaseTies::Of copies a phase's refinement
 * records and parses the equations of each unflagged B and occupancy. Apply then overwrites the
 * dependent entries in the caller's arrays, while Followers gives the matching chain-rule factors,
 * so a new kind of tie has to reach both; SlopesOf serves them in common. Both work from the copy,
 * so ties edited in the model afterwards need a new Of.
 */
#include "engine/wholefit/atomties.h"

#include "engine/structures/coordtext.h"

#include <cmath>

namespace kelo {

namespace {

/// The tie codes of y and z.
constexpr int YPlusX = 1, YMinusX = -1, YTwoX = -2;
// A code has meaning only together with its coordinate: -2 is y = 2x for a y but z = -y for a z.
constexpr int ZPlusX = 1, ZMinusX = -1, ZPlusY = 2, ZMinusY = -2;

/// The number at the start of `text` from `pos` (digits, one point, an exponent), as Val reads it; moves `pos`.
double ReadNumber(const QString& text, int& pos)
{
    const int start = pos;
    while (pos < text.size() && (text[pos].isDigit() || text[pos] == '.'))
        ++pos;
    // The "e" is taken only when a digit follows, with or without a sign between, so "1e-2*b3"
    // gives 0.01 and leaves `pos` at the "*". Otherwise `pos` stays on the "e".
    if (pos < text.size() && pos > start && text[pos] == 'e') {
        int end = pos + 1;
        if (end < text.size() && (text[end] == '+' || text[end] == '-'))
            ++end;
        if (end < text.size() && text[end].isDigit()) {
            pos = end;
            while (pos < text.size() && text[pos].isDigit())
                ++pos;
        }
    }
    // Without a digit or point the result is 0 and `pos` has not moved; Parse uses that to tell a
    // bare letter from a numbered atom.
    return pos > start ? text.mid(start, pos - start).toDouble() : 0;
}

} // namespace

std::optional<ConstraintForm> ConstraintForm::Parse(const QString& text, QChar letter, int self, int atomCount)
{
    // Lower case lets "B2" match the letter 'b' and "1E-2" read as an exponent; `letter` must
    // therefore be lower case itself.
    QString s = text.trimmed().toLower();
    s.remove(' ');
    if (const int equals = s.indexOf('='); equals >= 0)
        s = s.mid(equals + 1);
    ConstraintForm form;
    bool anyAtom = false;
    int pos = 0;
    while (pos < s.size()) {
        // The signs before a term combine into one.
        double sign = 1;
        while (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
            sign = s[pos] == '-' ? -sign : sign;
            ++pos;
        }
        // The sign is stored as the first factor, so Value and Slope need no separate handling of
        // it: "1-b2" becomes the terms (1, 1) and (-1, b2), which give 0.6 for b2 = 0.4.
        std::vector<Factor> term{{sign, 0, false}};
        bool divide = false;
        double factorSign = 1;
        while (pos < s.size()) {
            Factor f;
            f.Divide = divide;
            if (s[pos] == letter) {
                ++pos;
                const int at = pos;
                const int atom = static_cast<int>(std::lround(ReadNumber(s, pos)));
                // An atom's own variable is refused here, so no form reads the value it sets.
                if (pos > at && atom >= 1 && atom <= atomCount && atom != self) {
                    f.Atom = atom;
                    anyAtom = true;
                } else {
                    f.Number = 0; // a variable of no other atom counts as 0
                }
            } else {
                f.Number = ReadNumber(s, pos);
            }
            term.push_back(f);
            // The sign goes in as a multiplying factor even after a division, as 1/-2 equals
            // -(1/2).
            if (factorSign < 0)
                term.push_back({-1, 0, false});
            if (pos >= s.size() || (s[pos] != '*' && s[pos] != 'x' && s[pos] != '/'))
                break;
            divide = s[pos] == '/';
            ++pos;
            // A sign directly after an operator belongs to the factor that follows.
            factorSign = 1;
            while (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
                factorSign = s[pos] == '-' ? -factorSign : factorSign;
                ++pos;
            }
        }
        form.m_terms.push_back(term);
        // This step also keeps the outer loop moving: ReadNumber does not advance over an unknown
        // character, so without it the same position would be read for ever.
        if (pos < s.size() && s[pos] != '+' && s[pos] != '-')
            ++pos; // a character that is no operator ends the term
    }
    // A purely numeric equation such as "b1=1.5" gives no form, so Apply leaves that value as it
    // stands.
    if (!anyAtom)
        return std::nullopt;
    return form;
}

double ConstraintForm::Value(const std::vector<double>& values) const
{
    double sum = 0;
    for (const auto& term : m_terms) {
        double product = 1;
        for (const Factor& f : term) {
            const double v = f.Atom != 0 ? values[f.Atom] : f.Number;
            // Factors combine from left to right, so "1/n2*n3" is (1/n2)*n3.
            product = f.Divide ? product / v : product * v;
        }
        sum += product;
    }
    return sum;
}

double ConstraintForm::Slope(const std::vector<double>& values, int atom) const
{
    double slope = 0;
    for (const auto& term : m_terms) {
        // d/dv of a product: for each occurrence, the product with that factor differentiated.
        for (std::size_t k = 0; k < term.size(); ++k) {
            // `atom` must be 1 or more, because number factors carry 0 and would match it.
            if (term[k].Atom != atom)
                continue;
            double product = 1;
            for (std::size_t j = 0; j < term.size(); ++j) {
                const Factor& f = term[j];
                const double v = f.Atom != 0 ? values[f.Atom] : f.Number;
                // The derivative of 1/v is -1/v², so "1/n2" has the slope -0.25 at n2 = 2. A
                // repeated factor adds one product per occurrence: "n1*n1" gives 2*n1.
                if (j == k)
                    product *= f.Divide ? -1 / (v * v) : 1;
                else
                    product = f.Divide ? product / v : product * v;
            }
            slope += product;
        }
    }
    return slope;
}

std::vector<int> ConstraintForm::Atoms() const
{
    std::vector<int> atoms;
    for (const auto& term : m_terms)
        for (const Factor& f : term)
            if (f.Atom != 0 && std::find(atoms.begin(), atoms.end(), f.Atom) == atoms.end())
                atoms.push_back(f.Atom);
    return atoms;
}

PhaseTies PhaseTies::Of(const WPFModel& model, const WPFPhaseRec& phase)
{
    PhaseTies ties;
    // A count below zero is treated as no atoms, which leaves just the unused element 0.
    ties.AtomCount = std::max(phase.AtomCount, 0);
    ties.Refine.resize(static_cast<std::size_t>(ties.AtomCount) + 1);
    ties.BForm.resize(ties.Refine.size());
    ties.OccForm.resize(ties.Refine.size());
    for (int a = 1; a <= ties.AtomCount; ++a) {
        // Atoms count from 1, so FirstAtom is the index just before the phase's first record.
        const WPFAtomRec& r = model.AtomRefine[phase.FirstAtom + a];
        ties.Refine[a] = r;
        // A flagged B is a variable of its own, so its equation is passed over; the occupancy
        // below follows the same rule.
        if (!r.AtomParam[3].Flag)
            ties.BForm[a] = ConstraintForm::Parse(r.BTieText, 'b', a, ties.AtomCount);
        if (!r.AtomParam[4].Flag)
            ties.OccForm[a] = ConstraintForm::Parse(r.OccTieText, 'n', a, ties.AtomCount);
    }
    return ties;
}

namespace {

/// dy/dx, dz/dx and dz/dy of an atom's special-position ties.
struct TieSlopes {
    double YByX = 0, ZByX = 0, ZByY = 0;
};

TieSlopes SlopesOf(const WPFAtomRec& r)
{
    // At most one of ZByX and ZByY is set, since a single code describes z.
    TieSlopes t;
    switch (r.Tie[1]) {
    case YPlusX:
        t.YByX = 1;
        break;
    case YMinusX:
        t.YByX = -1;
        break;
    case YTwoX:
        t.YByX = 2;
        break;
    default:
        break;
    }
    switch (r.Tie[2]) {
    case ZPlusX:
        t.ZByX = 1;
        break;
    case ZMinusX:
        t.ZByX = -1;
        break;
    case ZPlusY:
        t.ZByY = 1;
        break;
    case ZMinusY:
        t.ZByY = -1;
        break;
    default:
        break;
    }
    return t;
}

} // namespace

void PhaseTies::Apply(std::vector<std::array<double, 3>>& xyz, std::vector<double>& b, std::vector<double>& occ) const
{
    // y is set before z because z may follow y: with y = -x+1/2, z = y and x = 0.2, y becomes 0.3
    // and z then takes 0.3 too.
    for (int a = 1; a <= AtomCount; ++a) {
        const WPFAtomRec& r = Refine[a];
        const TieSlopes t = SlopesOf(r);
        if (t.YByX != 0)
            xyz[a][1] = r.OffsetY + t.YByX * xyz[a][0];
        if (t.ZByX != 0)
            xyz[a][2] = r.OffsetZ + t.ZByX * xyz[a][0];
        else if (t.ZByY != 0)
            xyz[a][2] = r.OffsetZ + t.ZByY * xyz[a][1];
    }
    // A partner takes the whole site, its tied coordinates included, so it stays on the special position.
    for (int a = 1; a <= AtomCount; ++a) {
        // Only a lower-numbered site is accepted; in ascending order its coordinates are already
        // final when they are copied.
        const int site = Refine[a].SameSiteOf;
        if (site >= 1 && site < a)
            xyz[a] = xyz[site];
    }
    // Equations run in place in atom order, so a form sees the results already written for
    // lower-numbered atoms.
    for (int a = 1; a <= AtomCount; ++a) {
        if (const auto& form = BForm[a])
            b[a] = form->Value(b);
        if (const auto& form = OccForm[a])
            occ[a] = form->Value(occ);
    }
}

std::vector<PhaseTies::Follower> PhaseTies::Followers(int atom, int kind, const std::vector<double>& b,
                                                      const std::vector<double>& occ) const
{
    std::vector<Follower> out{{atom, kind, 1}};
    if (kind < 3) {
        const TieSlopes t = SlopesOf(Refine[atom]);
        if (kind == 0 && t.YByX != 0)
            out.push_back({atom, 1, t.YByX});
        if (kind == 0 && t.ZByX != 0)
            out.push_back({atom, 2, t.ZByX});
        // Here x reaches z through y, so the factors multiply: y = 2x with z = -y moves z by -2
        // per unit of x.
        if (kind == 0 && t.ZByY != 0 && t.YByX != 0)
            out.push_back({atom, 2, t.ZByY * t.YByX});
        if (kind == 1 && t.ZByY != 0)
            out.push_back({atom, 2, t.ZByY});
        // The count is fixed before partners are appended, so each partner copies the atom's own
        // entries and not those of other partners.
        const std::size_t own = out.size();
        for (int m = atom + 1; m <= AtomCount; ++m)
            if (Refine[m].SameSiteOf == atom)
                for (std::size_t k = 0; k < own; ++k)
                    out.push_back({m, out[k].Kind, out[k].Factor});
        return out;
    }
    const auto& forms = kind == 3 ? BForm : OccForm;
    const auto& values = kind == 3 ? b : occ;
    for (int m = 1; m <= AtomCount; ++m)
        if (const auto& form = forms[m]) {
            // The slope is taken at the present values, so for products or quotients of atom
            // values the factors hold only near them and must be computed again once these change.
            // The atom's own entry is not doubled, as its form cannot read itself.
            const double slope = form->Slope(values, atom);
            if (slope != 0)
                out.push_back({m, kind, slope});
        }
    return out;
}

QString SpecialPosText(const WPFAtomRec& atom, int kind, bool fractions)
{
    QString text;
    float offset = 0;
    if (kind == 1) {
        offset = atom.OffsetY;
        text = atom.Tie[1] == YPlusX    ? "y = x"
               : atom.Tie[1] == YMinusX ? "y = -x"
               : atom.Tie[1] == YTwoX   ? "y = 2x"
                                        : "";
    } else if (kind == 2) {
        offset = atom.OffsetZ;
        switch (atom.Tie[2]) {
        case ZPlusX:
            text = "z = x";
            break;
        case ZPlusY:
            text = "z = y";
            break;
        case ZMinusX:
            text = "z = -x";
            break;
        case ZMinusY:
            text = "z = -y";
            break;
        default:
            break;
        }
    }
    // An offset is shown only beside a tie; without a recognised code the text stays empty
    // whatever the offset holds.
    if (!text.isEmpty() && offset != 0)
        text += "+" + CoordText(offset, fractions);
    return text;
}

} // namespace kelo
