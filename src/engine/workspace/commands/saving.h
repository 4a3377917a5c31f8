#pragma once
// The items of the menus "Save" and "Save in XML": when each can be used, and those that no lower folder does whole.

#include "engine/core/commands/xml.h"
#include "engine/services/files/scanexport.h"
#include "engine/services/workfile/workfile.h"

namespace kelo {

/// For ExportScanAs, SaveWorkAs and SaveInXml.
bool CanSave(ScanExport kind);
bool CanSave(WorkKind kind);
bool CanSave(XmlContent content);

/// Asks for the document.
void SaveInXml(XmlContent content);

/// Asks for a label, and stores the calibration that has just been fitted (see CalibrationFitted).
void SaveLabelledThetaCurve();

/// Whether an FWHM curve has just been fitted.
bool CanSaveFWHMCurve();

/// Stores it among the instrument's curves, in place of the user's own of that label, and selects it.
void SaveFWHMCurve(const QString& label);

/// Asks for the label first.
void SaveLabelledFWHMCurve();

} // namespace kelo
