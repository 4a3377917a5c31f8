#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The 3D window
constexpr ResText View3DTitle{4700, "3D Overlays (Drag to Rotate, Ctrl=Resize, Shift=Move, Alt=Perspective, Right-Click=Setup)"};
constexpr ResText ExitTip{0, "Exit from 3D View"};
constexpr ResText PrintTip{0, "Print 3D View"};
constexpr ResText ImageFileTip{0, "Copy to Image File"};
constexpr ResText CopyTip{0, "Copy to Clipboard"};
constexpr ResText CopyVector{0, "Copy &Vector Plot"};
constexpr ResText CopyBitmap{0, "Copy &Bitmap Image"};
constexpr ResText SetupViewTip{0, "Setup 3D View"};
constexpr ResText SetupFontsTip{0, "Setup Fonts"};
constexpr ResText SetupPrinterTip{0, "Setup Printer"};
constexpr ResText ClearTip{0, "Clear Annotations"};
constexpr ResText RotateToolTip{0, "Cursor Off"};
constexpr ResText ArrowToolTip{0, "Draw Arrow Cursor"};
constexpr ResText LineToolTip{0, "Draw Line Cursor"};
constexpr ResText TextToolTip{0, "Text Annotation Cursor"};
constexpr ResText TagToolTip{0, "Number-Tag Cursor"};
constexpr ResText TagSizeTip{0, "Font Size for Number-Tags"};
constexpr ResText LineStyleTip{0, "Line Style"};
constexpr ResText VerticalFont{0, "Vertical Font"};

// Its settings
constexpr ResText AttributesTitle{0, "3D View Attributes"};
constexpr ResText ProjectionGroup{0, "Projection && Offsets:"};
constexpr ResText Perspective{0, "Perspective ="};
constexpr ResText RemoveHiddenLines{0, "Remove Hidden Lines"};
constexpr ResText Offsets{0, "X,Y-Offsets:"};
constexpr ResText RotationGroup{0, "Rotation"};
constexpr ResText ScalingGroup{0, "Scaling"};
constexpr ResText AxisX{0, "X:"};
constexpr ResText AxisY{0, "Y:"};
constexpr ResText AxisZ{0, "Z:"};
constexpr ResText Mono{0, "Mono"};
constexpr ResText Color{0, "Color"};
constexpr ResText Fade{0, "Fade"};
constexpr ResText ColorFill{0, "Color-Fill"};
constexpr ResText ForeColor{0, "&ForeColor"};
constexpr ResText BackColor{0, "&BackColor"};
constexpr ResText AxisColor{0, "&AxisColor"};
constexpr ResText FillColor{0, "&FillColor"};
constexpr ResText WallsGroup{0, "Frame && Walls:"};
constexpr ResText BaseWall{0, "Base Wall"};
constexpr ResText LeftWall{0, "Left Wall"};
constexpr ResText RightWall{0, "Right Wall"};
constexpr ResText BackWall{0, "Back Wall"};
constexpr ResText FillWall{0, "Fill"};
constexpr ResText WallColorTip{0, "Click to Change Fill Color"};
constexpr ResText GridOnWalls{0, "Grid on Walls"};
constexpr ResText GridLinesTip{0, "Number of Grid Lines"};
constexpr ResText WallHeightTip{0, "Higher/Lower Walls"};
constexpr ResText AnnotationsGroup{0, "Plot Annotations:"};
constexpr ResText GraphTitleTip{0, "Graph/Report Title"};
constexpr ResText TitleColorTip{0, "Graph Title Color"};
constexpr ResText FontSizeTip{0, "Font Size (points):"};
constexpr ResText CenterTitle{0, "Center Graph Title:"};
constexpr ResText Top{0, "Top"};
constexpr ResText Bottom{0, "Bottom"};
constexpr ResText FileId{0, "File ID"};
constexpr ResText SerialNumber{0, "Serial-#"};
constexpr ResText MaxIntensityScale{4749, "Max Intensity Scale"};
constexpr ResText IgnoreOffsets{0, "Ignore Intensity Offsets of Individual Overlays"};
constexpr ResText ReverseOrder{0, "Reverse Display Order of Patterns"};
constexpr ResText FadeInBackground{0, "Fade in Background Color"};
constexpr ResText HorizontalGradient{0, "Horizontal Gradient Fill"};
constexpr ResText ColorAtTop{0, "Color at Top or Left"};
constexpr ResText ColorAtBottom{0, "Color at Bottom or Right"};
constexpr ResText SwapColorsTip{0, "DblClick to Swap Colors"};
constexpr ResText UnknownChoice{0, "The view file holds a setting that does not exist."};

} // namespace kelo::Str
