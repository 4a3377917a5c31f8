#pragma once

// The texts that say what a page shows: the labels of the scans, the legend of the reference overlays and the note.

#include "engine/graphics/page/graphpage.h"

namespace kelo {

/// What the label of a scan holds, by the print set-up. The file's name is there when nothing else is.
struct ScanLabelItems {
    bool Title = PrintLayout.AnnotateFlags[PrintItem::ScanID];
    bool ScanData = PrintLayout.AnnotateFlags[PrintItem::ScanRange];
    bool FileName = PrintLayout.AnnotateFlags[PrintItem::FileName];
    bool Number = PrintLayout.AnnotateFlags[PrintItem::ScanSerialNumber];
};

QString ScanLabelText(int scan, const ScanLabelItems& items = {});

/// Such as "(1) 46-1045> Quartz - SiO2(Major)", with the parts that are chosen.
QString OverlayLegendText(int overlay);
/// The overlay's legend text within `width` in `font`, with the note of an overlay kept from another pattern, which
/// stays whole where the rest gives way to it.
QString OverlayLegendLine(int overlay, const Font& font, double width);

/// Places the labels of all scans at the top of the graph area, or that of one scan at the top of its panel.
void AddScanLabels(GraphPage& page);
void AddScanLabel(GraphPage& page, int scan, const QRectF& panel);

void AddLegend(GraphPage& page);

/// Where the note box will stand, so that the labels of the marks keep clear of it.
void PlaceNoteBox(GraphPage& page);
void DrawNoteBox(GraphPage& page);

} // namespace kelo
