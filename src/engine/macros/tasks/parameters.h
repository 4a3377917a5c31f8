#pragma once

// The steps whose text is a list of settings. Each pair of functions writes and reads one list, in the same order.
// A value that is missing leaves its setting as it is, and one out of range is brought within it.

#include <QString>

namespace kelo {

QString CharacterizeParameters();
void SetTaskCharacterize(const QString& text);

QString SmoothingParameters();
void SetTaskSmoothing(const QString& text);

QString LineSearchParameters();
void SetTaskLineSM(const QString& text);

/// Stands for a standard that is a reference overlay, and no entry of the file of standards.
constexpr int OverlayAsStandard = -1;

QString CalibrationParameters(int standard, const QString& name);

/// Returns the standard.
int SetTaskCalibration(const QString& text);

/// The name that follows a list in parentheses.
QString NameAfterParameters(const QString& text);

} // namespace kelo
