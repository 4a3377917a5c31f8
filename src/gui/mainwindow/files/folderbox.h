#pragma once

#include "gui/kit/controls/control.h"

#include <QListWidget>

namespace kelo {

/// A folder between those above it and those in it. A click goes to any of them. Unlike a tree, it needs little width.
class FolderBox : public ControlOf<FolderBox, QListWidget> {
public:
    /// `choose` goes to a folder clicked, and shows in the box the folder that it is then in.
    FolderBox(const QString& name, std::function<void(const QString& folder)> choose);

    void Show(const QString& folder);

private:
    void AddFolder(const QString& folder, const QString& icon);
};

} // namespace kelo
