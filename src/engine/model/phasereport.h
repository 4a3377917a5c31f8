// What the phase-identification report says besides its phases.
#pragma once

#include <QString>

namespace kelo {

struct ReportPartyRec {
    static constexpr int FieldLength = 32; // as stored

    QString Name;
    QString Voice;
    QString Fax;
    QString EMail;
    QString SampleID;
};

struct ReportOptionsRec {
    bool PlotOnPage = true;
    bool PhasesOnPlot = false;
    bool PrintCards = false;
    bool HitListing = false;
    bool PeakIdExtended = false;
    bool PeakIdCompact = false;
};

extern ReportPartyRec ReportClient;
extern ReportPartyRec ReportAnalyst;
extern ReportOptionsRec ReportOptions;
extern QString ReportNote;

} // namespace kelo
