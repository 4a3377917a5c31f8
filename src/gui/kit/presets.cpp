/*
 * Joins a drop-down list and two buttons to the preset files of one kind. The three controls share
 * one PresetChoice, which remembers the chosen preset by name and works out its position from the
 * current list. Saving and erasing end in a Changed::Presets notice, at which the names are read
 * again.
 */
#include "gui/kit/presets.h"

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/presets.h"
#include "gui/kit/strings.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <utility>

namespace kelo {
namespace {

constexpr int BoxWidth = 16; // characters

/// The presets of one kind, and the one that is chosen.
class PresetChoice {
public:
    explicit PresetChoice(PresetKind kind)
        : m_kind(std::move(kind)), m_names(Names()), m_subscription(Changed::Presets, [this] { m_names = Names(); })
    {
        for (const QString& name : m_names)
            if (!m_kind.Chosen.isEmpty() && name.compare(BaseName(m_kind.Chosen), Qt::CaseInsensitive) == 0)
                m_chosen = name;
    }

    QStringList Entries() const { return QStringList{m_kind.FirstEntry} + m_names; }
    // A name that is not in the list has index -1 and so gives 0, the first entry; the third
    // preset has index 2 and gives 3.
    int Position() const { return int(m_names.indexOf(m_chosen)) + 1; }

    void Load(int position)
    {
        // Position 0 asks for index -1, for which value() returns an empty name. The new name has
        // to be in place before Read, since ChosenPath() is built from it.
        const QString before = std::exchange(m_chosen, m_names.value(position - 1));
        if (position > 0) {
            // A file that is refused leaves the list on the one that was chosen before.
            if (m_kind.Read(ChosenPath()))
                Notify(Changed::Settings);
            else
                m_chosen = before;
        }
        if (position == 0 && m_kind.ChooseFirst)
            m_kind.ChooseFirst();
    }

    void Save()
    {
        if (m_kind.SaveOverChosen && Position() > 0) {
            if (m_kind.Write(ChosenPath()))
                Notify(Changed::Presets);
            return;
        }
        const auto path =
            InputFileName(Str::EnterFileNameToSave, Position() > 0 ? m_chosen : ProgBaseName, m_kind.Extension);
        if (path && m_kind.Write(*path)) {
            // Set before the notice, so that whoever answers it already finds the new choice.
            m_chosen = m_kind.OwnFileFirst ? QString() : BaseName(*path);
            Notify(Changed::Presets);
        }
    }

    void Erase()
    {
        // Taken first, because clearing m_chosen below would change the path.
        const QString path = ChosenPath();
        if (m_kind.OwnFileFirst) {
            m_chosen.clear();
            KillFile(path, Recycle::IfWanted);
            Notify(Changed::Presets);
        } else if (ConfirmDelete(FilePart(path)) && KillFile(path, Recycle::IfWanted)) {
            // The erased name stays in m_chosen, but once the list is read again it is no longer
            // found there, and Position() falls back to 0.
            Notify(Changed::Presets);
        }
    }

private:
    QStringList Names() const
    {
        QStringList names = PresetNames(m_kind.Extension);
        if (m_kind.OwnFileFirst)
            names.removeIf([](const QString& name) { return SameText(name, ProgBaseName); });
        return names;
    }

    QString ChosenPath() const { return DataFileName(m_chosen + '.' + m_kind.Extension, m_kind.Extension); }

    // Must stay declared before m_names, whose first value comes from Names(), which reads the
    // kind.
    PresetKind m_kind;
    QStringList m_names;
    QString m_chosen;
    Subscription m_subscription;
};

} // namespace

Presets::Presets(const QString& name, const PresetKind& kind, const QString& saveName, const QString& eraseName)
{
    // Each callback below holds a share of the choice, which therefore outlives this constructor
    // and the Presets object.
    const auto choice = std::make_shared<PresetChoice>(kind);
    const Bound<int> position([choice] { return choice->Position(); }, [choice](int picked) { choice->Load(picked); });
    Box = &Choice(
               name, [choice] { return choice->Entries(); }, position)
               .Width(BoxWidth);
    if (kind.OwnFileFirst)
        Box->EnabledIf([choice] { return choice->Entries().size() > 1; });
    Save = &Button(saveName, Str::Save, [choice] { choice->Save(); });
    const QString eraseCaption = kind.EraseCaption.isEmpty() ? QString(Str::Erase) : kind.EraseCaption;
    Erase = &Button(eraseName, eraseCaption, [choice] { choice->Erase(); }).EnabledIf([choice] {
        return choice->Position() > 0;
    });
}

} // namespace kelo
