#pragma once

namespace kelo {

/// The window that reads an atom list from the text on the clipboard.
void OpenPasteWindow();

} // namespace kelo
