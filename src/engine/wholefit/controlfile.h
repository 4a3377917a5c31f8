// Refinement control files (".wpf"): a whole set-up of whole pattern fitting, with the reference overlays that
// stand for its phases and, in the file of the pattern itself, the pattern's background points. The layout "Q6" is
// written; the earlier "N6" is read too.
#pragma once

#include "engine/model/background.h"
#include "engine/model/wholefit.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace kelo {

/// A reference overlay: its set and number.
using OverlayCard = std::pair<int, int>;

/// The background of a pattern: its settings and its points, numbered from 1.
struct PatternBackground {
    BackSetRec Settings;
    NumberedList<BackgroundPoint> Points;
};

struct ControlFile {
    WPFModel Model;
    std::vector<OverlayCard> Overlays;
    /// Written when there is one; read only from the file of the pattern itself.
    std::optional<PatternBackground> Background;
    /// Read from a file of the earlier layout.
    bool EarlierLayout = false;
};

QByteArray WriteControlFile(const ControlFile& file);

/// The set-up in `bytes`, read whole and checked before anything is used. Nothing when it fails, with the reason in
/// `fault`: "[%1] is invalid or obsolete!" for a file of another kind, "Invalid Control File [%1]" for one whose
/// lines or counts make no sense or that ends too soon; %1 is `name`. The background that may follow is read only
/// with `withBackground`; a file that ends before it has none.
std::optional<ControlFile> ReadControlFile(const QByteArray& bytes, const QString& name, QString& fault,
                                           bool withBackground = false);

/// Writes beside the file, then replaces it; throws Error when it cannot.
void SaveControlFile(const QString& path, const ControlFile& file);
/// Reads a file; nothing, with the reason in `fault`, when it is missing or fails.
std::optional<ControlFile> LoadControlFile(const QString& path, QString& fault, bool withBackground = false);

/// The background that goes into a control file bound to the current pattern: the pattern's points, while the
/// set-up keeps its background fixed to their curve and there are enough of them for the curve.
std::optional<PatternBackground> BackgroundToSave(const WPFGlobalRec& global);

/// One entry of the fitting window's list of control files.
struct ControlFileEntry {
    QString Text;  ///< in the output folder the file name, in the user's folder the name without extension
    bool InOutput; ///< in the output folder, named after the pattern; else in the user's folder
};

/// The control files of the pattern named `patternBase` in `outputFolder`, the pattern's own file first but only
/// beside others of its name, then every control file of `userFolder`; in the order of their names.
std::vector<ControlFileEntry> ListControlFiles(const QString& patternBase, const QString& outputFolder,
                                               const QString& userFolder);
/// The path of an entry.
QString ControlFilePath(const ControlFileEntry& entry, const QString& outputFolder, const QString& userFolder);

/// The fitting window's caption: "Whole Pattern Fitting and Rietveld Refinement", and the file part of the control
/// file in use in square brackets.
QString WPFTitle(const QString& controlFile);

/// The title of the dialog that opens a control file.
QString ControlFileDialogTitle();

/// Whether the reference overlays that are shown go into a saved control file: a question when 1 to 16 are shown.
bool AskSaveOverlays(int shownOverlays);

} // namespace kelo
