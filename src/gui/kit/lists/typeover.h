#pragma once

// Typing a number over a row of a list edits the row's value in the field beside the list.

#include "gui/kit/lists/listcontent.h"

namespace kelo {

/// For ListContent::OnKey: a digit, a sign or a dot moves into the number field of that name, which takes it.
std::function<bool(TableView& list, const QKeyEvent& key)> TypeInto(const QString& field);

} // namespace kelo
