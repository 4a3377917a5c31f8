#pragma once

// The program with its main window on the screen, as a test of anything that works through it begins.

#include <QString>

namespace kelo {

/// Shows the main window, 1280 by 720 pixels and active, with the reference databases loaded and no pattern.
void StartMainWindow();

/// The same, after which the file is read as if it had been named on the command line.
void StartWithFile(const QString& path);

/// Writes pattern F into the work folder, with its peaks moved by `shift`, and answers its path. It has copper
/// radiation, 20 to 60 degrees in steps of 0.02, a background of 100, and Gaussians of FWHM 0.2 at 28.44, 47.30 and
/// 56.12 degrees, which are 10000, 5500 and 3000 high.
QString WritePatternF(const QString& name = "f.dif", double shift = 0);

void StartWithPatternF();

/// Searches from the toolbar, with the background removed as it asks, checks the hits that the program believes
/// (Ctrl+4) and closes the list, so that the checked hits stay as overlays.
void SearchAndCheckHits();

} // namespace kelo
