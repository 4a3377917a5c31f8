#pragma once

#include "engine/patternio/listing/lister.h"

namespace kelo {

/// The state of the open dialog: a folder and a file type, the files listed, and the current one of them. The folder
/// and type are those of the data folder, and the listing is kept for the next opening. Rows are numbered from 1.
class PatternBrowser {
public:
    /// `relisted` is called whenever the rows have changed.
    explicit PatternBrowser(std::function<void()> relisted = [] {});

    /// The first listing, with the current pattern's file as the current row.
    void Open(OpenView view);

    const QString& Folder() const { return m_folder; }
    PatternFormat Format() const { return ShowsRecent() ? PatternFormat::All : m_format; }
    const FileListing& Listing() const;
    bool ShowsRecent() const { return m_showsRecent; }

    void ShowFolder(const QString& folder);
    /// The same, with the files of another type.
    void ShowFolder(const QString& folder, PatternFormat format);
    void ShowFormat(PatternFormat format);
    /// Lists the folder of a file with that file current, under another type if need be. False when its extension is no
    /// pattern file's.
    bool ShowFile(const QString& path);
    void Find(FindBy by, const QString& text);
    void LoadFileList();
    void Sort(ListOrder order);
    /// After other columns have been chosen.
    void CompleteColumns();

    /// The entry of FileListHistory that is shown.
    int HistoryLine() const;
    void ChooseHistoryLine(int line);
    void EraseHistoryLine();
    void TrimHistory();
    /// Gives the folder and type an entry of their own.
    void RememberFolder() const;

    /// 0 and null while there are no rows.
    int CurrentIndex() const { return m_current; }
    const ListedFile* Current() const;
    /// Makes a row the current one. Returns whether more is known of its file than before.
    bool Select(int row);
    PatternSources SourcesOf(const QList<int>& rows) const;

    void RenameCurrent(const QString& typed);
    void DeleteCurrent();
    void SetCurrentScanId(const QString& id);
    /// After a file has been read while the dialog stays open: it shows the type that the file turned out to have.
    void FollowLoadedPattern();

private:
    void VisitFolder(const QString& folder);
    void ShowRecentFiles();
    void LeaveMissingFolder(int line);
    void Adopt(FileListing listing);
    void SelectWantedFile();
    ListedFile& CurrentFile();

    std::function<void()> m_relisted;
    QString m_folder;
    PatternFormat m_format = PatternFormat::All;
    bool m_showsRecent = false;
    int m_current = 0;
    QString m_fileToSelect;
};

} // namespace kelo
