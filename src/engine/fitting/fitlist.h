#pragma once

// The table of the fitted profiles, and what can be done to its rows.

#include "engine/core/table.h"
#include "engine/model/fits.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kelo {

enum class FitColumn { TwoTheta, D, Centroid, Height, Area, AreaPercent, Shape, Skew, Fwhm, Breadth, Size, Scan };

/// Names a profile of a loaded scan.
struct FitRow {
    int Scan = 1;
    int Profile = 1;

    /// Null when there is no such profile any more.
    FitProfileRec* Find() const;
    bool operator==(const FitRow&) const = default;
};

enum class FitListScope {
    CurrentScan,
    AllFittedScans, ///< Also the overlaid scans, after a fit over all of them.
};

std::vector<FitRow> FitRows(FitListScope scope);
Table FitTable(FitListScope scope);

bool IsEditable(FitColumn column);

/// Sets a value of a profile as it is listed, unless that is out of range. The area is then unknown until the next fit.
bool EditFit(int number, FitColumn column, float value);

/// Sorts the profiles of each scan in ascending order.
void SortFits(FitColumn column);

/// Erases the profiles that have an area, but whose height has no usable deviation, which the list shows as "(?)".
void PurgeMarkedFits();

/// What the fit says against itself, where the list is that of the current pattern (`scan` 1, or 0 for the pattern's
/// own fit): none for an overlaid scan's profiles.
QStringList FitListDoubts(int scan);
/// Writes the table as a text report, or the fit into an XML document. `scan` is the one that the summary is about.
bool SaveFitList(const QString& path, int scan = 1);
void CopyFitList(int scan = 1);

/// After the report was printed: saves the fit and its list beside the pattern, if wanted. Existing files stay.
void SaveMissingFitFiles();

} // namespace kelo
