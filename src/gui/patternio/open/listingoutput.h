// The open dialog's list on paper, in a text file and on the clipboard.
#pragma once

namespace kelo {

class PatternBrowser;

void PrintFileListing(const PatternBrowser& browser);
/// Asks for the file's name.
void SaveFileListing(const PatternBrowser& browser);
void CopyFileListing(const PatternBrowser& browser);

} // namespace kelo
