#pragma once

// Asking for a line of text, an entry of a list or a file. No result means that the user cancelled.

#include <QStringList>

#include <optional>

namespace kelo {

struct TextRequest {
    QString Prompt;
    QString Text; ///< The proposed answer.
    int MaxLength = 0;
    int HelpTopic = 0;
};

struct ChoiceRequest {
    QString Prompt;
    QStringList Entries;
    bool OffersAll = false; ///< The second button reads "All" instead of "Cancel".
};

/// The input box. The answer is trimmed, and never empty.
std::optional<QString> InputText(const QString& prompt, const QString& proposal, int maxLength, int helpTopic = 0);

/// The input box as a list. Answers the index of the chosen entry.
std::optional<int> InputChoice(const QString& prompt, const QStringList& entries);
/// As InputChoice, but no result stands for all the entries.
std::optional<int> InputOneOrAll(const QString& prompt, const QStringList& entries);

/// Asks for the name of a parameter file and answers its path (see DataFileName). An existing file needs the user's
/// consent, unless it is that of the current settings. While a macro runs, the proposal is taken unasked.
std::optional<QString> InputFileName(const QString& prompt, const QString& proposal, const QString& extension,
                                     int helpTopic = 0);

enum class FileDialogMode { Open, OpenSeveral, Save, Folder };

struct FileDialogArgs {
    FileDialogMode Mode = FileDialogMode::Open;
    QString Folder;    ///< Where the dialog starts.
    QString FileName;  ///< The proposed name.
    QString Extension; ///< The mask, such as "*.not"; it also gives a saved file its extension.
    QString Filter;    ///< The kind of file in words, such as "Auto-Loadable Note".
    QString Title;     ///< Empty: the usual one for the mode.
    /// Whole entries such as "Bitmap (*.bmp)", for a dialog that offers several kinds instead of Filter and Extension.
    QStringList Filters;
    int FilterIndex = 0; ///< The entry that is chosen at first, from 0.
};

struct FileChoice {
    QStringList Paths; ///< None when the dialog was cancelled.
    int FilterIndex = 0;
};

/// The common file dialog. Answers the chosen path; for saving, it has asked before an existing file is replaced.
std::optional<QString> FileDialog(const FileDialogArgs& args);
/// The same, for callers that need several files or the chosen entry of the filter.
FileChoice ChooseFiles(FileDialogArgs args);

} // namespace kelo
