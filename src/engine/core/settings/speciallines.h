// The lines of the settings file that are neither one list of numbers nor one text.
#pragma once

#include "engine/core/settings/setting.h"
#include "engine/model/phasereport.h"

namespace kelo {

/// A folder, which is taken when `accepts` agrees.
SettingsLine FolderLine(const char* key, QString& folder, TextTest accepts);
/// The explorer's switch and its two dates.
SettingsLine DateFilterLine(const char* key);
/// Three texts joined by "|".
SettingsLine FindSpecLine(const char* key);
/// Four texts of fixed length, run together.
SettingsLine PartyLine(const char* key, ReportPartyRec& party);

// A line for each record, which begins with the record's number.
SettingsLine FontLines(const char* key);
SettingsLine GraphSeriesLines(const char* key);

/// A line for each range. Reading adds to SavedRanges.
SettingsLine SavedRangeLines(const char* key);

} // namespace kelo
