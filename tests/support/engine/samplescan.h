#pragma once

#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "support/sandbox.h"

namespace kelo {

/// A scan of `name` in the scratch folder, with a step that no short decimal gives and counts that never repeat.
inline Pattern SampleScan(const QString& name = "Sample.raw", int points = 5000)
{
    Pattern scan;
    scan.FormatCode = PatternFormat::DiffracPlus;
    scan.Folder = Scratch("");
    if (!scan.Folder.endsWith(u'/'))
        scan.Folder += u'/';
    scan.FileName = name;
    scan.FileDate = QDateTime(QDate(2002, 3, 7), QTime(16, 5));
    scan.Title = "α-Quartz,  5 µm";
    scan.Anode = 0;
    scan.StartAngle = 10.0066F;
    scan.StepSize = 0.0131303F;
    scan.DwellTime = 2.5F;
    for (int i = 0; i < points; ++i)
        scan.Counts.push_back(i * 7919 % 100003 + int(name.size()));
    scan.UpdateExtent();
    return scan;
}

/// Makes it the current pattern, wholly in view.
inline void ShowSampleScan()
{
    CurrentScan = SampleScan();
    OverallStart = PlotState.ViewFrom = CurrentScan.StartAngle;
    OverallEnd = PlotState.ViewTo = CurrentScan.EndAngle;
    MaxCounts = PlotState.ViewHi = CurrentScan.MaxCount;
}

} // namespace kelo
