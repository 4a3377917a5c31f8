#include "engine/structures/symmetry/wyckoff.h"

#include "engine/structures/atomgrid.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/positions.h"
#include "numlib/cell/axisswap.h"
#include "platform/numberparse.h"

#include <cmath>
#include <optional>

namespace kelo {
namespace {

constexpr int SitesColumn = 5; // the sites start after the number's five columns

/// A component of a triple: Coef times the coordinate Var (0 for none) plus Const.
struct SiteTerm {
    int Coef = 0;
    QChar Var;
    double Const = 0;
};

using SiteTerms = std::array<SiteTerm, 3>;

SiteTerm ParseTerm(QStringView text)
{
    SiteTerm term;
    qsizetype at = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'x' || text[i] == u'y' || text[i] == u'z') {
            at = i;
            break;
        }
    if (at < 0) {
        term.Const = ParseFraction(text);
        return term;
    }
    term.Var = text[at];
    const QStringView head = text.left(at);
    term.Coef = head.isEmpty() ? 1 : head == u"-" ? -1 : int(Val(head));
    const QStringView tail = text.mid(at + 1);
    if (!tail.isEmpty())
        term.Const = ParseFraction(tail.mid(tail.front() == u'+' ? 1 : 0));
    return term;
}

std::optional<SiteTerms> ParseTriple(const QString& triple)
{
    if (!triple.startsWith(u'(') || !triple.endsWith(u')'))
        return std::nullopt;
    const QStringList parts = triple.mid(1, triple.size() - 2).split(u',');
    if (parts.size() != 3)
        return std::nullopt;
    SiteTerms terms;
    for (int i = 0; i < 3; ++i)
        terms.at(size_t(i)) = ParseTerm(parts[i].trimmed());
    return terms;
}

double Wrapped(double v)
{
    v -= std::floor(v);
    return v > 0.99999 ? 0 : v;
}

QString TermText(const SiteTerm& term)
{
    if (term.Var.isNull())
        return CoordText(float(Wrapped(term.Const)), true);
    QString text = term.Coef == 1    ? QString()
                   : term.Coef == -1 ? QStringLiteral("-")
                                     : QString::number(term.Coef) + "*";
    text += term.Var;
    const double k = Wrapped(term.Const);
    if (k != 0)
        text += u'+' + CoordText(float(k), true);
    return text;
}

QString TripleText(const SiteTerms& terms)
{
    return u'(' + TermText(terms[0]) + u',' + TermText(terms[1]) + u',' + TermText(terms[2]) + u')';
}

QChar AxisLetter(int axis)
{
    return QChar(u'x' + axis);
}

/// The terms moved by `shift`; each free coordinate is taken from where it first stands, so that the component that
/// defines it stays as it was written ("x" stays "x", and "-x" elsewhere follows it).
SiteTerms Shifted(SiteTerms terms, const FracXyz& shift)
{
    for (const QChar var : {QChar(u'x'), QChar(u'y'), QChar(u'z')}) {
        double moved = 0; // the parameter's own move
        bool found = false;
        for (int i = 0; i < 3; ++i) {
            SiteTerm& t = terms.at(size_t(i));
            if (t.Var != var)
                continue;
            if (!found) {
                found = true;
                moved = shift.at(size_t(i)) / t.Coef;
                continue;
            }
            t.Const += shift.at(size_t(i)) - t.Coef * moved;
        }
    }
    for (int i = 0; i < 3; ++i)
        if (terms.at(size_t(i)).Var.isNull())
            terms.at(size_t(i)).Const += shift.at(size_t(i));
    return terms;
}

/// The order of the components of a triple in axis setting 1 to 5: position i of the new triple takes component
/// Order[i] of the old one.
std::array<int, 3> PermutationOf(int axisSetting)
{
    switch (axisSetting) {
    case 1:
        return {2, 0, 1};
    case 2:
        return {1, 2, 0};
    case 3:
        return {0, 2, 1};
    case 4:
        return {1, 0, 2};
    case 5:
        return {2, 1, 0};
    default:
        return {0, 1, 2};
    }
}

int InverseSetting(int axisSetting)
{
    return axisSetting == 1 ? 2 : axisSetting == 2 ? 1 : axisSetting;
}

int LeadingNumber(const QString& line)
{
    qsizetype end = 0;
    while (end < line.size() && line[end].isDigit())
        ++end;
    return line.left(end).toInt();
}

/// A point that lies on no special position of any group.
constexpr FracXyz GeneralPoint{0.1234F, 0.2718F, 0.3871F};

bool SiteFits(const SymmetryOps& ops, const WyckoffSite& site)
{
    const FracXyz p = PutOnSite(site.Triple, GeneralPoint);
    return CountEquivPositions(ops, p) == site.Multiplicity.toInt();
}

bool AllFit(const SymmetryOps& ops, const std::vector<WyckoffSite>& sites)
{
    return !sites.empty() && std::ranges::all_of(sites, [&ops](const WyckoffSite& s) { return SiteFits(ops, s); });
}

template <typename F>
std::vector<WyckoffSite> Rewritten(std::vector<WyckoffSite> sites, F rewrite)
{
    for (WyckoffSite& site : sites)
        site.Triple = rewrite(site.Triple);
    return sites;
}

} // namespace

