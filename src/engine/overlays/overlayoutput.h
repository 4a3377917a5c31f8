#pragma once

// What can be made of the reference overlays: list files, a d-I file, and a peak list.

#include <QString>

namespace kelo {

/// The list as a report (*.pdf), from which the overlays can be loaded again.
bool SaveDIL(const QString& path);
/// In the form that the extension asks for: that report, an XML document or a phase list.
bool SaveOverlayList(const QString& path);

/// Asks for a name, and writes the lines of an overlay as a d-I file (*.dsp).
bool SaveOverlayLines(int overlay);
/// Replaces the peak list by the lines of an overlay, as high as its sticks.
void OverlayToPeaks(int overlay);

} // namespace kelo
