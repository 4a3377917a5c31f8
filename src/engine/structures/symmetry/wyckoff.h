// The Wyckoff positions of a space group, from the program's site file, as the structure's own group has them; and
// putting an atom on one of them.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/symmetry/operators.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kelo {

/// One Wyckoff position: "4", 'c' and "(x,1/4,z)".
struct WyckoffSite {
    QString Multiplicity;
    QChar Letter;
    QString Triple;

    bool operator==(const WyckoffSite&) const = default;
};

/// The sites of a line of the site file: the tokens from column 6 up to the first that is no site.
std::vector<WyckoffSite> ParseSiteLine(const QString& line);

/// The line of a group: the one of its number whose "[symbol]" is the entry's symbol, else the one of its number
/// without brackets; empty when the file has neither. The first line is the file's header.
QString SiteLineOf(const QStringList& lines, int number, const QString& symbol);

/// A triple of the standard orthorhombic axes in axis setting 1 to 5: the components reordered and their first
/// letter renamed to that of their new place. A triple of three equal components stays.
QString PermuteSiteTriple(const QString& triple, int axisSetting);

/// The sites of the entry's group in the entry's own axes and origin: the file's sites, permuted for an orthorhombic
/// setting and moved to the entry's origin where that is the other one, each of which gives its multiplicity with the
/// entry's operators. A rhombohedral group on rhombohedral axes takes the line marked with its symbol and ":R".
/// Empty when the file has no line of the group or its sites do not fit the entry.
std::vector<WyckoffSite> GroupSites(const QStringList& lines, const SymmetryOps& ops);

/// The menu captions, the letters aligned: "4&a  (0,0,0)", "16&e  (x,x,x)".
QStringList SiteCaptions(const std::vector<WyckoffSite>& sites);

/// The coordinates of a point put on a site: a free component keeps the point's value, one in x or y follows the
/// value of that axis ("2x", "-x", "x+1/2"; "-x" in the first place keeps x but makes -x the value that follows), and
/// any other is the fraction written.
FracXyz PutOnSite(const QString& triple, const FracXyz& xyz);

/// Puts atom `row` on the site and renews its multiplicity; false when nothing changed.
bool PutAtomOnSite(Structure& structure, const SymmetryOps& ops, int row, const QString& triple);

} // namespace kelo
