// The files of the printed page: print presets (*.prn) and annotations (*.box). A reader changes nothing unless the
// whole file is sound. All return whether they succeeded.
#pragma once

#include <QString>

namespace kelo {

/// Whether reading a preset also sets the view that it was saved with. The numbers are stored.
enum class RangeLock { Locked = 6, Free = 7 };

enum class PresetFault { Silent, Reported };

/// The layout, the print colours, the annotations and the zooms.
bool SavePrintPreset(const QString& path, RangeLock lock);
bool ReadPrintPreset(const QString& path, PresetFault fault = PresetFault::Reported);

/// Asks for the name and, unless that is the name of the current settings, whether to lock the view.
bool AskSavePrintPreset(const QString& proposal);

bool SaveAnnotationFile(const QString& path);
bool ReadAnnotationFile(const QString& path);

} // namespace kelo
