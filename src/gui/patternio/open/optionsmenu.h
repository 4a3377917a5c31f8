#pragma once

namespace kelo {

class Menu;
class PatternBrowser;

/// The switches of the open dialog. Those that change the list have `browser` follow at once.
void FillOpenOptionsMenu(Menu& menu, PatternBrowser& browser);

} // namespace kelo
