#pragma once

namespace kelo {

/// A new window with a frozen copy of the current structure and its pattern; each call opens one more.
void OpenClone();

} // namespace kelo
