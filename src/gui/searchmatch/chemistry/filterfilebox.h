#pragma once

#include "gui/kit/controls/choices.h"

namespace kelo {

/// A drop-down list of the user's chemistry filter files, which shows the current one. The Delete key deletes that.
/// `choose` is given the name of a picked file, and answers whether it is to become the current one.
ComboBox& FilterFileChoice(const QString& name, std::function<bool(const QString& file)> choose = {});

} // namespace kelo
