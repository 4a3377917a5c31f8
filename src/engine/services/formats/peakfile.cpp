#include "engine/services/formats/peakfile.h"

#include "engine/services/formats/checks.h"
#include "platform/codec.h"

namespace kelo {
namespace {

/// The searched scans' marks in the header's spare bytes, which hold 0 where no overlaid scan was searched: a file
/// that knows nothing of them reads as one of scans never searched.
void XferSearchedScans(Codec& c, std::bitset<SearchedScanTags>& searched)
{
    constexpr int bytes = SearchedScanTags / 8;
    QByteArray stored(bytes, '\0');
    for (int bit = 0; bit < SearchedScanTags && !c.Reading(); ++bit)
        if (searched[std::size_t(bit)])
            stored[bit / 8] = char(stored[bit / 8] | (1 << (bit % 8)));
    c.Raw(stored, bytes);
    if (!c.Reading() || stored.size() != bytes)
        return;
    searched.reset();
    for (int bit = 1; bit < SearchedScanTags; ++bit) // the pattern's own, tag 0, is none of them
        searched[std::size_t(bit)] = (stored[bit / 8] >> (bit % 8) & 1) != 0;
}

} // namespace

void XferHeader(Codec& c, PeakHeaderRec& h, int& peakCount, int& paintCount)
{
    c.Pad(2); // the peak under the mouse
    c.I16(h.Filter, h.FilterType).Flag16(h.EraseExisting, h.AreaScaling).I16(h.PeakLocation);
    c.I16(peakCount, paintCount, h.PaintLabels, h.LabelItems, h.LabelFontSize, h.LineMatch);
    c.Flag16(h.Ka2Screen).I16(h.OptionBits).Flag16(h.AutoFilter).I16(h.TickHeight, h.BGAverage);
    c.Flag16(h.ColorPhases, h.ColorRows, h.Scale999);
    c.F32(h.Sigmas, h.Cutoff, h.RangeFrom, h.RangeTo, h.MarkerScale, h.MeanFWHM, h.HeightOffset, h.BGRange);
    c.I32(h.LabelBoxX, h.LabelBoxY, h.LabelBoxWidth, h.LabelBoxHeight).Flag16(h.CompareFWHM);
    XferSearchedScans(c, h.SearchedScans);
    // Not stored: a header read names its peaks by the settings that it gives, not by those of a search of this run.
    if (c.Reading())
        h.ListSearch.reset();

    Require(c, h.Filter >= 0 && h.BGAverage >= 0 && UpTo(h.FilterType, PeakFilterShape::Quartic) &&
                   UpTo(h.PeakLocation, PeakLocator::Parabola) &&
                   Finite(h.Sigmas, h.Cutoff, h.RangeFrom, h.RangeTo, h.MarkerScale, h.HeightOffset, h.BGRange));
}

void Xfer(Codec& c, PeakRec& p)
{
    c.F32(p.TwoTheta, p.TwoThetaESD, p.FWHM, p.FWHMESD).I32(p.Height, p.Area, p.Background, p.MarkerX, p.MarkerY);
    c.F32(p.LineTwoTheta).I16(p.LinePhase, p.LineIntensity, p.H, p.K, p.L, p.Tag);
    Require(c, Finite(p.TwoTheta, p.FWHM) && p.Tag >= 0);
}

void Xfer(Codec& c, PaintRec& p)
{
    c.I16(p.PaintMode).Pad(2).I16(p.CrystalSize, p.PaintStyle);
    c.F32(p.ZoomFrom, p.ZoomTo, p.LeftAngle, p.RightAngle, p.PaintFwhm, p.CentroidAngle, p.LeftCounts, p.RightCounts);
    c.I32(p.PaintArea, p.PaintHeight, p.PaintColor, p.InfoBoxX, p.InfoBoxY);
    Require(c, Finite(p.LeftAngle, p.RightAngle, p.LeftCounts, p.RightCounts) &&
                   UpTo(p.PaintStyle, FillStyle::DiagonalCross));
}

void XferPeaks(Codec& c, PeakHeaderRec& header, NumberedList<PeakRec>& peaks, NumberedList<PaintRec>& paints)
{
    int peakCount = peaks.Count();
    int paintCount = paints.Count();
    XferHeader(c, header, peakCount, paintCount);
    c.Pad(52).Items(peaks, peakCount); // each list begins with an empty record
    c.Pad(60).Items(paints, paintCount);
}

void Xfer(Codec& c, PeakFile& file)
{
    XferPeaks(c.Tag("R5"), file.Header, file.Peaks, file.Paints);
    // Only a list kept from another pattern says so, after all that the file held before: a reader that knows the
    // layout without it reads the rest as it always did.
    if (!c.Reading()) {
        if (!file.KeptFrom.isEmpty())
            c.Utf8(file.KeptFrom);
        return;
    }
    // Other bytes behind the painted areas, such as a longer file written over by a shorter one may leave, are no
    // pattern: only a text that ends the file is.
    const qsizetype at = c.Position();
    if (c.Remaining() >= 4 && c.Read<qint32>() == c.Remaining())
        c.Seek(at).Utf8(file.KeptFrom);
}

} // namespace kelo
