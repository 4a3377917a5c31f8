/*
 * Opens the card filter dialogs through one table and builds the controls they share. The command
 * and the windows registered by id both end in ShowCardFilter, which picks the function for the
 * dialog, runs it and then announces the change. The mode handed to the dialog's constructor
 * decides whether its database list and quit button can be used.
 */
#include "gui/refdb/filters/filterdialog.h"

#include "engine/core/registration.h"
#include "engine/model/cardfilters.h"
#include "engine/model/refdatabases.h"
#include "gui/kit/controls/events.h"
#include "gui/refdb/databasebox.h"
#include "gui/refdb/filters/strings.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

const std::map<WindowId, bool (*)(FilterMode)> Dialogs{{WindowId::xForm, ShowStoichFilter},
                                                       {WindowId::xUnit, ShowCellFilter},
                                                       {WindowId::xMisc, ShowMiscFilter},
                                                       {WindowId::xCPDF, ShowColorFilter}};

bool ShowCardFilter(WindowId dialog, FilterMode mode)
{
    // Only the miscellaneous dialog can ask for the strongest lines, and it must do so anew.
    if (mode != FilterMode::Search && (dialog == WindowId::xUnit || dialog == WindowId::xMisc))
        TopLinesOn = false;
    // The table must hold the id, since at() throws std::out_of_range for one it lacks.
    const bool accepted = Dialogs.at(dialog)(mode);
    // Sent after a cancel too, because a dialog can change filters before it closes, as Clear in
    // xCPDF does.
    Notify(Changed::Filters);
    return accepted;
}

// Stands below Dialogs because objects in one file are initialized from top to bottom, and the
// loop reads the table.
const Registration registration{[] {
    Command::ShowCardFilter.Handle(ShowCardFilter);
    for (const auto& dialog : Dialogs)
        RegisterWindow(dialog.first, [id = dialog.first] { return ShowCardFilter(id, FilterMode::Retrieval); });
}};

} // namespace

FilterDialog::FilterDialog(WindowId id, ResText title, int place, FilterMode mode)
    : Dialog(id, FilterCaption(title, mode), place), m_mode(mode)
{
}

ComboBox& FilterDialog::DatabaseList() const
{
    const auto never = [] { return false; };
    if (m_mode == FilterMode::Structures)
        return Choice("fList", {FilePart(RefDbPaths.GcsdFile)}, {[] { return 0; }, [](int) {}}).EnabledIf(never);
    ComboBox& list = DatabaseBox("fList", DbOffer::All, RefDbOptions.CurrentRefDB);
    EchoHighlightedEntry(list);
    return m_mode == FilterMode::Retrieval ? list : list.EnabledIf(never);
}

PushButton& FilterDialog::QuitButton(const QString& name)
{
    if (m_mode == FilterMode::Search)
        return Button(name, Str::Cancel).EnabledIf([] { return false; });
    return CancelButton(name);
}

PushButton& FilterDialog::StoreButton(const QString& name, std::function<std::optional<bool>()> store)
{
    const auto storeAndClose = [this, store = std::move(store)] {
        // Must precede store(), which reads the bound values: Enter presses the default button
        // while the focus is still in the field being edited.
        StoreTypedValue();
        if (const std::optional<bool> hasCriterion = store())
            done(*hasCriterion ? Accepted : Rejected);
    };
    return Button(name, Str::OK, storeAndClose).Default();
}

QString FilterCaption(ResText title, FilterMode mode)
{
    // Depends on the order of FilterMode: modes before Trimming are captioned as retrieval,
    // Trimming and those after it as filter.
    return title + SpInBrackets(mode < FilterMode::Trimming ? Str::ForRetrieval : Str::ForFilter);
}

Item ClearableGroup(const QString& title, Item content, Handler clear)
{
    const Group group{title, content};
    WatchEvents(*group.Widget, QEvent::MouseButtonDblClick, [clear = std::move(clear)](QEvent&) {
        clear.Run();
        return true;
    });
    return group;
}

LabelField& ClearableLabel(int index, const QString& caption, Handler clear)
{
    return Label(Indexed("Labels", index), caption).OnDoubleClick(std::move(clear));
}

// The place of a caption fixes its bit, so the third one is box 2 with the value 4. The clear
// handler keeps a reference to mask, which must therefore outlive the controls.
Item BitGroup(const QString& title, const QString& name, const QStringList& captions, int& mask)
{
    std::vector<Item> boxes;
    for (int bit = 0; bit < captions.size(); ++bit)
        boxes.emplace_back(Check(Indexed(name, bit), captions[bit], Bit(mask, 1 << bit)));
    boxes.emplace_back(Stretch{});
    return ClearableGroup(title, Column(boxes), [&mask] { mask = 0; });
}

} // namespace kelo
