#pragma once

// How the 3D view of the stacked scans looks, and what the user has drawn on it.

#include "engine/model/annotations.h"
#include "engine/model/colortables.h"
#include "engine/model/printlayout.h"

namespace kelo {

enum class Coloring3D { Mono, Color, Fade };
enum class TitlePlace { Top, Bottom };
enum class Axis3D { X, Y, Z, Count };
enum class Wall3D { Base, Left, Right, Back, Count };
enum class Ink3D { Fore, Back, Axis, Fill, Count };

/// All that Default3D resets.
struct Look3D {
    static constexpr ColorRef PaleWall = MakeRgb(240, 240, 240);

    // The projection.
    EnumArray<Axis3D, int> RotAngle3D{{20, 10, -5}};          // degrees
    EnumArray<Axis3D, float> ViewScale3D{{0.7F, 0.5F, 0.7F}}; // of the picture's width, height and height
    bool Perspective3D = true;
    float PerspectiveFactor = 0.75F;
    int OffsetX3D = 0; // twips
    int OffsetY3D = 0;

    // The scans.
    bool HideLines3D = true;
    bool ReverseOrder3D = false; // scan 1 stands at the back
    bool IgnoreOffsets3D = true;
    Coloring3D ColorMode3D = Coloring3D::Mono;
    bool ColorFill3D = false; // their colours fill them, instead of outlining them
    EnumArray<Ink3D, ColorRef> PlotColor3D{{Colors::Black, Colors::White, Colors::Black, Colors::White}};

    // The walls and the ground.
    EnumArray<Wall3D, bool> WallOn3D{{true}};
    EnumArray<Wall3D, bool> WallFill3D{{true}};
    EnumArray<Wall3D, ColorRef> WallColor3D{{Colors::LightGrey, PaleWall, PaleWall, PaleWall}};
    float WallHeight3D = 0.5F; // 0: they reach the top of the intensity scale; 1: its middle
    bool WallGrid3D = false;
    int GridLines3D = 3;
    bool FadeBack3D = false;
    bool FadeHorizontal3D = false;
    std::array<ColorRef, 2> FadeColor3D{Colors::Black, Colors::LightBlue};

    // The labels.
    bool ShowFileID3D = true;
    bool ShowSerial3D = true;
    bool ShowMaxScale3D = false;
    TitlePlace TitlePlace3D = TitlePlace::Top;
    bool CenterTitle3D = false;
    int TitleSize3D = 14; // points
    ColorRef TitleColor3D = Colors::LightBlue;
    int TagSize3D = 9; // points

    bool operator==(const Look3D&) const = default;
};

struct View3DRec : Look3D {
    static constexpr int TitleLength = 80;

    QString Title3D;
    QString AxisTitle3D; // of the axis along which the scans are stacked
    NumberedList<NumberTag> Tags3D;
    NumberedList<ShapeItem> Shapes3D; // lines and arrows
    NumberedList<TextLabel> Texts3D;

    bool operator==(const View3DRec&) const = default;
};

extern View3DRec View3D;

// The entries of the print palette that hold the colours of new annotations.
constexpr PlotColor TextAnnotationColor = PlotColor::Reflections;
constexpr PlotColor LineAnnotationColor = PlotColor::Blinker;

/// Leaves the titles and the annotations as they are.
void Default3D();
/// Fading needs a dark ground and a free view of it, so that choice sets the colours and the walls too.
void SetColorMode3D(Coloring3D mode);
/// Two equal colours make no fade: they are replaced by those of the pattern panes.
void RepairFadeColors();
/// Raises the walls (+1) or lowers them (-1) by a step.
void StepWallHeight(int direction);

} // namespace kelo
