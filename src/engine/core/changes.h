#pragma once

// Change notices: whoever alters program-wide data says so, and whoever shows that data follows.

#include <QFlags>

#include <functional>
#include <memory>

namespace kelo {

enum class Changed : unsigned {
    Scans = 1U << 0,        ///< Which scans are loaded; their counts, headers and undo copy.
    View = 1U << 1,         ///< The view range, the intensity scale, the active scan and the layers shown.
    Background = 1U << 2,   ///< The background curve and its points.
    Peaks = 1U << 3,        ///< The peak list.
    Areas = 1U << 4,        ///< The painted areas.
    Fits = 1U << 5,         ///< The fitted profiles.
    Overlays = 1U << 6,     ///< The reference overlays and their lines.
    Hits = 1U << 7,         ///< The search/match hits and the phase list.
    Card = 1U << 8,         ///< The current reference card.
    Databases = 1U << 9,    ///< The table of reference databases and user files.
    Wavelength = 1U << 10,  ///< The anode, its line or the units: every listed angle is out of date.
    Calibration = 1U << 11, ///< The 2-theta and FWHM curves.
    Cell = 1U << 12,        ///< The unit cell and its reflections.
    Settings = 1U << 13,    ///< Preferences and parameters.
    Appearance = 1U << 14,  ///< Colours, fonts and grid lines.
    Layout = 1U << 15,      ///< The arrangement of the main window's panes and bars.
    Files = 1U << 16,       ///< The recent files, and files that were written, renamed or deleted.
    Presets = 1U << 17,     ///< The preset and macro files.
    Notes = 1U << 18,       ///< The pattern's notes.
    Windows = 1U << 19,     ///< Which windows are open, and which list the side list shows.
    Tool = 1U << 20,        ///< The mouse tool of the zoom pane.
    Marks = 1U << 21,       ///< Cursors and blinking marks, which are drawn over the finished plot.
    Activity = 1U << 22,    ///< A macro or another long job began or ended.
    PrintSetup = 1U << 23,  ///< The printer, the page layout and its annotations.
    Filters = 1U << 24,     ///< The chemistry, cell and other filters of searches and retrievals.
    Structure = 1U << 25,   ///< The current crystal structure and the pattern calculated from it.
    Everything = (1U << 26) - 1,
    Status = 1U << 30, ///< The status line and the gauge. Not a change of data, so not part of Everything.
};
Q_DECLARE_FLAGS(Changes, Changed)
Q_DECLARE_OPERATORS_FOR_FLAGS(Changes)

/// Calls, before it returns, every listener that has subscribed to one of `changes`.
void Notify(Changes changes);

/// Listens for as long as it lives.
class Subscription {
public:
    Subscription() = default;
    Subscription(Changes changes, std::function<void()> listener);

    struct Listener;

private:
    std::shared_ptr<Listener> m_listener;
};

} // namespace kelo
