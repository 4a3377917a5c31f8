// The three binary files beside the settings file: the display file (*.did: anodes, FWHM and calibration curves), the
// palette file (*.pal: colours and window places) and the history file (*.dat: recent files, file types).
//
// A missing file, or one of another kind, changes nothing. A damaged one changes nothing either, and goes to
// ErrorHandler.
#pragma once

#include <QString>

namespace kelo {

class FileSwap;

/// All three files of the current project. The display file is shared by all projects.
void ReadDisplayFiles();
void WriteDisplayFiles();

/// The display and palette files that go with the settings file `path`. Reading returns whether both were sound.
bool ReadDisplayFiles(const QString& path);
void AddDisplayFiles(FileSwap& files, const QString& path);

/// A curve's name as the display file gives it back: its field is 40 bytes long, and holds no trailing blanks.
QString StoredCurveName(const QString& name);

/// Points the file lists at the demonstration patterns.
void UseDemoFolder();

} // namespace kelo
