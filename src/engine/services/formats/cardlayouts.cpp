/*
 * Describes the stored layout of card and overlay records, with one sequence of calls for both
 * reading and writing. The order and width of the fields are therefore the format itself: a change
 * here makes data stored earlier unreadable. Both records start with XferIdentity and end with
 * their lines.
 */
#include "engine/services/formats/cardlayouts.h"

#include "engine/model/cardcodec.h"
#include "engine/services/formats/checks.h"
#include "platform/codec.h"

namespace kelo {
namespace {

void XferLines(Codec& c, std::vector<LineRec>& lines)
{
    c.Counted<std::int32_t>(lines, [&](LineRec& line) {
        c.F32(line.D, line.TwoTheta).I32(line.Intensity, line.AltIntensity).I16(line.H, line.K, line.L).I32(line.Tag);
        // A line whose spacing or angle is infinite or not a number fails the transfer.
        Require(c, Finite(line.D, line.TwoTheta));
    });
}

template <class Card>
void XferIdentity(Codec& c, Card& card)
{
    c.I32(card.Id.Set, card.Id.Number, card.Id.Flags, card.MineralGroup)
        .Utf8(card.Db)
        .Utf8(card.Name)
        .Utf8(card.Formula);
}

} // namespace

void XferCardRec(Codec& c, CardEntry& card)
{
    XferIdentity(c, card);
    c.Record(card.Summary, card.Chemistry);
    c.I32(card.LineCount, card.MaxIntensity, card.Fom, card.HitFrequency, card.Group, card.CrystalSize, card.ListColor);
    c.F32(card.Shift2T, card.IScale, card.DRatio).Bits16(card.Mark, card.Checked, card.CheckedByUser, card.HklShown);
    XferLines(c, card.Lines);
}

void XferOverlayRec(Codec& c, OverlayRec& o)
{
    XferIdentity(c, o);
    c.Utf8(o.FileName).Utf8(o.Folder).Bits16(o.IsCard, o.HasHKL, o.IntStd);
    c.I32(o.ScaleBase, o.System, o.Shown, o.LabelBits, o.Color, o.Tag, o.CrystalSize, o.FitLines, o.MarchHKL);
    c.F32(o.Shift2T, o.IScale, o.DRatio, o.CellEdge, o.AxialRatio2, o.AxialRatioChange);
    c.F32(o.MarchCoef, o.RIR, o.WtPct, o.WtVar, o.Density, o.MAC);
    // WtComputed is not stored itself, so this must follow the transfer of WtVar.
    if (c.Reading())
        o.WtComputed = o.WtVar > 0; // a weight fraction that was typed is stored without a variance
    XferLines(c, o.Lines);
    // Cubic and Absent serve as the upper limits, so an enumerator added after either needs a new
    // limit here.
    Require(c, UpTo(o.System, CardSystem::Cubic) && UpTo(o.Tag, AmountTag::Absent) &&
                   Finite(o.Shift2T, o.IScale, o.DRatio));
}

} // namespace kelo
