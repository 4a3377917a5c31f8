// The options of reading pattern files, and of the windows that list, find, copy and show files.
// Sizes are twips; 0 means not chosen yet.
#pragma once

#include <QDateTime>
#include <QString>

#include <array>

namespace kelo {

enum class ListTrim { All, NameRange, DateRange, DatedSince };

enum class ListSince { Today, Yesterday, ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear, LastYear };

enum class HalfStep { None, Add, Subtract };

struct OpenOptionsRec {
    // Reading.
    float AngleMultiplier = 1;
    float IntensityMultiplier = 1;
    HalfStep HalfStepMode = HalfStep::None;
    bool StepTimeScale = false; // multiply the raw data by the stepping time
    bool ReadAsCps = false;
    int XYStartLine = 1;      // first line of the data in an X-Y file, 1..99
    bool AutoOverlay = false; // overlay the related files that match ReadMask
    QString ReadMask;
    int OverlayOffset = 0; // stacking step of overlaid scans, percent

    // The open dialog.
    int NameWidth = 0;
    int IdWidth = 0;
    int TreeWidth = 0;
    bool ShowTree = false;
    int SortKey = 1;
    bool ShowScanID = true;
    bool ShowSizeDate = true;
    bool ShortDate = false;
    bool ShowScanParams = false;
    bool IncludePath = false;
    bool ListRawFiles = true; // *.dif, *.bin and *.bkg are listed with the raw files
    bool ColorSameType = true;
    bool SizePanelOn = false;
    bool ArrowLoadOption = false;
    bool KeepOpen = false;
    int RecentShown = 8; // entries of the recent-files box

    // The listing filter. Its ranges last for this run only; an empty end is no bound.
    ListTrim ListTrimMode = ListTrim::All;
    ListSince ListSinceMode = ListSince::Today;
    std::array<QString, 2> ListNameRange;
    std::array<QDateTime, 2> ListDateRange;
    QString ListSizeFilter; // KB, after an optional "<", "=" or ">"

    // Thumbnails.
    bool ShowPeakNoise = true;
    bool ThumbNotes = false;
    int NotePart = 0; // 0 the private note, 1 the printed one
    bool ThumbNameShown = true;
    int PageIDFlags = 9;   // the labels of a printed thumbnail, a bit for each
    int PageColsIndex = 1; // thumbnails per row - 1
    int PageRowsIndex = 3; // thumbnails per column - 2

    // The search for similar patterns.
    int FindFileType = 0; // a format code; 0 = the current pattern's
    int FindLevel = 1;    // 0 close..2 closest
    int FindTopHits = 0;  // 0 = no limit
    bool FindSaveMisses = false;
    bool FindAllKeyword = false;

    // The explorer.
    int LastFileType = 40;
    int ExplorerPaneWidth = 3000;
    int ExplorerPaneHeight = 3000;
    bool DateFilterOn = false;
    std::array<QDate, 2> DateRange;

    // The text viewer, the notepad and the copy window.
    int WrapWidth = 80; // characters
    int NoteDivider = 0;
    int CopySplitWidth = 0;
    QString CopyFolder;
};

extern OpenOptionsRec OpenOptions;

/// What the find command looked for last.
struct FindSpecRec {
    QString Folder;
    QString Mask;
    QString Text;
};

extern FindSpecRec FindSpec;

/// The names of the definition files in use for foreign ASCII files.
struct DefinitionFilesRec {
    QString Import = "kelo6.aff";
    QString Export = "kelo6.aff";
    QString LineList = "kelo6.dff"; // the import of d-I lists
};

extern DefinitionFilesRec DefinitionFiles;

} // namespace kelo
