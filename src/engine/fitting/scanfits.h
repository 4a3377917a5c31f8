#pragma once

// Fitting the same profiles in each scan of a series. Every scan keeps its own fit (PatternRec::ScanFits).

#include "engine/model/fits.h"
#include "numlib/fit/mrqfit.h"

#include <QStringList>

#include <span>

namespace kelo {

/// Whether there are several scans, all of about the current one's start and length.
bool SameScanSet();

bool CanFitAllScans();

/// Fits the current profiles, in the view, to every scan. Returns whether all were fitted; ESC ends it early.
/// When it cannot begin, it ends a running macro. The scans whose profiles miss their counts are named in a note.
bool FitAllScans();

/// Fits one scan, starting from its own stored fit or else from `templates`. Nothing changes for the other scans.
/// Where its profiles miss more of its counts than counting explains, the doubt, named after the scan's file, is
/// added to `doubts`.
FitStatus FitScan(int scan, std::span<const FitProfileRec> templates, QStringList* doubts = nullptr);

/// Makes the fit that is stored with a scan the current one, as after an exchange of scans.
void LoadScanFits(int scan);

/// Erases one profile of an overlaid scan's fit.
void EraseScanFit(int scan, int number);

/// Forgets the fits of all scans.
void ClearAllPatSlots();

} // namespace kelo
