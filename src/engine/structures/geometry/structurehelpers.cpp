/*
 * Derives short values and texts from a structure and checks typed values before they are stored.
 * The functions share no state; the cell text is built from a completed copy of the cell, so the
 * stored constants keep their zeros. The excluded regions lie in a fixed array that the caller
 * owns and that fills from the front, a slot whose two ends are equal being free. Both functions
 * that add regions rely on the used slots standing before the free ones.
 */
#include "engine/structures/geometry/structurehelpers.h"

#include "engine/structures/spacegroups.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QRegularExpression>

#include <cmath>

namespace kelo {

namespace {

constexpr float SmallestCharge = 0.01F;
constexpr float Radian = 0.01745329F;
constexpr float NarrowestRegion = 1;   // degrees
constexpr float WidestViewRegion = 45; // degrees

void AppendTimesNum(float value, QString& text, int decimals)
{
    if (!text.isEmpty())
        text += " x ";
    text += FormatNum(value, decimals);
}

bool IsFree(const ExclRegionRec& r)
{
    return r.From == r.To;
}

} // namespace

CellRec WrittenCell(const CellRec& cell)
{
    CellRec written = cell;
    const float alpha = cell.Angles[0];
    for (std::size_t i = 0; i < 3; ++i) {
        if (written.Lengths[i] == 0 && i > 0)
            written.Lengths[i] = cell.Lengths[0];
        float& angle = written.Angles[i];
        // Nothing is filled while the first angle is 0. With a first angle of 60 a rhombohedral
        // cell becomes 60, 60, 60; a hexagonal one with 90 becomes 90, 90, 120.
        if (angle == 0 && alpha > 0) {
            if (i > 0 && cell.CrystalSystem == CrystalSystem::Rhombohedral)
                angle = alpha;
            else if (i == 2 && cell.CrystalSystem == CrystalSystem::Hexagonal)
                angle = 120;
            if (angle == 0)
                angle = 90;
        }
    }
    return written;
}

QString CellLineText(const CellRec& cell)
{
    QString edges;
    QString angles;
    const CellRec written = WrittenCell(cell);
    for (std::size_t i = 0; i < 3; ++i) {
        AppendTimesNum(written.Lengths[i], edges, 5);
        AppendTimesNum(written.Angles[i], angles, 3);
    }
    return "CELL: " + edges + SpInAngles(angles);
}

float NetCharge(const Structure& structure)
{
    double sum = 0;
    for (const AtomRec& atom : structure.Atoms)
        if (atom.Multiplicity > 0 && !atom.Excluded && atom.Charge != 0)
            sum += double(atom.Charge) * atom.Occupancy * atom.Multiplicity;
    return std::abs(sum) < SmallestCharge ? 0 : float(sum);
}

float CellVolumeEsd(const CellRec& cell)
{
    const auto [a, b, c] = cell.Lengths;
    const float sa = cell.Esd[0];
    const float sb = cell.Esd[1];
    const float sc = cell.Esd[2];
    const auto cosine = [&cell](int i) { return std::cos((cell.Angles[i] == 0 ? 90 : cell.Angles[i]) * Radian); };
    const float ca = cosine(0);
    const float cb = cosine(1);
    const float cg = cosine(2);
    // Rounding can take this slightly below 0 for a nearly flat cell, and the square root would
    // then be NaN.
    const float g = std::max(0.0F, 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    // The volume is abc times the root of g, so each edge adds its ESD times the product of the
    // other two edges, in quadrature.
    return std::sqrt((sa * sa * b * b * c * c + sb * sb * a * a * c * c + sc * sc * a * a * b * b) * g);
}

int LaueSortCode(int entry)
{
    if (!SpaceGroupTable.Has(entry))
        return 0;
    const int code = int(SpaceGroupTable[entry].LaueCode);
    // Codes 13 to 16 trade places: 16 moves up to 1, while 13, 14 and 15 become 14, 15 and 13.
    // Code 1 gives way to 16 by becoming 0, which an entry outside the table gets too.
    switch (code) {
    case 1:
        return 0;
    case 16:
        return 1;
    case 13:
        return 14;
    case 14:
        return 15;
    case 15:
        return 13;
    default:
        return code;
    }
}

float IntensityScaleOf(const QString& typed)
{
    const std::optional<double> value = ParseNumber(typed.trimmed());
    return value && *value >= 1 && *value <= 10000 ? float(*value) : 0;
}

bool AddExcludedRegions(const QString& typed, float first, float last,
                        std::array<ExclRegionRec, ExclRegionCount>& regions)
{
    static const QRegularExpression separators("[\\t ,|]+");
    const QStringList items = typed.split(separators, Qt::SkipEmptyParts);
    std::size_t k = 0;
    while (k < regions.size() && !IsFree(regions[k]))
        ++k;
    bool added = false;
    // A last value without a partner is left out, and pairs beyond the free slots are dropped.
    for (qsizetype i = 0; i + 1 < items.size() && k < regions.size(); i += 2) {
        const float a = float(ParseNumber(items[i]).value_or(0));
        const float b = float(ParseNumber(items[i + 1]).value_or(0));
        // The pair 20 and 20.5 is skipped because 21 > 20.5, while 20 and 21 is just wide enough.
        if (a + NarrowestRegion > b || a < first || b > last)
            continue;
        // Looks only at the filled slots, which include those added earlier in this call.
        const bool inside = std::any_of(regions.begin(), regions.begin() + std::ptrdiff_t(k),
                                        [&](const ExclRegionRec& r) { return r.From <= a && b <= r.To; });
        if (inside)
            continue;
        regions[k++] = {a, b};
        added = true;
    }
    return added;
}

bool ExcludeViewRange(float from, float to, float first, float last,
                      std::array<ExclRegionRec, ExclRegionCount>& regions)
{
    // Written as a negation so that a NaN limit is refused too.
    if (!(to - from < WidestViewRegion) || from < first || to > last)
        return false;
    for (ExclRegionRec& r : regions) {
        if (IsFree(r)) {
            r = {from, to};
            return true;
        }
        if (r.From <= from && to <= r.To)
            return false;
    }
    return false;
}

} // namespace kelo