std::vector<WyckoffSite> ParseSiteLine(const QString& line)
{
    std::vector<WyckoffSite> sites;
    const QStringList tokens = line.mid(SitesColumn).trimmed().split(u' ', Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        const qsizetype open = token.indexOf(u'(');
        if (open < 2)
            break;
        sites.push_back({token.left(open - 1), token[open - 1], token.mid(open)});
    }
    return sites;
}

QString SiteLineOf(const QStringList& lines, int number, const QString& symbol)
{
    QString plain;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (LeadingNumber(line) != number)
            continue;
        const qsizetype open = line.indexOf(u'[');
        if (open < 0) {
            if (plain.isEmpty())
                plain = line;
            continue;
        }
        const qsizetype close = line.indexOf(u']', open);
        if (close > open && line.mid(open + 1, close - open - 1).trimmed() == symbol)
            return line;
    }
    return plain;
}

QString PermuteSiteTriple(const QString& triple, int axisSetting)
{
    const std::optional<SiteTerms> terms = ParseTriple(triple);
    if (!terms || axisSetting < 1 || axisSetting > 5)
        return triple;
    const auto parts = triple.mid(1, triple.size() - 2).split(u',');
    if (parts[0] == parts[1] && parts[1] == parts[2])
        return triple;
    const std::array<int, 3> order = PermutationOf(axisSetting);
    SiteTerms permuted;
    for (int i = 0; i < 3; ++i) {
        permuted.at(size_t(i)) = terms->at(size_t(order.at(size_t(i))));
        // The old axis letter of the component becomes the letter of its new place, in every component.
    }
    for (int i = 0; i < 3; ++i) {
        const QChar old = AxisLetter(order.at(size_t(i)));
        for (SiteTerm& t : permuted)
            if (t.Var == old)
                t.Var = QChar(u'X' + i); // marked as renamed until all are done
    }
    for (SiteTerm& t : permuted)
        if (!t.Var.isNull())
            t.Var = t.Var.toLower();
    return TripleText(permuted);
}

