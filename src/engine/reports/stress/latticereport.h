#pragma once

// The printed page of the lattice constants: the table of peaks, the means and the pattern below them.

#include <QString>

namespace kelo {

class ReportPage;

void DrawLatticeReport(ReportPage& page, const QString& preset);
bool PrintLatticeReport(const QString& preset);

} // namespace kelo
