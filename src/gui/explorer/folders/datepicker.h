#pragma once

namespace kelo {

/// The starting and the ending day of the explorer's date range, on two calendars. The days chosen when it closes
/// are the range.
void PickDateRange();

} // namespace kelo
