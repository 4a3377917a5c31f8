#pragma once

// The user, the user's folders and the names of the program's own files. Folders end in "/". The files that come with
// the program are read-only, and found through platform/places.h.

#include "platform/safesave.h"

#include <QStringList>

namespace kelo {

inline const QString ProgramTitle = QStringLiteral("Kelo 6");
/// The base name of the settings files.
inline const QString ProgBaseName = QStringLiteral("kelo6");

inline QString DataFolder;  ///< The program's folder in the user's profile: the error log, and the projects' folders.
inline QString AllUsersDir; ///< The definitions and curves that all the user's projects share.
inline QString UserFolder;  ///< The settings and presets of the current project ID.
inline QString WorkFolder;  ///< The default folder of pattern and output files.

inline QString CurrentUser;      ///< The login name.
inline QString UserBase;         ///< The project ID; the login name when there is none.
inline bool UseLastUser = false; ///< Start with the last project ID, without offering the chooser.
inline int UserAverage = 0;      ///< Kept in the registry beside these.
/// Each user has settings and folders of their own: off when the user's folders could not be set up.
inline bool UserSettings = true;

/// Finds the user and the project ID to start with, and sets up their folders.
void UserNameSetup();

/// The user folder that the start's UserNameSetup takes, found without making or setting anything.
QString StartUserFolder();

/// Switches to the folders of a project ID, or to the user's own for the login name, and makes them if need be.
/// Tells the user and returns false when they cannot be made, or the ID is not a plain name.
bool SetupFolders(const QString& projectId);

/// Whether `name` can be the name of a project's folder.
bool IsProjectId(const QString& name);

/// Remembers UserBase and UseLastUser for the next start.
void SaveUserRegistry();

/// The path of the current settings' file with this extension: ProgFileName("ini").
QString ProgFileName(const QString& ext);
/// The path of the default definition file with this extension, which all projects share.
QString DefFileName(const QString& ext);
/// The path of the shipped file with this extension.
QString ProgDirFile(const QString& ext);
/// The user's own file with this extension if there is one, else the shipped one.
QString FindProgFile(const QString& ext);

/// The path of a parameter file, from a name that the user typed or that a file holds, made safe and without leading
/// dots. It lies in UserFolder; "aff", "dff" and "2th" files, in AllUsersDir.
QString DataFileName(const QString& name, const QString& ext);

/// The files that the program saves together in the settings' folders: settings and their display files, the file
/// list and the user's space groups.
inline const QStringList SettingsFileMasks{"*.ini", "*.did", "*.pal", "*.dat", "*.xyz"};

/// Completes the saves that a killed program left unfinished in the folder, of sets whose files match the masks. A
/// journal that is not the program's own is left as it is, and goes into the error log with its path.
void FinishSavesIn(const QString& folder, const QStringList& masks = SettingsFileMasks);
/// The same with a judge of the sets that the folder holds.
void FinishSavesIn(const QString& folder, const JournalJudge& judge);

/// For instance " (Free Space = 2.5MB)".
QString FreeSpaceText(const QString& path);

/// For instance "Release 6.0 @12/26/26".
QString ReleaseText();

} // namespace kelo
