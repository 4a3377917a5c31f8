/*
 * Holds the wording of the 3D view and of its settings dialog, each text as a constant that pairs
 * a number with its words. xplot.cpp and xbox3d.cpp take their titles, captions and tips from here
 * by name. Several names are also defined by the overlay lists' strings.h in the same namespace,
 * so a source file can include only one of the two.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The 3D window
constexpr ResText View3DTitle{4700, "3D Overlays (Drag to Rotate, Ctrl=Resize, Shift=Move, Alt=Perspective, Right-Click=Setup)"};
constexpr ResText ExitTip{40891, "Exit from 3D View"};
constexpr ResText PrintTip{40892, "Print 3D View"};
constexpr ResText PageSaveTip{40893, "Copy to Image File"};
constexpr ResText CopyToClipboard{161, "Copy to Clipboard"};
// xPlot's copy menu ties this entry to the metafile format and the next one to the bitmap, with V
// and B as their access keys.
constexpr ResText CopyVector{163, "Copy &Vector Plot"};
constexpr ResText CopyBitmap{164, "Copy &Bitmap Image"};
constexpr ResText SetupViewTip{40894, "Setup 3D View"};
constexpr ResText SetupFontsTip{40895, "Setup Fonts"};
constexpr ResText SetupPrinterTip{40896, "Setup Printer"};
constexpr ResText ClearTip{40843, "Clear Annotations"};
constexpr ResText CursorOff{40897, "Cursor Off"};
constexpr ResText ArrowCursor{40898, "Draw Arrow Cursor"};
constexpr ResText LineCursor{40899, "Draw Line Cursor"};
constexpr ResText TextCursor{40900, "Text Annotation Cursor"};
constexpr ResText TagCursor{40901, "Number-Tag Cursor"};
constexpr ResText TagSizeTip{40902, "Font Size for Number-Tags"};
constexpr ResText LineStyleTip{40180, "Line Style"};
constexpr ResText VerticalFont{2804, "Vertical Font"};

// Its settings
constexpr ResText AttributesTitle{40903, "3D View Attributes"};
// A doubled & is shown as one, so the heading reads "Projection & Offsets:". A single one would be
// taken for the mark of an access key and vanish. WallsGroup does the same.
constexpr ResText ProjectionGroup{40904, "Projection && Offsets:"};
constexpr ResText Perspective{40905, "Perspective ="};
constexpr ResText RemoveHiddenLines{40906, "Remove Hidden Lines"};
constexpr ResText Offsets{40907, "X,Y-Offsets:"};
constexpr ResText RotationGroup{40908, "Rotation"};
constexpr ResText Scaling{4913, "Scaling"};
constexpr ResText AxisX{40909, "X:"};
constexpr ResText AxisY{40910, "Y:"};
// Besides the rotation and scaling rows, this also labels the box for the axis title among the
// annotations, so new words show up in all three places.
constexpr ResText AxisZ{40911, "Z:"};
constexpr ResText Mono{40912, "Mono"};
// Serves both as the heading of the colouring group and as the caption of the second of its three
// modes.
constexpr ResText Color{40913, "Color"};
constexpr ResText Fade{40397, "Fade"};
constexpr ResText ColorFill{40914, "Color-Fill"};
constexpr ResText ForeColor{40915, "&ForeColor"};
constexpr ResText BackColor{40916, "&BackColor"};
constexpr ResText AxisColor{40917, "&AxisColor"};
constexpr ResText FillColor{40918, "&FillColor"};
constexpr ResText WallsGroup{40919, "Frame && Walls:"};
constexpr ResText BaseWall{40920, "Base Wall"};
constexpr ResText LeftWall{40921, "Left Wall"};
constexpr ResText RightWall{40922, "Right Wall"};
constexpr ResText BackWall{40923, "Back Wall"};
constexpr ResText FillWall{40924, "Fill"};
constexpr ResText ChangeFillColorTip{4910, "Click to Change Fill Color"};
constexpr ResText GridOnWalls{40925, "Grid on Walls"};
constexpr ResText GridLinesTip{40926, "Number of Grid Lines"};
constexpr ResText WallHeightTip{40927, "Higher/Lower Walls"};
constexpr ResText AnnotationsGroup{40928, "Plot Annotations:"};
constexpr ResText GraphTitleTip{5141, "Graph/Report Title"};
constexpr ResText TitleColorTip{40929, "Graph Title Color"};
constexpr ResText FontSizeTip{2779, "Font Size (points):"};
constexpr ResText CenterTitle{40930, "Center Graph Title:"};
constexpr ResText Top{40931, "Top"};
constexpr ResText Bottom{40932, "Bottom"};
constexpr ResText FileId{40579, "File ID"};
constexpr ResText SerialNumber{40933, "Serial-#"};
constexpr ResText MaxIntensityScale{4749, "Max Intensity Scale"};
constexpr ResText IgnoreOffsets{40934, "Ignore Intensity Offsets of Individual Overlays"};
constexpr ResText ReverseOrder{40935, "Reverse Display Order of Patterns"};
constexpr ResText FadeInBackground{40398, "Fade in Background Color"};
constexpr ResText HorizontalGradient{40399, "Horizontal Gradient Fill"};
// Two directions are named because one pair of colours serves both gradients: it runs down the
// view, or across it when HorizontalGradient is ticked.
constexpr ResText ColorAtTop{40400, "Color at Top or Left"};
constexpr ResText ColorAtBottom{40401, "Color at Bottom or Right"};
constexpr ResText SwapColorsTip{40482, "DblClick to Swap Colors"};
// CheckChoices reports this just before it puts back the defaults for the whole view, not only for
// the setting at fault.
constexpr ResText UnknownChoice{40936, "The view file holds a setting that does not exist."};

} // namespace kelo::Str
