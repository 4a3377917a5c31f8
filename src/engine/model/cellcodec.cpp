/*
 * Passes the stored fields of a unit cell through a Codec in one fixed sequence.
 */
#include "engine/model/cellcodec.h"

#include "platform/codec.h"

namespace kelo {

void XferCellRec(Codec& c, CellRec& cell)
{
    // The order of these calls and their widths are the stored layout: moving, adding or dropping
    // a field shifts those after it, and cells already stored would be misread.
    c.I16(cell.CellValid, cell.AutoGraft, cell.SGCount, cell.MaxLines, cell.LineCount, cell.CrystalSystem);
    c.I16(cell.Centring, cell.AxisSetting, cell.LaueCode, cell.SpaceGroup, cell.MergeLines, cell.RefineZero);
    c.I16(cell.RefineDisplacement, cell.Weighting, cell.MaxCell, cell.Depth, cell.FomCutoff, cell.Unmatched);
    c.I16(cell.Unindexed, cell.SystemOn, cell.ReflConditions);
    c.I32(cell.Fom, cell.FN);
    c.F32(cell.ZeroOffset, cell.Displacement, cell.TwoThetaLo, cell.TwoThetaHi, cell.ErrWindow);
    c.F32(cell.Lengths, cell.Angles, cell.RecipCross, cell.RecipSq, cell.Volume, cell.EsdFactor, cell.Esd);
}

} // namespace kelo
