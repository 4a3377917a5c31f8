#pragma once

#include "engine/core/commands/cardfilters.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"

// What the four dialogs of card filters share.

namespace kelo {

class FilterDialog : public Dialog {
protected:
    FilterDialog(WindowId id, ResText title, int place, FilterMode mode);

    FilterMode Mode() const { return m_mode; }
    /// The database that a retrieval will search, named "fList".
    ComboBox& DatabaseList() const;
    /// The user cannot back out of a filter that search/match has switched on.
    PushButton& QuitButton(const QString& name);
    /// Runs `store`, which answers whether there is a criterion, and closes the dialog: as accepted only if there is.
    /// No answer keeps the dialog open.
    PushButton& StoreButton(const QString& name, std::function<std::optional<bool>()> store);

private:
    FilterMode m_mode;
};

/// A dialog's title with "[Retrieval]" or "[Filter]".
QString FilterCaption(ResText title, FilterMode mode);

/// A group, and a caption, whose fields a double click clears.
Item ClearableGroup(const QString& title, Item content, Handler clear);
LabelField& ClearableLabel(int index, const QString& caption, Handler clear);
/// A group with a check box "name(i)" for each bit i of `mask`.
Item BitGroup(const QString& title, const QString& name, const QStringList& captions, int& mask);

// Each answers as Command::ShowCardFilter does.
bool ShowStoichFilter(FilterMode mode);
bool ShowCellFilter(FilterMode mode);
bool ShowMiscFilter(FilterMode mode);
bool ShowColorFilter(FilterMode mode);

} // namespace kelo
