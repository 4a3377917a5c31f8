/*
 * Builds the row from bound controls that read their state from the browser and hand the user's
 * choice back to it. The path box lists FileListHistory and the type box lists the types offered
 * for the current format; both texts are worked out afresh when asked for, so neither box holds a
 * list that could go stale. Typed text takes its own way: Enter leads to GoToTyped, which decides
 * between a history line, a file, a folder and a folder with a mask. The browser is captured by
 * reference throughout and must outlive the controls.
 */
#include "gui/patternio/open/folderbar.h"

#include "engine/core/clipboard.h"
#include "engine/core/shell/launch.h"
#include "engine/core/status.h"
#include "engine/model/openoptions.h"
#include "engine/model/recentfiles.h"
#include "engine/patternio/filenames.h"
#include "engine/patternio/listing/patternbrowser.h"
#include "engine/patternio/listing/recentfolders.h"
#include "gui/kit/controls.h"
#include "gui/patternio/open/strings.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

namespace kelo {
namespace {

constexpr int BoxWidth = 24; // characters
constexpr int LinesDroppedDown = 24;

// Keeps the order of the history, so that an index into these texts is also the line number that
// ChooseHistoryLine expects.
QStringList HistoryTexts()
{
    QStringList texts;
    for (const FileListEntry& entry : FileListHistory)
        texts << entry.Path;
    return texts;
}

void ShowTypeOfLine(int line)
{
    // Both ends are included. The test also comes before the index into FileListHistory, and a
    // line outside the range clears the status text.
    const bool isFolder = line >= BrowsedFolderLine && line <= RecentFolderCount();
    ShowStatus(Status::Plain, isFolder ? FileTypeText(FileListHistory[line].Code) : QString());
}

/// Ctrl+C copies all its lines.
ComboBox& CopyableChoice(const QString& name, const Entries& entries, Bound<int> position)
{
    ComboBox& box = Choice(name, entries, std::move(position)).Width(BoxWidth);
    box.setMaxVisibleItems(LinesDroppedDown);
    // Holds its own copy of `entries`, since the shortcut outlives this call; the lines are
    // fetched when the keys are pressed.
    const auto copy = [entries] { CopyListItems(entries.Get()); };
    // Two boxes in the row have this shortcut. With widget scope the one in focus answers; a
    // window-wide scope would make the keys ambiguous.
    new QShortcut(QKeySequence::Copy, &box, copy, Qt::WidgetShortcut);
    return box;
}

/// In the typed text of the path box, Ctrl+C copies all the lines of the box as in its list.
class CopiesAllLines : public QObject {
public:
    explicit CopiesAllLines(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool isKey = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        if (!isKey || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return QObject::eventFilter(watched, event);
        // Accepting the ShortcutOverride makes Qt deliver Ctrl+C as a plain key press instead of
        // firing a shortcut. That second event does the copying and is then swallowed, or the line
        // edit would put its own selected text on the clipboard.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            CopyListItems(HistoryTexts());
        return event->type() == QEvent::KeyPress;
    }
};

/// The file type that a typed mask such as "*.xy" asks for; none when it names no type.
std::optional<PatternFormat> TypeOfMask(const QString& mask)
{
    if (mask == "*" || mask == "*.*")
        return PatternFormat::All;
    const QString ext = FileExt(mask);
    // "ab*.xy" fails the first test and "*.x?" the last, so both give no type and the caller keeps
    // its format.
    if (!mask.startsWith("*.") || ext.isEmpty() || ext.contains(u'*') || ext.contains(u'?'))
        return std::nullopt;
    // The lookup gets a whole file name, so a stem is put in front: "*.xy" becomes "typed.xy".
    return FileTypeFromExt("typed." + ext);
}

/// A typed folder is listed; a typed pattern file is listed in its folder and made the current row; a folder with a
/// mask lists the folder.
void GoToTyped(PatternBrowser& browser, const QString& typed)
{
    const QString path = typed.trimmed();
    if (path.isEmpty())
        return;
    // Text that still equals the shown line counts as choosing that line again, and is not taken
    // apart as a path. An invalid line yields an empty text here, which cannot match because
    // `path` is not empty.
    const int line = browser.HistoryLine();
    if (path == HistoryTexts().value(line))
        return browser.ChooseHistoryLine(line);
    const QFileInfo named(path);
    if (named.isFile() && browser.ShowFile(path))
        return;
    const QString mask = FilePart(path);
    const bool masked = mask.contains(u'*') || mask.contains(u'?');
    // A file that ShowFile turned down arrives here as well, and its folder is listed instead.
    if (!masked)
        return browser.ShowFolder(named.isFile() ? FolderPart(path) : path);
    // A path ending in "*.xy" lists its folder with the type found for xy; one ending in "ab*"
    // lists the folder in the format already set.
    browser.ShowFolder(FolderPart(path), TypeOfMask(mask).value_or(browser.Format()));
}

ComboBox& PathBox(PatternBrowser& browser)
{
    const Bound<int> line([&browser] { return browser.HistoryLine(); },
                          [&browser](int chosen) { browser.ChooseHistoryLine(chosen); });
    ComboBox& box = CopyableChoice("OpenPath", HistoryTexts, line).Tip(Str::RecentFilesAndFolders);
    QObject::connect(&box, &QComboBox::highlighted, ShowTypeOfLine);
    // The user may also type a folder, or a file, and press Enter.
    box.setEditable(true);
    // The lines belong to the history, so Enter must not add the typed text to the box as one
    // more.
    box.setInsertPolicy(QComboBox::NoInsert);
    // Qt's default completer would extend what is typed to a matching history line, and Enter
    // would then go there.
    box.setCompleter(nullptr);
    box.lineEdit()->setObjectName("OpenPathText");
    box.lineEdit()->installEventFilter(new CopiesAllLines(&box));
    QObject::connect(box.lineEdit(), &QLineEdit::returnPressed, &box, [&box, &browser] {
        Handler([&box, &browser] { GoToTyped(browser, box.currentText()); }).Run();
        // What was typed gives way to the line shown, whether it could be listed or not.
        box.setEditText(box.itemText(box.currentIndex()));
    });
    return box;
}

ComboBox& TypeBox(PatternBrowser& browser)
{
    // The offer depends on the current format, so text, position and choice all go through this
    // one function; an index then means the same format in each.
    const auto offered = [&browser] { return OfferedFileTypes(browser.Format()); };
    const auto texts = [offered] {
        QStringList list;
        for (const PatternFormat format : offered())
            list << FileTypeText(format);
        return list;
    };
    const Bound<int> position([&browser, offered] { return int(offered().indexOf(browser.Format())); },
                              [&browser, offered](int chosen) { browser.ShowFormat(offered().at(chosen)); });
    return CopyableChoice("OpenType", texts, position).Tip(Str::PatternDataFileType);
}

} // namespace

Item FolderBar(PatternBrowser& browser)
{
    const auto inFolder = [&browser] { return !browser.ShowsRecent(); };

    auto& tree = IconToggle("OpenNet", "folder-tree", OpenOptions.ShowTree).Tip(Str::FullFolderTreeTip);
    tree.OnRightClick([&browser] { ExploreFolder(browser.Folder()); }).EnabledIf(inFolder);

    auto& erase = IconButton("KillOK", "erase", [&browser] { browser.EraseHistoryLine(); });
    erase.OnRightClick([&browser] { browser.TrimHistory(); }).Tip(Str::EraseRecentFolderTip);
    // With one recent folder left the button is off, so a click cannot empty the list.
    erase.EnabledIf([inFolder] { return inFolder() && !OpenOptions.ShowTree && RecentFolderCount() > 1; });

    auto& all = IconButton("AllType", "all-types", [&browser] { browser.ShowFormat(PatternFormat::All); });
    all.Tip(Str::ListAllTypesTip).EnabledIf([&browser] { return browser.Format() != PatternFormat::All; });

    return Row{tree, Grow(PathBox(browser), 3), erase, Grow(TypeBox(browser).EnabledIf(inFolder), 2), all};
}

bool FolderTreeShown(const PatternBrowser& browser)
{
    // The switch keeps its value while recent files are listed, so the tree comes back with the
    // next folder.
    return OpenOptions.ShowTree && !browser.ShowsRecent();
}

} // namespace kelo