std::vector<WyckoffSite> GroupSites(const QStringList& lines, const SymmetryOps& ops)
{
    if (!SpaceGroupTable.Has(ops.Entry))
        return {};
    const SpaceGroupRec& group = SpaceGroupTable[ops.Entry];
    // A rhombohedral group has its own line for rhombohedral axes; its plain line has hexagonal ones.
    const QString key =
        group.CrystalSystem == CrystalSystem::Rhombohedral ? group.Symbol + QStringLiteral(":R") : group.Symbol;
    const std::vector<WyckoffSite> listed = ParseSiteLine(SiteLineOf(lines, group.GroupNumber, key));
    if (listed.empty())
        return {};
    // The file lists the standard axes and, of groups with two origins, the second one.
    // The entry's own permutation first; the unique axis c or a of a monoclinic setting comes from b by an
    // exchange of two axes.
    std::vector<int> settings;
    for (const int setting : {ops.AxisSetting, InverseSetting(ops.AxisSetting), 3, 4, 5, 1, 2})
        if (setting != 0 && std::ranges::find(settings, setting) == settings.end())
            settings.push_back(setting);
    std::vector<std::vector<WyckoffSite>> axes{listed};
    for (const int setting : settings)
        axes.push_back(Rewritten(listed, [setting](const QString& t) { return PermuteSiteTriple(t, setting); }));
    FracXyz shift = OriginShift(group.GroupNumber);
    SwapXYZ(-group.AxisSetting, shift);
    for (const std::vector<WyckoffSite>& sites : axes) {
        if (AllFit(ops, sites))
            return sites;
        if (shift == FracXyz{0, 0, 0})
            continue;
        for (const float sign : {1.0F, -1.0F}) {
            const FracXyz s{sign * shift[0], sign * shift[1], sign * shift[2]};
            std::vector<WyckoffSite> moved = Rewritten(sites, [&s](const QString& t) {
                const std::optional<SiteTerms> terms = ParseTriple(t);
                return terms ? TripleText(Shifted(*terms, s)) : t;
            });
            if (AllFit(ops, moved))
                return moved;
        }
    }
    return {};
}

QStringList SiteCaptions(const std::vector<WyckoffSite>& sites)
{
    QStringList captions;
    if (sites.empty())
        return captions;
    const qsizetype first = sites.front().Multiplicity.size();
    for (size_t i = 0; i < sites.size(); ++i) {
        const WyckoffSite& site = sites[i];
        QString head = site.Multiplicity;
        if (i > 0) {
            // Two blanks for each digit fewer than the first, so that the letters line up.
            const qsizetype own = site.Multiplicity.size();
            head = head.leftJustified(own + 2 * (first - own), u' ');
        }
        if (site.Letter == u'i' || site.Letter == u'j' || site.Letter == u'l')
            head += u' ';
        captions << head + u'&' + site.Letter + "  " + site.Triple;
    }
    return captions;
}

FracXyz PutOnSite(const QString& triple, const FracXyz& xyz)
{
    QStringList parts = triple.mid(1, triple.size() - 2).split(u',');
    if (parts.size() != 3)
        return xyz;
    for (QString& part : parts)
        part = part.trimmed();
    // A component in another axis: its leading factor (or the sign) times that axis's value, plus a fraction.
    const auto follow = [](const QString& e, float v) {
        double m = Val(e);
        if (m == 0)
            m = e.startsWith(u'-') ? -1 : 1;
        float result = float(m * v);
        if (const qsizetype slash = e.indexOf(u'/'); slash > 0)
            result += ParseFraction(QStringView(e).mid(slash - 1));
        return result;
    };
    FracXyz p = xyz;
    float vx = p[0];
    if (parts[0] == u"-x")
        vx = -p[0];
    else if (parts[0] != u"x")
        p[0] = vx = ParseFraction(parts[0]);
    if (parts[1] != u"y")
        p[1] = parts[1].contains(u'x') ? follow(parts[1], vx) : ParseFraction(parts[1]);
    if (parts[2] != u"z")
        p[2] = parts[2].contains(u'y')   ? follow(parts[2], p[1])
               : parts[2].contains(u'x') ? follow(parts[2], vx)
                                         : ParseFraction(parts[2]);
    return p;
}

bool PutAtomOnSite(Structure& structure, const SymmetryOps& ops, int row, const QString& triple)
{
    if (!structure.Atoms.Has(row))
        return false;
    AtomRec& atom = structure.Atoms[row];
    const FracXyz p = PutOnSite(triple, atom.Xyz);
    if (p == atom.Xyz)
        return false;
    atom.Xyz = p;
    UpdateMultiplicity(structure, ops, row);
    return true;
}

} // namespace kelo
