// Asking where output goes, writing it, and saying so.
//
//     if (const auto path = AskFileName("*.sum", Str::PaintReport))
//         WriteOutput(*path, [&] { SaveLines(*path, lines); });
#pragma once

#include "engine/core/prompts.h"

#include <QString>

#include <functional>
#include <optional>

namespace kelo {

enum class XmlChoice { No, Offered };

/// The save dialog, proposing the current pattern's companion. `mask` is "*.ext", or a whole name to propose.
/// Where XML is offered, an XML pattern proposes its own document in place of its companion.
std::optional<QString> AskFileName(const QString& mask, const QString& title, XmlChoice xml = XmlChoice::No);

/// The save dialog with several kinds of file (see MakeFilter), of which entry `filterIndex` is chosen at first.
FileChoice AskXmlSaveName(const QStringList& filters, int filterIndex);

/// The open dialog for a file that the program wrote, starting in the folder last written to.
std::optional<QString> AskOutputName(const QString& mask, const QString& title);

/// Whether to ask for a name although `proposal` is at hand: the user always wants to be asked, or it exists.
bool AskOutputNeeded(const QString& proposal);

/// One entry of a file dialog: "Peak Search Report (*.pid)".
QString MakeFilter(const QString& kind, const QString& mask);

/// What the program keeps in files with this extension; "?" when it does not know it.
QString FileKindText(const QString& ext);

/// Runs `write`, and then ShowOutputFile; or says "Unable to Save" and why, and with a `logTag` writes the error
/// under that tag to the error log too. Returns whether it was written.
bool WriteOutput(const QString& path, const std::function<void()>& write, const char* logTag = nullptr);

/// The same for a file that the user need not hear of, such as a preset: it is only logged.
bool WriteQuietly(const QString& path, const std::function<void()>& write);

/// "Output File [path]" on the status line and in the log, and a notice to the file lists.
void ShowOutputFile(const QString& path);

/// On the status line alone.
void ShowOutputPath(const QString& path);

} // namespace kelo
