/*
 * Shows the files of one folder with check marks and deletes the checked ones when the user
 * accepts. The names are read once, on construction, while the checked names start with a
 * preselection and change with each click; the list is filled again from both after a change. The
 * OK button passes the folder and the checked names on for removal, and the outcome decides
 * whether the window counts as accepted.
 */
#include "gui/macros/xlist.h"

#include "engine/core/errorhandler.h"
#include "engine/core/viewfile.h"
#include "engine/macros/projects.h"
#include "engine/services/files/reportlines.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/macros/strings.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

// Index into FormPlaces, which also makes the help topic 100 + 68 = 168.
constexpr int RemovalPlace = 68;
constexpr int LongestShownFolder = 48;

class xList : public Dialog {
public:
    explicit xList(const QString& folder)
        : Dialog(WindowId::xList, Str::CheckedFilesTitle, RemovalPlace), m_folder(folder), m_names(ListFiles(folder))
    {
        // Files of the project start checked; others in the folder stay unless the user checks
        // them.
        std::ranges::copy_if(m_names, std::back_inserter(m_checked), BelongsToProject);
        const QString summary = ResTextSub(Str::FilesInFolders, NumText(m_names.size()), "1") +
                                SpInBrackets(ShortenPath(folder, LongestShownFolder));
        // Rows count from 1 and names from 0, hence the - 1.
        const auto view = [this] { ViewFile(m_folder + m_names.value(fList.SelectedRow() - 1)); };
        SetLayout(Column{
            Label("Folder", summary).Tip(folder),
            Grow(fList.WithoutHeader()),
            Row{Button("TagAll", Str::SelectAll, [this] { FlipAll(); }),
                Button("ViewOK", Str::Browse, view).EnabledIf([this] { return fList.SelectedRow() > 0; }), Stretch{},
                OkButton("KillOK",
                         [this] { return Guarded("uid", [this] { RemoveProjectFiles(m_folder, m_checked); }); }),
                CancelButton("QuitOK"), HelpButton()},
        });
        Sizable(520, 380);
        fList.SelectRow(1);
    }

private:
    Table Files() const
    {
        Table table{.Columns = {{{}, Align::Left}, {{}, Align::Left}}};
        for (const QString& name : m_names) {
            const QString path = m_folder + name;
            table.AddRow({name, Paren(FileSizeText(SafeFileLen(path)) + ", " + FileDateText(path))}).Checked =
                m_checked.contains(name);
        }
        return table;
    }

    void CheckFile(int row, bool checked)
    {
        // Removing the name first keeps it in the list once at most, even if the same row is
        // checked twice.
        m_checked.removeAll(m_names.at(row - 1));
        if (checked)
            m_checked << m_names.at(row - 1);
        fList.FillpList();
    }

    // The first file decides for all: if only the second of three is checked, one press checks all
    // three and the next clears them. In an empty folder value(0) is harmless where at(0) would
    // not be.
    void FlipAll()
    {
        m_checked = m_checked.contains(m_names.value(0)) ? QStringList() : m_names;
        fList.FillpList();
    }

    // Joined to file names without a separator, so it must end with one.
    QString m_folder;
    QStringList m_names;
    QStringList m_checked;
    // Declared last, so that the lists its Fill reads are built before it.
    TableView& fList =
        ListView("fList", {.Fill = [this] { return Files(); }, .OnCheck = std::bind_front(&xList::CheckFile, this)});
};

} // namespace

bool RemoveProjectFolder(const QString& folder)
{
    return OpenWindow<xList>(folder);
}

} // namespace kelo
