// Refinement control files (".wpf"): a whole set-up of whole pattern fitting, with the reference overlays that
// stand for its phases. The layout "Q6" is written; the earlier "N6" is read too.
#pragma once

#include "engine/model/wholefit.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace kelo {

/// A reference overlay: its set and number.
using OverlayCard = std::pair<int, int>;

struct ControlFile {
    WPFModel Model;
    std::vector<OverlayCard> Overlays;
};

QByteArray WriteControlFile(const ControlFile& file);

/// The set-up in `bytes`, read whole and checked before anything is used. Nothing when it fails, with the reason in
/// `fault`: "[%1] is invalid or obsolete!" for a file of another kind, "Invalid Control File [%1]" for one whose
/// lines or counts make no sense or that ends too soon; %1 is `name`.
std::optional<ControlFile> ReadControlFile(const QByteArray& bytes, const QString& name, QString& fault);

/// Writes beside the file, then replaces it; throws Error when it cannot.
void SaveControlFile(const QString& path, const ControlFile& file);
/// Reads a file; nothing, with the reason in `fault`, when it is missing or fails.
std::optional<ControlFile> LoadControlFile(const QString& path, QString& fault);

/// The fitting window's caption: "Whole Pattern Fitting and Rietveld Refinement", and the file part of the control
/// file in use in square brackets.
QString WPFTitle(const QString& controlFile);

/// The title and filter of the dialog that opens a control file.
QString ControlFileDialogTitle();
QString ControlFileFilter();

/// Whether the reference overlays that are shown go into a saved control file: a question when 1 to 16 are shown.
bool AskSaveOverlays(int shownOverlays);

/// The control file of the current pattern, when there is one and the user wants to load it.
std::optional<QString> OfferPatternControlFile();

} // namespace kelo
