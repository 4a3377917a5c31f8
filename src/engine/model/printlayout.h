// The settings of printed and exported graphs. Lengths are in the page unit; the defaults are inches.
#pragma once

#include "engine/model/colorref.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstddef>

namespace kelo {

enum class PageOrientation { Landscape, Portrait };
enum class PrintColoring { BlackAndWhite, GreyScale, Color };
enum class PageLayoutKind { OnePlot, OnePlotRibbons, SplitPlot, Individual, IndividualRibbons };
enum class StampSide { Bottom, Top, Right, Left };
enum class NoteBack { Transparent, Opaque, Reversed };
enum class WatermarkRun { DiagonalDown, DiagonalUp, Horizontal };
enum class WatermarkPlace { Centre, TopLeft, TopMiddle, TopRight, BottomLeft, BottomMiddle, BottomRight };

enum class PrintItem {
    FileAndScanID,
    OverlayID,
    InstitutionID,
    TimeStamp,
    FolderName,
    YScales,
    XCaption,
    AutoYScaling,
    PercentAxis,
    PercentAxisRight,
    YCaption,
    InsideScanID,
    FileName,
    ScanID,
    ScanRange,
    InsideLineID,
    LineSerialNumber,
    PDFNumber,
    PhaseContent,
    LeftAligned,
    GoniometerID,
    XScaleAboveRibbons,
    LineProfiles,
    LineLabels,
    ScanSerialNumber,
    RightAligned,
    Count
};
enum class PrintPen { Scan, Frame, Marker, Shape, Calibration, Reserved, Count };
enum class PrintFont { Scales, Captions, ScanID, InstitutionID, OverlayID, TimeStamp, Note, Text, NumberTag, Count };
enum class PrintLabel { FileID, XCaption, YCaption, XScale, YScale, Reserved, Count };
enum class PrintGap { FirstRibbon, Ribbons, Strips, Count };

/// One value for each member of an enumeration that ends in Count.
template <class Key, class T>
struct EnumArray : std::array<T, static_cast<std::size_t>(Key::Count)> {
    T& operator[](Key key) { return this->at(static_cast<std::size_t>(key)); }
    const T& operator[](Key key) const { return this->at(static_cast<std::size_t>(key)); }
};

struct SplitStrip {
    float Share = 0; // of the graph's height
    int Height = 0;  // twips
};

/// In the order of the preset file.
struct PrintLayoutRec {
    static constexpr int MaxStrips = 9;

    PageOrientation PrintOrientation = PageOrientation::Landscape;
    int PrintCopies = 1;
    int PrintZoom = 0; // percent; below 10 means 100
    PrintColoring PrintColorMode = PrintColoring::GreyScale;
    PageLayoutKind PlotLayout = PageLayoutKind::OnePlot;
    StampSide StampPosition = StampSide::Bottom;
    NoteBack NoteBackground = NoteBack::Transparent;
    int AnnotationLineStyle = 0;
    bool StampLogonID = true;
    bool StampComputer = true;
    bool WatermarkOn = false;
    bool HideSizingRuler = false;
    bool ShowRulerScales = false;
    bool HideOverlayID = false;
    WatermarkRun WatermarkDirection = WatermarkRun::DiagonalDown;
    int RibbonScale = 0; // 0 percent, 1 square root
    bool HideScanPlot = false;
    bool VerticalText = false; // of new labels
    std::array<ColorRef, 2> FadeColors{0x000000, 0xFF0000};

    float MarginLeft = 1;
    float MarginTop = 0.8f;
    float MarginRight = 0.5f;
    float MarginBottom = 0.8f;
    float PaperWidth = 0; // taken from the printer
    float PaperHeight = 0;
    float LineIDOffsetX = 0;
    float LineIDOffsetY = 0;
    float ScanIDOffsetX = 0;
    float ScanIDOffsetY = 0;
    float NoteLeft = 0.1f;
    float NoteTop = 0.1f;
    float RibbonHeight = 1;
    float NoteWidth = 5;
    float PrinterMarginX = 0; // unprintable
    float PrinterMarginY = 0;
    float NoteDropDepth = 0.05f;

    bool PrintFade = false;
    bool PrintRibbonFade = false;
    bool PrintFadeHorizontal = false;
    EnumArray<PrintGap, float> PrintGaps{{0.05f, 0.05f, 0}};
    EnumArray<PrintPen, int> PrintLineWidth{{1, 1, 1, 1, 1, 1}};             // printer pixels
    EnumArray<PrintFont, int> PrintFontSize{{8, 10, 8, 10, 7, 7, 8, 10, 9}}; // points
    EnumArray<PrintItem, bool> AnnotateFlags{{1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 0, 1}};
    EnumArray<PrintLabel, int> LabelOffset{}; // printer pixels
    std::array<int, 2> TickCount{};           // of the intensity axis and the percent axis
    QRect NoteBoxRect;                        // twips, as last drawn

    int SplitCount = 2;
    bool SplitStripsValid = false; // else the next drawing divides the graph afresh
    /// Strips 1 to SplitCount. Place 0 holds the gap in twips as its Share, and the count as its Height.
    std::array<SplitStrip, MaxStrips + 1> SplitStrips{};
};
inline PrintLayoutRec PrintLayout;

QString DefaultPlotMark();

struct PrintPageRec {
    int MetaWidth = 9360; // twips
    int MetaHeight = 5760;
    bool MetaFootnoteOn = false;
    bool MetaFrameOn = false;
    bool PrintGradient = true;
    WatermarkPlace WatermarkImagePos = WatermarkPlace::Centre;
    QString PlotMark = DefaultPlotMark(); // the watermark: a text, or the path of an image
    QString QuickIDText = QStringLiteral("?");

    // Not saved.
    bool FeedPage = true; // else the sheet stays in the printer for more plots
    int PagesPending = 0; // plots on that sheet
    bool LabelsPlaced = false;
    bool PrintPageOpen = false;
};
inline PrintPageRec PrintPage;

struct PageFont {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int Charset = 0;
    QString Name; // empty for the font of the user interface
};

enum class PageFontUse { Annotation, Report, Count };
inline EnumArray<PageFontUse, PageFont> FontSet{};

} // namespace kelo
