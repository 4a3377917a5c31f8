#pragma once
// The kinds of saved results and reports that a pattern can have, beside its file or inside its XML document. The
// status bars of the main window, the open dialog and the thumbnails have a panel for each.

#include <QMap>
#include <QString>

#include <array>

namespace kelo {

enum class WorkPart {
    // Results that can be loaded.
    SavedWork,
    Peaks,
    LineList,
    Overlays,
    Fits,
    PhaseIdReport,
    // Reports that can be viewed.
    PeakReport,
    SizeStrainReport,
    StressReport,
    FitReport,
    CalibrationReport,
    CellReport,
    WholeFitReport,
    HitListing,
};

constexpr int WorkPartCount = 14;

/// All of them, in the order of the panels.
std::array<WorkPart, WorkPartCount> AllWorkParts();

/// The text of its panel, which is also the extension of its file: "SAV".
QString WorkKindCode(WorkPart part);
QString WorkKindTip(WorkPart part);

enum class WorkPlace { Missing, OwnFile, XmlDocument };

/// Has entries only for the parts that exist, so `value(part)` is WorkPlace::Missing for the others.
using WorkParts = QMap<WorkPart, WorkPlace>;

/// Of a pattern file: in its document, beside it or in the work folder. Of a document that holds several patterns,
/// the first one's are listed, or those of the current pattern.
WorkParts ListWorkParts(const QString& patternPath, bool ofCurrentScan = false);

/// Of the current pattern. Whoever shows them follows Changed::Files.
WorkParts OpenWorkList();

/// A click on a panel of the main window: loads or shows that part of the current pattern.
void OpenWorkPart(WorkPart part);

/// Shows a report of any pattern file, from wherever it is. `title` is the pattern's.
void ViewReport(WorkPart report, const QString& patternPath, const QString& title);

} // namespace kelo
