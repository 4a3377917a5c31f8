// Groups as lists of all their operators: from the table, from a file's operator texts, and the table entry that a
// file's operators are.
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kelo {

using Point = std::array<float, 3>;

/// x' = Rows x + Shift, in fractions of the cell.
struct SymOperator {
    std::array<std::array<int, 3>, 3> Rows{};
    std::array<double, 3> Shift{};
};

/// All operators of a group of the space-group table: the stored ones, their inverses where the group is centric, and
/// each with every centring translation. They act on the standard axes of the entry's setting. Throws Error.
std::vector<SymOperator> GroupOperators(int entry);

/// The distinct positions of a point in the cell, in its own axes, of a group on the standard axes reached by
/// `axisSetting` (SwapXYZ). Positions count as one when they differ by less than 0.0005 in each coordinate, modulo 1.
/// For the operators of a file; those of the table's groups are counted by CountEquivPositions.
std::vector<Point> EquivalentPositions(const std::vector<SymOperator>& group, int axisSetting, Point xyz);

/// Whether one of the positions is the point, as EquivalentPositions tells them apart.
bool HoldsPosition(const std::vector<Point>& positions, const Point& xyz);

/// The number of EquivalentPositions.
int SiteMultiplicity(const std::vector<SymOperator>& group, int axisSetting, Point xyz);

/// An operator such as "-x+1/2,y,z+1/3", "x-y,x,z" or "'1/2+X, -Y, Z'", in either case and perhaps in quotes, its
/// components as ParseSymOpComponent reads them; a translation may also be a decimal that is a fraction of twelve or
/// eight ("x+0.5", "0.3333-y") or hold whole cells ("x+1"). None when the text is not one.
std::optional<SymOperator> ParseSymOperator(QStringView text);

/// The entry of the space-group table whose operators are those given, in the entry's own axes; 0 when none is. Of
/// entries with the same operators (the cubic groups under their symbols before and after 1983, or two settings such
/// as Ccca and Cccb of origin 1) the one whose symbol is `symbol`, else the first, of today's symbol.
int EntryOfOperators(const std::vector<SymOperator>& operators, const QString& symbol = {});

/// An entry on its standard axes, and the shift of the origin by which the operators are its own: they are those of
/// the entry moved by `Shift`, whose coordinates are the given ones minus `Shift`.
struct ShiftedEntry {
    int Entry = 0;
    Point Shift{};
};

/// The entry whose operators, in the axes of its setting, the given ones are after a shift of the origin by a multiple
/// of 1/24; none without one.
std::optional<ShiftedEntry> EntryOfShiftedOperators(const std::vector<SymOperator>& operators);

/// The first entry on standard axes whose rotations are those of the operators, translations and centrings aside:
/// the group nearest to one that the table lacks, such as P-1 for C-1. 0 for none.
int EntryOfRotations(const std::vector<SymOperator>& operators);

/// The first entry in the standard setting that CentringCompletes for the operators: their group, read as that entry
/// with the atoms repeated at the centring translations that it lacks. 0 for none.
int EntryCompletedByCentring(const std::vector<SymOperator>& operators);

/// For centric operators of a group that the table lacks for its centring, at an origin other than the table's (C-1
/// about a centre at 1/8, 1/4, 3/8): the entry that CentringCompletes for them once the origin is moved to a centre of
/// symmetry, and that shift; none where no centre gives one.
std::optional<ShiftedEntry> EntryCompletedByCentringAtCentre(const std::vector<SymOperator>& operators);

/// The operators as they act once the origin is moved by `shift`: on coordinates that are the given ones minus it.
std::vector<SymOperator> OperatorsAtShiftedOrigin(const std::vector<SymOperator>& operators, const Point& shift);

/// Whether the operators are a whole group: none repeats another, and every product of two is one of them,
/// translations taken modulo 1.
bool FormGroup(const std::vector<SymOperator>& operators);

/// For operators that form no group: the entry that shares the most of them and has the fewest others, in the
/// operators' own axes; of equal ones the first, or the one whose symbol is `symbol`. P1 shares at least the identity.
int NearestEntryOfOperators(const std::vector<SymOperator>& operators, const QString& symbol = {});

/// The lattice translations among the operators (those without rotation, such as "1/2+x,1/2+y,z" of a C-centred
/// cell) that the entry's operators lack, each once.
std::vector<Point> TranslationsLacking(const std::vector<SymOperator>& operators, int entry);

/// Whether the entry's positions, each also at those translations, are the positions of the operators: the operators
/// are the entry's group with a centring that the table lacks, and no more.
bool CentringCompletes(const std::vector<SymOperator>& operators, int entry);

} // namespace kelo
