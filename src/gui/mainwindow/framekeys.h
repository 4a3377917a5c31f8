#pragma once

#include "gui/kit/controls/bound.h"

#include <vector>

namespace kelo {

struct FrameKey {
    QString Keys;
    std::function<void()> Run;
};

/// The keys of the main window that belong to no menu item. All of them need a pattern.
std::vector<FrameKey> FrameKeys();

} // namespace kelo
