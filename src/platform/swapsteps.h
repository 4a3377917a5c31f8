#pragma once

// The steps that a save of several files takes, shared by the save itself and by the finishing of a save that a kill
// or a fault left behind.

#include "platform/safesave.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace kelo::swapsteps {

inline constexpr char JournalPrefix[] = ".kelo-swap-";
inline constexpr char OwnPrefix[] = ".kelo-";
/// The ways of a journal: its save still stages files, goes forward, or goes back.
inline constexpr char Staging[] = "staging";
inline constexpr char Forward[] = "forward";
inline constexpr char Backward[] = "back";

/// Files of the program's own that are older than this are leftovers of a run that was killed, unless locked.
extern const QDateTime programStart;

/// Whether another writer, in this or another running copy, holds the file.
bool IsLocked(const QString& path);
/// The status of a file itself, not of what a link names; nothing when there is none.
std::optional<struct stat> StatusOf(const QString& path);
/// Whether the file has another name too.
bool HasOtherNames(const QString& path);
/// Whether the path names a regular file of this user's, and no link.
bool IsOwnFile(const QString& path);
/// A random tag that the program's key seals: the names of its staged files and journals end in one, so that only
/// its own are ever taken for what a killed save left.
QString SealedTag();
bool IsSealedTag(QStringView tag);
/// The seal of a journal's text, which its last line holds: only a journal that the program wrote is obeyed.
QByteArray JournalSeal(const QString& journal, QByteArrayView text);
/// Whether a name is one that the program gives the files that it stages.
bool IsStagingName(const QString& path);
bool Exists(const QString& path);
/// Tells the watcher of the tests that a step of a swap is about to be taken.
void Step();

QString FieldText(QByteArrayView field);

/// The folder of a file, as a clean absolute path without the slash at its end.
QString FolderOf(const QString& file);
/// Whether a path steps through "." or "..".
bool StepsThroughDots(const QString& path);
/// Whether a file lies in the folder or in a folder directly within it that is no link.
bool InOrJustWithin(const QString& folder, const QString& file);
/// Whether a folder lies directly within the folder.
bool IsJustWithin(const QString& folder, const QString& path);

bool MoveTheFolders(const std::vector<FileSwap::MovedFolder>& folders);
void MoveTheFoldersBack(const std::vector<FileSwap::MovedFolder>& folders);
void Discard(const QString& path);
bool RedoPatches(const std::vector<FileSwap::Patched>& patches);
/// With `open`, the files that a swap holds open, by their names, are undone through those.
void UndoPatches(const std::vector<FileSwap::Patched>& patches,
                 const std::map<QString, std::unique_ptr<QFile>>& open = {});
bool PlaceTheRest(const std::vector<FileSwap::Entry>& entries);
void FinishBackward(const std::vector<FileSwap::Entry>& entries);

} // namespace kelo::swapsteps
