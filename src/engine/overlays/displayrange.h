#pragma once

// The view by numbers: its typed limits, the ranges that the user keeps, and the angles of the current pattern.

#include <QStringList>

namespace kelo {

struct Pattern;

// Each refuses, silently, a limit that would leave too little to see. New angles also scale the intensities.
bool SetViewFrom(double degrees);
bool SetViewTo(double degrees);
bool SetViewBase(double counts);
bool SetViewTop(double counts);

/// Adds the view's angles to SavedRanges, unless they are there to within a step. The oldest range makes room.
bool SaveViewRange();
/// "from / to", the newest first. `entry` below is a place in this list, from 0.
QStringList SavedRangeTexts();
void RecallSavedRange(int entry);
void DeleteSavedRange(int entry);

/// The start, end and step of a scan while they are edited. The number of points stays, so one follows the others.
class ScanAngles {
public:
    explicit ScanAngles(const Pattern& scan);

    double Start() const { return m_start; }
    double End() const { return m_start + m_steps * m_step; }
    double Step() const { return m_step; }
    void SetStart(double degrees) { m_start = degrees; }
    void SetEnd(double degrees) { m_start = degrees - m_steps * m_step; }
    void SetStep(double degrees) { m_step = degrees; }

    bool DifferFrom(const Pattern& scan) const;

private:
    double m_start;
    double m_step;
    int m_steps;
};

/// Gives the current pattern these angles, or says on the status line which of them is impossible.
bool AlterScanAngles(const ScanAngles& angles);

} // namespace kelo
