#pragma once

class QLineEdit;
class QPlainTextEdit;

namespace kelo {

/// Gives a box for notes and labels its keys: Ctrl+D inserts the date and time, Ctrl+F the pattern's private note, and
/// Ctrl+R its printed one.
void AddNoteKeys(QLineEdit& box);
void AddNoteKeys(QPlainTextEdit& box);

} // namespace kelo
