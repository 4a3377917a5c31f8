// The kinds of field that the listing filter and the foreign-ASCII definitions share.
#pragma once

#include "gui/kit/controls/fields.h"

namespace kelo {

/// A text box for values of which half is nonsense: it stores when it is left, and at Enter before `onEnter` runs.
TextField& WholeTextBox(const QString& name, const Bound<QString>& value, const std::function<void()>& onEnter = {});

/// A factor, which a double click sets to 1.
NumberField& MultiplierBox(const QString& name, const Bound<double>& value);

} // namespace kelo
