/*
 * Turns typed filter values into the form that the retrieval criteria hold, and back into text for
 * display. The space group, cell and miscellaneous functions work on the records passed to them,
 * while the top-line functions change the global RangeFilter directly. Top lines are kept as whole
 * hundredths in RangeFilter.LineUnit, with 0 for an open end, so the unit and the numbers have to
 * change together. The Settle functions tidy a filter once it is entered and then report whether
 * it still asks for anything.
 */
#include "engine/refdb/retrieval/filterentry.h"

#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"
#include "engine/structures/spacegroups.h"
#include "platform/convert.h"
#include "platform/encoding.h"
#include "platform/numberparse.h"

namespace kelo {
namespace {

constexpr int LastSpaceGroup = 230;
constexpr double LargestD = 320; // angstrom

/// The number of the first group whose symbol begins so; 0 when there is none, or that is not a standard setting.
int StandardGroupOf(const QString& symbol)
{
    ReadSGTable();
    const auto begins = [&](const SpaceGroupRec& group) { return group.Symbol.startsWith(symbol); };
    const auto found = std::ranges::find_if(SpaceGroupTable, begins);
    return found != SpaceGroupTable.end() && found->AxisSetting == 0 ? found->GroupNumber : 0;
}

// Gathers every centring that at least one chosen system allows. With bits 1 and 3 set, monoclinic
// adds Base and tetragonal adds Body to Primitive.
int CentringsOfSystems(int cellTypes)
{
    using namespace CentringBit;
    // By CardSystem, from triclinic on; each may also be primitive.
    constexpr std::array<int, 7> Centred{0, Base, Base | Body | Face, Body, 0, 0, Body | Face};
    int centrings = Primitive;
    for (int system = 0; system < CountOf(Centred); ++system)
        if (cellTypes >> system & 1)
            centrings |= Centred[system];
    return centrings;
}

void OrderEnds(FilterRange& range)
{
    if (range.Low > range.High)
        std::swap(range.Low, range.High);
}

/// A d-spacing in hundredths of RangeFilter.LineUnit.
int TopLineOf(double d)
{
    // For an angle this is Bragg's law, sin(theta) = (lambda / 2) / d. The unit is read from
    // RangeFilter, so it must already be the one wanted for the result.
    return ToInt(100 * (RangeFilter.LineUnit == TopLineUnit::DSpacing ? d : SinToTwoTheta(HalfLambda() / d)));
}

} // namespace

QString SpaceGroupFilterText(const RangeFilterRec& filter)
{
    if (filter.SGNumber > 0)
        return QString::number(filter.SGNumber);
    // The symbol is padded with blanks and has no terminator, so its full length is passed and the
    // blanks are trimmed. A first character of 0 means no symbol.
    return filter.SGSymbol[0] == 0 ? QString() : FromAnsi({filter.SGSymbol.data(), CountOf(filter.SGSymbol)}).trimmed();
}

bool SetSpaceGroupFilter(RangeFilterRec& filter, const QString& typed)
{
    const QString text = typed.trimmed();
    // 230 is accepted; 231 is refused before the filter is touched.
    const int number = ClampToInt(Val(text));
    if (number < 0 || number > LastSpaceGroup)
        return false;

    filter.SGNumber = number;
    filter.SGSymbol = {};
    // Empty text and a plain 0 stop here, which leaves both number and symbol cleared.
    if (number == 0 && text > u"0") {
        QString symbol = text.left(CountOf(filter.SGSymbol));
        symbol[0] = symbol[0].toUpper();
        std::ranges::copy(ToAnsi(symbol).leftJustified(CountOf(filter.SGSymbol), ' ', true), filter.SGSymbol.begin());
        const int group = StandardGroupOf(symbol);
        // A symbol without a standard group stores its length as a negative number: three
        // characters give -3. SpaceGroupFilterText then shows the symbol, and otherwise the group
        // number.
        filter.SGNumber = group > 0 ? group : -CountOf(symbol);
    }
    return true;
}

void ClearCellFilter(RangeFilterRec& filter)
{
    // Members not named here return to their defaults. LineUnit and TopLines are kept as a pair,
    // since the lines mean nothing without their unit.
    filter = {.IIcRange = filter.IIcRange,
              .DensityRange = filter.DensityRange,
              .LineUnit = filter.LineUnit,
              .TopLines = filter.TopLines};
}

bool SettleCellFilter(RangeFilterRec& filter)
{
    filter.Z = std::abs(filter.Z);
    OrderEnds(filter.VolumeRange);
    std::ranges::for_each(filter.CellRange, OrderEnds);
    // With no system chosen, the centrings stay as they were set.
    if (filter.CellTypes != 0)
        filter.Centrings &= CentringsOfSystems(filter.CellTypes);
    return HasCellCriterion(filter);
}

bool SettleMiscFilter(const MaskFilterRec& masks, FilterRange& iic, FilterRange& density)
{
    OrderEnds(iic);
    OrderEnds(density);
    return HasMiscCriterion(masks, iic, density);
}

void SetTopLine(int end, double value)
{
    constexpr double LowestAngle = 1, HighestAngle = 150, SmallestD = 1;
    const bool isAngle = RangeFilter.LineUnit == TopLineUnit::TwoTheta;
    const double d = isAngle ? TwoThetaToD(std::clamp(value, LowestAngle, HighestAngle)) : value;
    // Both units are limited through d. In d-spacings, 0.5 is held to 1 and stored as 100, and 500
    // is held to 320 and stored as 32000. An entered 0 bypasses the limits, which would otherwise
    // turn an open end into a real one.
    RangeFilter.TopLines.at(end) = value == 0 ? 0 : TopLineOf(std::clamp(d, SmallestD, LargestD));
}

void SetTopLineUnit(TopLineUnit unit)
{
    constexpr double SmallestD = 1.14;
    // The new unit is set before the loop because TopLineOf converts into whatever
    // RangeFilter.LineUnit holds. If the unit is unchanged, the ends are not converted a second
    // time.
    if (std::exchange(RangeFilter.LineUnit, unit) == unit)
        return;
    for (int& end : RangeFilter.TopLines) {
        const double value = end / 100.0;
        if (end != 0)
            end =
                TopLineOf(std::clamp(unit == TopLineUnit::TwoTheta ? value : TwoThetaToD(value), SmallestD, LargestD));
    }
}

bool HasTopLineWindow()
{
    const auto& ends = RangeFilter.TopLines;
    // The ends form three pairs. A pair with equal ends, such as 0 and 0, sets no window.
    return ends[0] != ends[1] || ends[2] != ends[3] || ends[4] != ends[5];
}

} // namespace kelo
