#pragma once

namespace kelo {

class PatternBrowser;

/// The dialog of the listing filter, the file types and the import settings. It has `browser` list its folder again.
void ShowListFilter(PatternBrowser& browser);

} // namespace kelo
