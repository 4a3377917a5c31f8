#include "engine/structures/cellrules.h"

#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

namespace kelo {

namespace {

using enum CrystalSystem;

constexpr int EdgeDecimals = 5;
constexpr int AngleDecimals = 4;

CellField FreeEdge(float length)
{
    return {FormatNum(length, EdgeDecimals), true};
}

CellField FreeAngle(float angle)
{
    return {FormatNum(angle, AngleDecimals), true};
}

CellField Fixed(const CellField& shown)
{
    return {shown.Text, false};
}

const CellField RightAngle{"90.0"};

CellFields HexagonalFields(const CellRec& cell)
{
    const CellField a = FreeEdge(cell.Lengths[0]);
    return {{a, Fixed(a), FreeEdge(cell.Lengths[2])}, {RightAngle, RightAngle, {"120.0"}}};
}

CellFields OrthorhombicFields(const CellRec& cell)
{
    const auto [a, b, c] = cell.Lengths;
    return {{FreeEdge(a), FreeEdge(b), FreeEdge(c)}, {RightAngle, RightAngle, RightAngle}};
}

CellFields RhombohedralFields(int entry, const CellRec& cell)
{
    if (SpaceGroupTable.Has(entry) && SpaceGroupTable[entry].EntryCode < 0)
        return HexagonalFields(cell);
    const CellField a = FreeEdge(cell.Lengths[0]);
    const CellField alpha = FreeAngle(cell.Angles[0]);
    return {{a, Fixed(a), Fixed(a)}, {alpha, Fixed(alpha), Fixed(alpha)}};
}

CellFields MonoclinicFields(int entry, const CellRec& cell)
{
    const LaueClass laue = SpaceGroupTable.Has(entry) ? SpaceGroupTable[entry].LaueCode : LaueClass::MonoclinicB;
    const int uniqueAxis = laue == LaueClass::MonoclinicA ? 0 : laue == LaueClass::MonoclinicC ? 2 : 1;
    CellFields fields = OrthorhombicFields(cell);
    fields.Angles[uniqueAxis] = FreeAngle(cell.Angles[uniqueAxis]);
    return fields;
}

} // namespace

QStringList FillSystemList(bool withUnknown)
{
    QStringList names{Str::Cubic,        Str::Rhombohedral, Str::Hexagonal, Str::Tetragonal,
                      Str::Orthorhombic, Str::Monoclinic,   Str::Triclinic};
    if (withUnknown)
        names << Str::Unknown;
    return names;
}

QStringList ChoiceTexts(const std::vector<CellChoice>& choices)
{
    QStringList texts;
    for (const CellChoice& choice : choices)
        texts << choice.Text;
    return texts;
}

std::vector<CellChoice> FillCentringList(CrystalSystem system)
{
    const bool lowSymmetry = system >= Orthorhombic;
    std::vector<CellChoice> choices{{Str::Primitive, 1}};
    if (lowSymmetry)
        choices.insert(choices.end(), {{Str::ACenter, 2}, {Str::BCenter, 3}, {Str::CCenter, 4}});
    if (lowSymmetry || system == Cubic || system == Tetragonal)
        choices.push_back({Str::ICenter, 5});
    if (lowSymmetry || system == Cubic)
        choices.push_back({Str::FCenter, 6});
    return choices;
}

std::vector<CellChoice> LoadSGList(CrystalSystem system)
{
    ReadSGTable();
    if (SpaceGroupTable.Empty())
        return {{ResTextSub(Str::MissingFile, "KELO6.SGC")}};
    std::vector<CellChoice> choices{{Str::Unknown}};
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry)
        if (SpaceGroupTable[entry].CrystalSystem == system)
            choices.push_back({SpaceGroupName(true, entry), entry});
    return choices;
}

int ShowCellSystem(const CellRec& cell)
{
    const std::vector<CellChoice> choices = LoadSGList(cell.CrystalSystem);
    const auto found = std::ranges::find(choices, cell.SpaceGroup, &CellChoice::Code);
    return found == choices.end() ? 0 : int(found - choices.begin());
}

int PickSpaceGroup(CrystalSystem system, int entry)
{
    const QChar lattice = SpaceGroupName(false, entry).front();
    const std::vector<CellChoice> choices = FillCentringList(system);
    const auto found = std::ranges::find_if(choices, [&](const CellChoice& c) { return c.Text.startsWith(lattice); });
    return found == choices.end() ? 0 : int(found - choices.begin());
}

CellFields CellFieldsFor(CrystalSystem system, int entry, const CellRec& cell)
{
    CellFields fields = OrthorhombicFields(cell);
    switch (system) {
    case Cubic:
        fields.Edges[2] = Fixed(fields.Edges[0]);
        [[fallthrough]];
    case Tetragonal:
        fields.Edges[1] = Fixed(fields.Edges[0]);
        return fields;
    case Orthorhombic:
        return fields;
    case Rhombohedral:
        return RhombohedralFields(entry, cell);
    case Hexagonal:
        return HexagonalFields(cell);
    case Monoclinic:
        return MonoclinicFields(entry, cell);
    default:
        std::ranges::transform(cell.Angles, fields.Angles.begin(), FreeAngle);
        return fields;
    }
}

void ApplyCellSystem(CrystalSystem system, int entry, CellRec& cell)
{
    const CellFields shown = CellFieldsFor(system, entry, cell);
    // A fixed edge is always a; a fixed angle is a right or hexagonal angle, or alpha in rhombohedral axes.
    for (std::size_t axis = 1; axis < 3; ++axis)
        if (!shown.Edges[axis].Enabled)
            cell.Lengths[axis] = cell.Lengths[0];
    const CellField& alpha = shown.Angles[0];
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const CellField& angle = shown.Angles[axis];
        if (angle.Enabled)
            continue;
        const bool followsAlpha = axis > 0 && alpha.Enabled && angle.Text == alpha.Text;
        cell.Angles[axis] = followsAlpha ? cell.Angles[0] : float(Val(angle.Text));
    }
}

void CheckCellABC(CrystalSystem system, int index, CellFields& fields, CellRec& cell)
{
    const auto set = [&](int axis, float length) {
        cell.Lengths.at(axis) = length;
        fields.Edges[axis].Text = FormatNum(length, EdgeDecimals);
    };
    const double typed = Val(fields.Edges.at(index).Text);
    set(index, typed > 1 && typed <= 999 ? float(typed) : cell.Lengths[index]);

    if (system == Cubic || system == Rhombohedral || (index == 0 && (system == Hexagonal || system == Tetragonal)))
        set(1, cell.Lengths[0]);
    if (system == Cubic || (system == Rhombohedral && !fields.Edges[2].Enabled))
        set(2, cell.Lengths[0]);
}

void CheckCellAngles(CrystalSystem system, int index, CellFields& fields, CellRec& cell)
{
    const auto set = [&](int axis, float angle) {
        cell.Angles.at(axis) = angle;
        fields.Angles[axis].Text = FormatNum(angle, AngleDecimals);
    };
    const double typed = Val(fields.Angles.at(index).Text);
    set(index, typed >= 5 && typed <= 170 ? float(typed) : cell.Angles[index]);

    if (system == Rhombohedral) {
        set(1, cell.Angles[0]);
        set(2, cell.Angles[0]);
    }
}

} // namespace kelo
