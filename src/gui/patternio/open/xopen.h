#pragma once

#include "engine/patternio/listing/patternbrowser.h"
#include "gui/kit/windows/window.h"

class QSplitter;

namespace kelo {

class FilePreview;
class FolderSteps;
class FolderTree;
class ListingBar;
class PatternList;

/// The open dialog. It answers which files the user has chosen, and what for; only when it is to stay open does it have
/// them read itself.
class xOpen : public Dialog {
public:
    explicit xOpen(OpenView view);

    const OpenChoice& Answer() const { return m_answer; }

protected:
    void Loaded() override;

private:
    enum class Afterwards { Close, StayOpen };

    Item FolderPane();
    Item ListPane();
    Item Body();
    Item ListingCommands();
    Item OpeningCommands();
    void SizeFolderPane();

    void ShowListing();
    void ShowCurrentFile();
    void ShowOptionsMenu();

    void OpenChosen(OpenAction action, Afterwards afterwards);
    void OpenByButton(OpenAction action);
    void OpenByDoubleClick(bool keepOpen);
    void ArrowLoad();

    void BrowseNoteOrHex();
    void RefreshFolder();
    void AskAndFind(FindBy by);
    void SetUpAsciiImport();

    bool HasRows() const { return m_browser.Current() != nullptr; }
    bool InFolder() const { return !m_browser.ShowsRecent(); }

    OpenView m_view;
    PatternBrowser m_browser;
    OpenChoice m_answer;
    QString m_scanId; ///< As typed; it goes into the file at Enter.
    int m_arrowIndex = 0;
    bool m_arrowLoading = false; ///< A row read by an arrow key is being read.

    PatternList* m_list;
    FilePreview* m_preview = nullptr;
    ListingBar* m_bar;
    FolderSteps* m_steps = nullptr;
    FolderTree* m_tree = nullptr;
    QSplitter* m_splitter = nullptr;
};

} // namespace kelo
