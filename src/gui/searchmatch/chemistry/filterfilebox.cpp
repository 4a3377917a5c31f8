/*
 * Offers the filter files of the user folder in a drop-down box, where the Delete key erases the
 * current one. The box and its shortcut share one FilterFiles object, which is asked for entries
 * and position as they are needed. A picked name first goes to the caller's function and becomes
 * the current file only if that accepts it. A notice of changed presets makes the object read the
 * folder again.
 */
#include "gui/searchmatch/chemistry/filterfilebox.h"

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/model/refdatabases.h"
#include "engine/searchmatch/files/chemfilterfile.h"
#include "engine/services/files/fileactions.h"
#include "gui/searchmatch/chemistry/strings.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QShortcut>

#include <memory>

namespace kelo {
namespace {

class FilterFiles {
public:
    explicit FilterFiles(std::function<bool(const QString&)> choose)
        : m_choose(std::move(choose)), m_subscription(Changed::Presets, [this] { List(); })
    {
        List();
    }

    bool Empty() const { return m_names.isEmpty(); }
    QStringList Entries() const { return Empty() ? QStringList{Str::ChemFilterFileKind} : m_entries; }

    /// -1 while the current filter has no file.
    int Position() const
    {
        const auto isCurrent = [](const QString& name) { return SameText(name, CurrentChemFilterFile()); };
        const auto current = std::ranges::find_if(m_names, isCurrent);
        return current == m_names.end() ? -1 : int(current - m_names.begin());
    }

    void Choose(int position)
    {
        // value() gives an empty name for -1 or any position past the end, so such a pick does
        // nothing. Without a caller's function every name is accepted.
        if (const QString name = m_names.value(position); !name.isEmpty() && (!m_choose || m_choose(name)))
            RefDbPaths.ChemFilterFile = name;
    }

    void KillPreset()
    {
        const int position = Position();
        const QString name = m_names.value(position);
        if (position < 0 || !ConfirmDelete(name) || !KillFile(UserFolder + name, Recycle::IfWanted))
            return;
        RefDbPaths.ChemFilterFile.clear();
        Notify(Changed::Presets);
        // Moves to the file that took the erased one's place, or to the new last one: erasing
        // index 2 of three files gives min(2, 1) = 1. After the only file, -1 results and nothing
        // is chosen.
        Choose(std::min(position, int(m_names.size()) - 1));
    }

private:
    void List()
    {
        m_names = ListFiles(UserFolder, "*.cff");
        m_entries.clear();
        for (const QString& name : std::as_const(m_names))
            m_entries << name + SpInAngles(Str::ChemFilterFileKind);
    }

    std::function<bool(const QString&)> m_choose;
    QStringList m_names;
    QStringList m_entries;
    // Its handler holds this object's address, so the object must stay where it was built.
    Subscription m_subscription;
};

} // namespace

ComboBox& FilterFileChoice(const QString& name, std::function<bool(const QString&)> choose)
{
    constexpr int Characters = 14;
    // The handlers below hold shared ownership, so the object lives as long as any of them.
    const auto files = std::make_shared<FilterFiles>(std::move(choose));
    const Bound<int> position([files] { return files->Empty() ? 0 : files->Position(); },
                              [files](int picked) { files->Choose(picked); });
    const auto entries = [files] { return files->Entries(); };
    auto& box = Choice(name, entries, position).Width(Characters).EnabledIf([files] { return !files->Empty(); });
    box.setPlaceholderText(Str::ChemFilterFileKind);

    const Handler kill([files] { files->KillPreset(); });
    // WidgetShortcut limits the key to the time when the box itself has the focus.
    new QShortcut(
        QKeySequence::Delete, &box, [kill] { kill.Run(); }, Qt::WidgetShortcut);
    return box;
}

} // namespace kelo
