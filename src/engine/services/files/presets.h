// Presets: named sets of a dialog's parameters, one small file each in the user's folder. A reader changes
// nothing unless the whole file is sound. All return whether they succeeded; only a missing file, or one
// of another kind, fails without a message.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>

namespace kelo {

/// The base names of the user's files with this extension.
QStringList PresetNames(const QString& ext);

/// Saves the bytes that `encode` gives as the preset `path`, says so in the log alone and tells the lists of presets.
bool WritePreset(const QString& path, const std::function<QByteArray()>& encode);

// The readers of presets of one line give nothing when the file cannot be read, else the values out of range that were
// left as they were, said as a line, which the status line shows.

/// *.pkp. While a macro runs, two further values in the file set the range of the search.
std::optional<QStringList> ReadPeakPreset(const QString& path);
bool WritePeakPreset(const QString& path);

/// *.bgs, likewise.
std::optional<QStringList> ReadBackPreset(const QString& path);
bool WriteBackPreset(const QString& path);

/// *.sps.
std::optional<QStringList> ReadSimPreset(const QString& path);
bool WriteSimPreset(const QString& path);

/// *.pfp. Reading takes the options, and leaves the fitted profiles and their range as they are.
bool ReadFitPreset(const QString& path);
bool WriteFitPreset(const QString& path);

} // namespace kelo
