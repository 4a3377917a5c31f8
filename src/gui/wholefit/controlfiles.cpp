// The control files of the whole pattern fitting window: the list of the pattern's own files and the user's,
// loading one, saving the set-up and deleting a file.

#include "gui/wholefit/controlfiles.h"

#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/status.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/wholefit/wholefit.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <algorithm>

namespace kelo {
namespace {

/// The base name of the pattern, which the names of its own control files begin with.
QString PatternBase()
{
    return StripExt(CompanionName("wpf"));
}

} // namespace

ControlFileList::ControlFileList(WholeFitView& view, std::function<bool()> mayDiscard)
    : m_view(view), m_mayDiscard(std::move(mayDiscard))
{
}

void ControlFileList::Fill(const QString& select)
{
    m_files = ListControlFiles(PatternBase(), OutputFolder(), UserFolder);
    m_chosen = 0;
    for (std::size_t i = 0; i < m_files.size(); ++i)
        if (!select.isEmpty() && SamePath(ControlFilePath(m_files[i], OutputFolder(), UserFolder), select))
            m_chosen = int(i);
}

QStringList ControlFileList::Texts() const
{
    QStringList texts;
    for (const ControlFileEntry& entry : m_files)
        texts << entry.Text;
    if (!texts.isEmpty())
        return texts;
    return {m_view.Loaded.isEmpty() ? QString(Str::ControlFileName)
                                    : ResTextSub(Str::ControlFileLoaded, FilePart(m_view.Loaded))};
}

void ControlFileList::Choose(int position)
{
    if (position < 0 || position >= int(m_files.size()))
        return;
    m_chosen = position;
    if (m_view.Unsaved() && AskYesNo(Str::WorkToBeErased, Msg::OkCancel | Msg::Question) != Answer::Ok)
        return;
    const QString path = ControlFilePath(m_files[std::size_t(position)], OutputFolder(), UserFolder);
    if (FileExists(path))
        LoadControl(m_view, path);
    else
        ShowMsg(ResTextSub(Str::MissingFile, path));
}

void ControlFileList::DeleteChosen()
{
    if (m_files.empty())
        return;
    const auto chosen = std::size_t(m_chosen);
    const QString path = ControlFilePath(m_files[chosen], OutputFolder(), UserFolder);
    if (!ConfirmDelete(FilePart(path)) || !KillFile(path, Recycle::IfWanted))
        return;
    if (!m_view.ControlFile.isEmpty() && SamePath(m_view.ControlFile, path))
        m_view.ForgetControlFile();
    m_files.erase(m_files.begin() + std::ptrdiff_t(chosen));
    m_chosen = std::min(m_chosen, std::max(int(m_files.size()) - 1, 0));
    m_view.Loaded = m_view.ControlFile;
    Notify(Changed::Presets);
}

void ControlFileList::Open(bool reload)
{
    if (reload) {
        Reload();
        return;
    }
    // The one kind of file, named as the title names it.
    const std::optional<QString> path = FileDialog({.Folder = OutputFolder(),
                                                    .Extension = "*.wpf",
                                                    .Title = ControlFileDialogTitle(),
                                                    .Filters = {MakeFilter(ControlFileDialogTitle(), "*.wpf")}});
    if (path && m_mayDiscard())
        LoadControl(m_view, *path);
}

QString ControlFileList::OpenTip() const
{
    return m_view.ControlFile.isEmpty() ? QString(Str::LoadControlTip)
                                        : QString(Str::LoadControlTip) + "\n" + m_view.ControlFile;
}

/// Loads the control file in use again; a file that has gone is said, and forgotten.
void ControlFileList::Reload()
{
    if (m_view.ControlFile.isEmpty())
        return;
    if (!FileExists(m_view.ControlFile)) {
        const QString text = ResTextSub(Str::MissingFile, m_view.ControlFile);
        ShowStatus(Status::Plain, text);
        AppendWPFLog(LastWPFResult.Log, text);
        m_view.ForgetControlFile();
        Notify(Changed::Fits);
        return;
    }
    if (m_mayDiscard())
        LoadControl(m_view, m_view.ControlFile);
}

/// The file that the user names, with the reference overlays if the user wants them. A name of the pattern's goes
/// to the output folder, with the pattern's background, and else to the user's folder when it cannot be written
/// there.
bool ControlFileList::SaveAs()
{
    const std::optional<QString> path =
        FileDialog({.Mode = FileDialogMode::Save,
                    .FileName = m_view.ControlFile.isEmpty() ? CompanionOutput("wpf") : m_view.ControlFile,
                    .Extension = "*.wpf",
                    .Filter = Str::ControlFileKind});
    if (!path)
        return false;
    const bool bound = BaseName(*path).contains(PatternBase(), Qt::CaseInsensitive);
    const QString target = bound ? AddSlash(OutputFolder()) + FilePart(*path) : *path;
    const bool overlays = AskSaveOverlays(ShownOverlayCount());
    const bool saved = SaveControl(m_view, target, overlays, bound) ||
                       (bound && SaveControl(m_view, UserFolder + FilePart(target), overlays, false));
    if (!saved)
        return false;
    Fill(m_view.ControlFile);
    // General control files are offered to the task macros.
    if (!bound || !SamePath(m_view.ControlFile, target))
        Notify(Changed::Presets);
    return true;
}

/// The pattern's own control file with its overlays and background, else one of that name in the user's folder.
/// When neither can be written the window stays, with the work.
bool ControlFileList::SaveToPattern()
{
    const QString path = CompanionOutput("wpf");
    return SaveControl(m_view, path, true, true) ||
           SaveControl(m_view, UserFolder + QFileInfo(path).fileName(), true, false);
}

} // namespace kelo
