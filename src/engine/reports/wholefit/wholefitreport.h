// The reports of a whole pattern refinement: its text report (".rrp") and its section of the XML document.
#pragma once

#include "engine/reports/wholefit/wholefitsections.h"
#include "engine/wholefit/wpfrun.h"

#include <QStringList>

namespace kelo {

/// The body of the text report of a refinement: controls, global parameters, the phases with their cells,
/// parameters and atoms, the quantitative analysis, the correlations and the closing summary.
/// `parts` chooses the sections (WPFReportPart); `data` is the pattern of the refinement, for the lines and points.
QStringList WholeFitReportLines(const WPFResult& result, const QString& controlFile,
                                int parts = WPFReportPart::Standard, const WPFData* data = nullptr);

/// Writes the report of the last refinement with the sections of WPFReportParts; an XML name gets its section of the
/// XML document instead.
bool SaveWholeFitReport(const QString& path);

} // namespace kelo
