#pragma once

// Fitted profiles and painted peaks in XML documents. The writers return whether they saved.

#include "engine/model/fits.h"
#include "engine/model/peaks.h"
#include "platform/xmlnode.h"

namespace kelo {

bool XmlSaveProfileFit(const QString& path);
bool XmlSavePaintedPeaks(const QString& path);
/// What a task macro has collected, each pattern under its own element.
bool XmlSaveMacroResults(const QString& path);
/// The calculated curve of the fit over the zoom window.
bool ExportFitTrace(const QString& path);

/// Whose options choose the values of a peak: the peak list's, or those of a task macro's peak characterisation.
enum class PeakValues { OfList, OfMacro };

/// Each adds one element "Peak". A `scan` of 0 is not written.
void XmlAddFitPeaks(XmlNode& parent, int number, const FitProfileRec& profile, PeakValues values, int scan = 0);
void XmlAddPaintedPeaks(XmlNode& parent, int number, const PaintRec& paint, PeakValues values);

/// Replaces the fitted profiles by those of a "PeakFit" element. Returns whether it had any.
bool LoadXmlProfileFits(const XmlNode& fit);

} // namespace kelo
