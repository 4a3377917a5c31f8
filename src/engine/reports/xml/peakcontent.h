#pragma once

// The peak list, and the calibration that rests on it, in XML documents. The writers return whether they saved.

#include "platform/xmlnode.h"

namespace kelo {

enum class PeakContent { Search, IdExtended, IdCompact, Comparison };

/// The extended identification has the lines that the peaks hold: matching them is left to the caller.
bool XmlSavePeaks(const QString& path, PeakContent content);
/// The peaks that a list of that kind holds.
int XmlPeakCount(PeakContent content);
/// The parameters of the peak search and the peaks, into the element of a list.
void XmlAddPeaks(XmlNode& list, PeakContent content);

bool XmlSavePeaksAsDIList(const QString& path);
bool XmlSaveThetaCal(const QString& path);

/// Replaces the peak list by that of a "PeakSearch" element. Returns whether it had peaks.
bool ReadXmlPeakResults(const XmlNode& search);

/// The name of the element for a peak's intensity: "Height" or "Area".
QString IntensityElement();

} // namespace kelo
