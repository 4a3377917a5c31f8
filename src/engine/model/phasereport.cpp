/*
 * Defines the report's globals ahead of the SettingsData object that takes them, since
 * initialisation follows that order.
 */
#include "engine/model/phasereport.h"

#include "engine/model/globals.h"

namespace kelo {

ReportPartyRec ReportClient;
ReportPartyRec ReportAnalyst;
ReportOptionsRec ReportOptions;
QString ReportNote;
const SettingsData resetPhaseReport{ReportClient, ReportAnalyst, ReportOptions, ReportNote};

} // namespace kelo
