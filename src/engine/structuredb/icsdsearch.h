// The list of the ICSD files that the program knows, and the search of the local drives for the ICSD's file.
#pragma once

#include <QStringList>

#include <functional>

namespace kelo {

/// The file that the search looks for; it counts only when it is large enough to be an ICSD.
inline const QString IcsdFileName = QStringLiteral("icsd.new");

/// "path <date>", or "path <Missing>" for a file that is not there.
QString IcsdListEntry(const QString& path);

/// The path of such an entry.
QString IcsdEntryPath(const QString& entry);

/// The entries of the known files: "icsd.fiz" and the current one, each once whatever its case.
QStringList KnownIcsdEntries(const QString& current);

/// Adds the file to the entries unless it is there in any case; returns its position.
int AddIcsdEntry(QStringList& entries, const QString& path);

/// The roots of the mounted volumes that lie on this computer.
QStringList LocalVolumeRoots();

/// Walks each root and its folders down to `depth` levels below it, without following links or entering another
/// volume, and hands every large enough ICSD file to `found`. `proceed` is told each folder and stops the whole search
/// when it answers false; the result says whether the search ran to its end.
bool SearchIcsdFiles(const QStringList& roots, int depth, const std::function<void(const QString&)>& found,
                     const std::function<bool(const QString&)>& proceed);

} // namespace kelo
