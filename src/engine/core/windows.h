#pragma once

// The program's windows, by name, so that any folder can open or close one without including it.

#include "engine/core/command.h"

namespace kelo {

/// Each is named after its class.
enum class WindowId {
    xMain,

    // Files
    xOpen,   ///< Open dialog
    xFilter, ///< Listing filter of the open dialog
    xAscii,  ///< Foreign-ASCII formats
    xFolder, ///< File explorer
    xImage,  ///< Thumbnails
    xPage,   ///< Thumbnail print options
    xDate,   ///< Date picker
    xCopy,   ///< File copy
    xView,   ///< Text and binary viewer
    xBrowse, ///< XML browser

    // Processing and fitting
    xPeak,   ///< Peak search
    xBack,   ///< Background
    xSmooth, ///< Smoothing
    xFFT,    ///< Fourier filter
    xTheta,  ///< 2-theta calibration
    xPaint,  ///< Peak characterisation options
    xPFit,   ///< Profile fitting
    xFWHM,   ///< Fitted profiles
    xSimu,   ///< Pattern simulation

    // Reference patterns
    xIndex,  ///< Index builder
    xData,   ///< User files
    xList,   ///< Removal of entries
    xICDD,   ///< Retrieval
    xCard,   ///< Reference card
    xEdit,   ///< d-I list editor
    xFile,   ///< Entry editor
    xAuthor, ///< Literature search
    xDIList, ///< Import of d-I lists
    xChem,   ///< Chemistry filter
    xForm,   ///< Formula filter
    xUnit,   ///< Unit-cell filter
    xMisc,   ///< Miscellaneous-data filter
    xCPDF,   ///< Colour filter
    xClass,  ///< Reference classes

    // Search/match
    xSrch,   ///< Set-up
    xMatch,  ///< Results
    xSM8L,   ///< Line-based search
    xFocus,  ///< Search focus
    xReport, ///< Phase-identification report
    xFind,   ///< Similar patterns
    xPhase,  ///< Strong-line markers

    // Overlays and views
    xScan,    ///< Overlaid scans
    xBars,    ///< Reference overlays
    xPlot,    ///< 3D view
    xBox3D,   ///< Settings of the 3D view
    xZoom,    ///< Display range and its statistics
    xLarge,   ///< Enlarged view
    xMagnify, ///< Magnifier
    xAnode,   ///< Anode choice

    // Reports
    xPID0,   ///< Peak search report
    xPID1,   ///< Extended peak identification report
    xPID2,   ///< Compact peak identification report
    xPID3,   ///< Peak comparison report
    xArea,   ///< Peak paint report
    xCSRM,   ///< 2-theta calibration report
    xResult, ///< Peak characterisation results
    xCPlot,  ///< Scatter plot of a list
    xPrint,  ///< Print page
    xMenu,   ///< Print set-up

    // Cells, structures and quantities
    xCalc,     ///< Reflections of a cell
    xCell,     ///< Cell refinement
    xSHKL,     ///< Indexing
    xLattice,  ///< Lattice constants
    xGraph,    ///< Graph of cell data
    xGraphs,   ///< Attributes of that graph
    xStress,   ///< Residual stress
    xSizeFit,  ///< Size and strain
    xQuant,    ///< Quantitative analysis
    xInternal, ///< Internal calibration
    xExternal, ///< External calibration
    xSpiking,  ///< Standard addition
    xTrace,    ///< Crystal structure
    xCData,    ///< Structure database manager
    xICSD,     ///< ICSD import
    xWhole,    ///< Whole pattern fitting

    // The program itself
    xSetup,   ///< Preferences
    xColor,   ///< Colour schemes
    xNote,    ///< Notepad
    xMacro,   ///< Task macro editor
    xStealth, ///< Batch status
    xUser,    ///< Project IDs
    xBanner,  ///< Start banner and about box
    xInput,   ///< Input box
    xMsgBox,  ///< Message window
    xHelp,    ///< Help

    None, ///< A window that only its own folder opens
};

/// Whether the program has that window.
inline Query<bool, WindowId> HasWindow{"HasWindow"};

/// Opens the window, or brings it to the front. A modal one has closed on return, and the answer says whether the
/// user accepted it.
inline Query<bool, WindowId> ShowWindow{"ShowWindow"};

/// Closes the window if it is open. It may refuse, as when the user wants to keep unsaved edits.
inline Action<WindowId> CloseWindow{"CloseWindow"};

inline Query<bool, WindowId> FormOpen{"FormOpen"};

} // namespace kelo
