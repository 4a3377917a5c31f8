/*
 * Tells whether the shared card filters ask anything, and switches off the search/match filters
 * that have no criterion.
 */
#include "engine/model/cardfilters.h"

#include "engine/model/globals.h"
#include "engine/model/searchmatch.h"
#include "platform/convert.h"

#include <algorithm>

namespace kelo {

const SettingsData resetCardFilters{ChemFilter, StoichFilter,      RangeFilter, TopLinesOn,  MaskFilter,
                                    ColorMask,  ThermalKindFilter, LitRefOpts,  LitRefAuthor};

bool HasCellCriterion(const RangeFilterRec& filter)
{
    // An Atoms value of 1 counts as no criterion, like 0. SGNumber is compared with 0 and not
    // tested for being positive, as a negative one asks for a symbol prefix.
    return filter.Atoms > 1 || filter.SGNumber != 0 || ClampToInt(filter.Z) != 0 || filter.CellTypes != 0 ||
           filter.Centrings != 0 || filter.VolumeRange.IsSet() ||
           std::ranges::any_of(filter.CellRange, &FilterRange::IsSet);
}

bool HasMiscCriterion(const MaskFilterRec& masks, const FilterRange& iic, const FilterRange& density)
{
    return masks.SubfileFilter != Subfile::None || masks.SourceMask != 0 || masks.ClassMask != 0 || iic.IsSet() ||
           density.IsSet();
}

void KeepFiltersWithCriteria(SMParamsRec& params)
{
    // The and-assignment can only clear a switch: one that is off stays off even where criteria
    // are set.
    params.UseStoichFilter &= StoichFilter.Entered;
    params.UseCellFilter &= HasCellCriterion(RangeFilter);
    params.UseDataFilter &= HasMiscCriterion(MaskFilter, RangeFilter.IIcRange, RangeFilter.DensityRange);
    params.UseColorFilter &= ColorMask != 0;
}

} // namespace kelo
