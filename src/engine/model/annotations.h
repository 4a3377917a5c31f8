// What the analyst draws on the printed page. Places are fractions of the page, so they hold on any device.
#pragma once

#include "engine/model/printlayout.h"
#include "platform/list.h"

#include <QString>

namespace kelo {

/// Numbered as the tools that draw them.
enum class ShapeKind {
    Line = 4,
    Arrow,
    Rectangle,
    OpaqueRectangle,
    RoundedRectangle,
    RoundedOpaqueRectangle,
    Ellipse,
    OpaqueEllipse
};

struct ShapeItem {
    float X1 = 0; // the corners, as dragged
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
    bool Marked = false; // moves with the group
    int LineStyle = 0;   // 0 solid to 4 dash-dot-dot
    ShapeKind Kind = ShapeKind::Line;
    ColorRef Color = 0;

    bool operator==(const ShapeItem&) const = default;
};

struct NumberTag {
    int Number = 0; // 1 to 99
    int Radius = 0; // twips, as last drawn
    float X = 0;
    float Y = 0;

    bool operator==(const NumberTag&) const = default;
};

struct TextLabel {
    static constexpr int MaxLength = 80;

    bool Marked = false;
    float X = 0;
    float Y = 0;
    int Width = 0; // twips, as last drawn
    int Height = 0;
    ColorRef Color = 0;
    int Size = 10; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int Charset = 0;
    bool Vertical = false;
    QString FontName;
    QString Text;

    bool operator==(const TextLabel&) const = default;
};

/// In the order of drawing.
struct PageAnnotationsRec {
    NumberedList<ShapeItem> RectangleItems;
    NumberedList<ShapeItem> EllipseItems;
    NumberedList<ShapeItem> LineItems;
    NumberedList<TextLabel> TextLabels;
    NumberedList<NumberTag> NumberTags;
};
inline PageAnnotationsRec PageAnnotations;

/// One strip of the graph, as last drawn. All share the graph area's left edge and width.
struct PagePane {
    int Top = 0; // surface units
    int Height = 0;
    float From = 0; // degrees 2-theta
    float To = 0;
    float CountsLow = 0;
    float CountsHigh = 0;
};
inline NumberedList<PagePane> PlotPanes;

/// The identification labels of one scan.
struct LabelBlock {
    int Left = 0; // twips, as last drawn
    int Top = 0;
    int Width = 0;
    int Height = 0;
    float X = 0; // where it was dragged to
    float Y = 0;
};
inline List<LabelBlock> LabelBlocks; // by scan number

/// A range of a pane whose intensities are magnified in place.
struct VipZoom {
    PageLayoutKind Layout = PageLayoutKind::OnePlot; // in which it was made
    int Pane = 0;
    int Top = 0; // surface units, as last drawn
    int Left = 0;
    int Width = 0;
    float HeightFraction = 0; // of the pane
    float Magnification = 1;
    float From = 0; // degrees 2-theta
    float To = 0;
};
inline NumberedList<VipZoom> VipZooms;

/// A region of a pane shown again in a frame of its own.
struct PipZoom {
    PageLayoutKind Layout = PageLayoutKind::OnePlot;
    int Pane = 0;
    float X = 0; // the frame
    float Y = 0;
    float Width = 0;
    float Height = 0;
    int CountsLow = 0;
    int CountsHigh = 0;
    float From = 0; // degrees 2-theta
    float To = 0;
};
inline NumberedList<PipZoom> PipZooms;

} // namespace kelo
