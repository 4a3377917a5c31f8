/*
 * Puts questions to the user through the current feedback object and turns its replies into
 * optional results. Each route calls ClearBusy before it asks. InputFileName builds on InputText
 * and loops until a name passes its checks or the user cancels, while FileDialog is ChooseFiles
 * cut down to the first path.
 */
#include "engine/core/prompts.h"

#include "engine/core/feedback.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/core/strings.h"
#include "engine/model/macros.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr int MaxFileNameLength = 61;

std::optional<int> AskChoice(const ChoiceRequest& request)
{
    ClearBusy();
    return CurrentFeedback().AskChoice(request);
}

ResText UsualTitle(FileDialogMode mode)
{
    if (mode == FileDialogMode::Folder)
        return Str::SelectFolder;
    return mode == FileDialogMode::Save ? Str::EnterFileNameToSave : Str::SelectFileToRead;
}

} // namespace

std::optional<QString> InputText(const QString& prompt, const QString& proposal, int maxLength, int helpTopic)
{
    ClearBusy();
    // A cancelled box becomes an empty text here, so cancelling and entering only blanks both end
    // as no result.
    const QString text = CurrentFeedback().AskText({prompt, proposal, maxLength, helpTopic}).value_or("").trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

std::optional<int> InputChoice(const QString& prompt, const QStringList& entries)
{
    return AskChoice({prompt, entries});
}

std::optional<int> InputOneOrAll(const QString& prompt, const QStringList& entries)
{
    return AskChoice({.Prompt = prompt, .Entries = entries, .OffersAll = true});
}

std::optional<QString> InputFileName(const QString& prompt, const QString& proposal, const QString& extension,
                                     int helpTopic)
{
    // A running macro gets the path at once, without the box, the name check or the question about
    // overwriting.
    if (MacroRunning)
        return DataFileName(proposal, extension);

    QString name = proposal;
    while (true) {
        const std::optional<QString> typed = InputText(prompt, name, MaxFileNameLength, helpTopic);
        if (!typed)
            return std::nullopt;
        // The typed name becomes the next proposal, so a rejected one comes back for editing
        // instead of the original.
        name = *typed;
        // This name returns before CheckFileName and ConfirmOverwrite are reached, so the file of
        // that name is replaced without a question.
        if (SameText(name, ProgBaseName))
            return DataFileName(ProgBaseName, extension);
        const QString path = DataFileName(name, extension);
        // An empty answer of CheckFileName or a refused overwrite starts another round; the name
        // is checked first, so a bad one raises no overwrite question.
        if (!CheckFileName(name).isEmpty() && ConfirmOverwrite(path, helpTopic))
            return path;
    }
}

std::optional<QString> FileDialog(const FileDialogArgs& args)
{
    const QStringList paths = ChooseFiles(args).Paths;
    return paths.isEmpty() ? std::nullopt : std::optional(paths.first());
}

FileChoice ChooseFiles(FileDialogArgs args)
{
    if (args.Title.isEmpty())
        args.Title = UsualTitle(args.Mode);
    ClearBusy();
    return CurrentFeedback().ChooseFiles(args);
}

} // namespace kelo
