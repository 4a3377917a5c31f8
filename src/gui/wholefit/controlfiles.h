// The control files of the whole pattern fitting window: the list of the pattern's own files and the user's,
// loading one, saving the set-up and deleting a file.
#pragma once

#include "engine/wholefit/controlfile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kelo {

struct WholeFitView;

class ControlFileList {
public:
    /// `mayDiscard` says whether the set-up may go, asking the user when it has changed.
    ControlFileList(WholeFitView& view, std::function<bool()> mayDiscard);

    /// Fills the list anew, with `select` chosen when it is one of them, else the first.
    void Fill(const QString& select = {});
    bool Empty() const { return m_files.empty(); }
    /// The texts of the list; while it has no files, what the set-up was loaded from.
    QStringList Texts() const;
    int Chosen() const { return m_chosen; }
    /// Loads the file at `position` of the list, when the work may be erased.
    void Choose(int position);
    /// Deletes the chosen file, and forgets it when it is the one in use.
    void DeleteChosen();
    /// The load button: a file that the user chooses, or with Ctrl the file in use again.
    void Open(bool reload);
    QString OpenTip() const;
    /// The user's save to a file of the user's choice.
    bool SaveAs();
    /// The save before the set-up goes.
    bool SaveToPattern();

private:
    void Reload();

    WholeFitView& m_view;
    std::function<bool()> m_mayDiscard;
    std::vector<ControlFileEntry> m_files;
    int m_chosen = 0;
};

} // namespace kelo
