#include "gui/structuredb/icsdchoice.h"

#include "engine/core/keystate.h"
#include "engine/core/prompts.h"
#include "engine/core/status.h"
#include "engine/model/refdatabases.h"
#include "engine/structuredb/icsdsearch.h"
#include "engine/structures/database/icsdlocation.h"
#include "gui/kit/controls/choices.h"
#include "gui/structuredb/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <QElapsedTimer>
#include <QWidget>

namespace kelo {

namespace {

constexpr qint64 StatusInterval = 100; // ms between two folders shown

} // namespace

IcsdChoice::IcsdChoice() : m_entries(KnownIcsdEntries(RefDbPaths.IcsdPath)) {}

int IcsdChoice::Position() const
{
    for (int i = 0; i < int(m_entries.size()); ++i)
        if (IcsdEntryPath(m_entries[i]).compare(RefDbPaths.IcsdPath, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ComboBox& IcsdChoice::List(const QString& name, int characters, std::function<void(int)> choose) const
{
    constexpr int Fewest = 10; // characters that a narrow window leaves
    auto& list = Choice(name, [this] { return m_entries; }, {[this] { return Position(); }, std::move(choose)})
                     .Width(characters, Fewest)
                     .Tip(Str::FizDatabaseFile);
    list.setPlaceholderText(Str::FizDatabaseFile);
    return list;
}

void IcsdChoice::Choose(int position)
{
    if (position >= 0 && position < int(m_entries.size()))
        RefDbPaths.IcsdPath = IcsdEntryPath(m_entries[position]);
}

bool IcsdChoice::Browse()
{
    const std::optional<QString> path = FileDialog({.Mode = FileDialogMode::Open,
                                                    .Folder = FolderPart(RefDbPaths.IcsdPath),
                                                    .Extension = "*.mde;*.mdb;*.new",
                                                    .Title = GetResText(Str::FizDatabaseFile)});
    if (!path)
        return false;
    Choose(AddIcsdEntry(m_entries, *path));
    return true;
}

void IcsdChoice::Search(QWidget& window)
{
    const BusyCursor busy;
    window.setEnabled(false);
    EscFlush();
    QElapsedTimer shown;
    shown.start();
    SearchIcsdFiles(
        LocalVolumeRoots(), AutoFindLevel(), [this](const QString& path) { Choose(AddIcsdEntry(m_entries, path)); },
        [&shown](const QString& folder) {
            if (EscPressed())
                return false;
            if (shown.elapsed() > StatusInterval) {
                ShowStatus(Status::Transient, folder);
                shown.restart();
            }
            return true;
        });
    if (SafeFileLen(RefDbPaths.IcsdPath) >= SmallestIcsdFile) {
        ClearStatus();
    } else if (!m_entries.isEmpty()) {
        ClearStatus();
        if (Position() < 0)
            Choose(0);
    } else {
        ShowStatus(Status::Logged, ResTextSub(Str::UnableToFind, Str::FizDatabaseFile));
    }
    window.setEnabled(true);
}

void IcsdChoice::Save() const
{
    SaveIcsdList(m_entries);
}

} // namespace kelo
