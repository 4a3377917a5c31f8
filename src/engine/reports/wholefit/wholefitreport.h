// The reports of a whole pattern refinement: its text report (".rrp") and its section of the XML document.
#pragma once

#include "engine/reports/wholefit/wholefitsections.h"
#include "engine/wholefit/wpfrun.h"

#include <QStringList>

#include <span>
#include <vector>

namespace kelo {

/// An overlaid scan as the reports name it: its title, file and 2-theta offset.
struct WPFReportScan {
    QString Title;
    QString FileName;
    double Shift = 0; // degrees
};

/// The overlaid scans of the program, entry k for OverlayPhases[k].
std::vector<WPFReportScan> CurrentReportScans();

/// The body of the text report of a refinement, with CR LF line ends: the controls and refinement options, the
/// global parameters, the phases, the scan patterns, the correlations, the quantitative analysis, size and strain,
/// the data points and the closing summary. `parts` chooses the sections (WPFReportPart); `data` is the pattern of
/// the refinement, for the lines and points.
QString WholeFitReportText(const WPFResult& result, const QString& controlFile, int parts, const WPFData* data,
                           std::span<const WPFReportScan> scans);

/// That body as lines.
QStringList WholeFitReportLines(const WPFResult& result, const QString& controlFile,
                                int parts = WPFReportPart::Standard, const WPFData* data = nullptr,
                                std::span<const WPFReportScan> scans = {});

/// "1234(12.3%)": the summed counts of an amorphous profile and their share of the peaks and amorphous profiles.
QString AmorphousAreaText(const WPFResult& result, int profile);

/// The title of the reports: the model's, unless it is empty or the pattern's; then the report's own.
QString WPFReportTitle(const WPFModel& model, const QString& patternTitle);

struct XmlNode;

/// The report's element "WPF-Report" under the pattern's element of an XML document, with the sections of `parts`.
void XmlRefinementReport(XmlNode& root, const WPFResult& result, const QString& controlFile, int parts,
                         std::span<const WPFReportScan> scans, const QString& patternTitle,
                         const WPFData* data = nullptr);

/// Writes the report of the last refinement with the sections of WPFReportParts; an XML name gets its section of the
/// XML document instead.
bool SaveWholeFitReport(const QString& path);

} // namespace kelo
