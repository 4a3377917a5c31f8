// The window behind FileDialog and ChooseFiles.

#include "engine/core/commands/filedialog.h"

#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/services/files/outputfiles.h"
#include "gui/services/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeView>

namespace kelo {
namespace {

/// The masks of "Bitmap (*.bmp;*.dib)".
QStringList MasksOf(const QString& filter)
{
    static const QRegularExpression separator("[; ]");
    return filter.section(u'(', -1).section(u')', 0, 0).split(separator, Qt::SkipEmptyParts);
}

/// As Qt wants it: blanks between the masks, and "*" for every file.
QString QtFilter(const QString& filter)
{
    QStringList masks = MasksOf(filter);
    std::ranges::replace(masks, QString("*.*"), QString("*"));
    return filter.left(filter.lastIndexOf(u'(') + 1) + masks.join(u' ') + u')';
}

/// "Auto-Loadable Note File (*.not)", of which the caller may have given any first part. A kind that already names
/// its files, "Refinement Control File" or "XRD Pattern Files", is taken as it stands.
QString KindFilter(const QString& kind, const QString& mask)
{
    if (kind.endsWith(Paren(mask)))
        return kind;
    const QString file = GetResText(Str::FileWord);
    const bool complete = kind.endsWith(file) || kind.endsWith(file + u's') || kind.contains(mask, Qt::CaseInsensitive);
    return MakeFilter(complete ? kind : (kind + GetResText(Str::FileWord)).trimmed(), mask);
}

QStringList FiltersOf(const FileDialogArgs& args)
{
    QStringList filters = args.Filters;
    if (filters.isEmpty()) {
        if (!args.Extension.isEmpty() && args.Extension != u"*.*")
            filters << KindFilter(args.Filter, args.Extension);
        filters << MakeFilter(Str::AllFiles, "*.*");
    }
    std::ranges::transform(filters, filters.begin(), QtFilter);
    return filters;
}

/// The detail view's size, type and date columns as wide as what they show, and the names in the rest, so that no
/// column is cut short to "32....KiB" in a small dialog or a large font.
void FitDetailColumns(const QFileDialog& dialog)
{
    for (const auto* view : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

/// Qt's own dialog, on every desktop: a native one would match the masks by letter case, and so hide SAMPLE.RAW.
class FileChooser : public QFileDialog {
public:
    explicit FileChooser(const FileDialogArgs& args)
        : QFileDialog(QApplication::activeWindow(), args.Title), m_args(args)
    {
        setObjectName("CommonDlg");
        setOptions(DontUseNativeDialog | DontConfirmOverwrite);
        FitDetailColumns(*this);
        // Room beside the places for a long name and the three other columns.
        const QFontMetrics metrics = fontMetrics();
        resize(size().expandedTo({120 * metrics.averageCharWidth(), 32 * metrics.height()}));
        if (FolderExists(args.Folder))
            setDirectory(args.Folder);
        if (args.Mode == FileDialogMode::Folder) {
            setFileMode(Directory);
            setOption(ShowDirsOnly);
            return;
        }
        setAcceptMode(Saving() ? AcceptSave : AcceptOpen);
        setFileMode(Saving() ? AnyFile : args.Mode == FileDialogMode::OpenSeveral ? ExistingFiles : ExistingFile);
        setNameFilters(FiltersOf(args));
        selectNameFilter(nameFilters().value(args.FilterIndex));
        selectFile(args.FileName);
    }

    FileChoice Choice() const
    {
        QStringList paths = selectedFiles();
        if (Saving())
            paths = {WithExtension(paths.value(0))};
        else if (m_args.Mode == FileDialogMode::Folder)
            paths = {AddSlash(paths.value(0))};
        return {paths, static_cast<int>(nameFilters().indexOf(selectedNameFilter()))};
    }

private:
    bool Saving() const { return m_args.Mode == FileDialogMode::Save; }

    /// A name without an extension gets that of the chosen kind. "Anatase 0.5" has none.
    QString WithExtension(const QString& path) const
    {
        static const QRegularExpression extension(R"(^(?!\d+$)[\w%]+$)");
        QString mask = MasksOf(selectedNameFilter()).value(0);
        if (FileExt(mask).isEmpty())
            mask = m_args.Extension;
        const QString ext = FileExt(mask);
        const bool complete =
            ext.isEmpty() || HasWildcards(ext) || FileExt(path) == ext || extension.match(FileExt(path)).hasMatch();
        return complete ? path : path + u'.' + ext;
    }

    /// Where XML is offered, a document is added to rather than replaced, and that needs no consent.
    bool AddsTo(const QString& path) const
    {
        return FileExt(path) == u"xml" && nameFilters().join(u' ').contains(u"*.xml");
    }

    void done(int result) override
    {
        const QString path = result == Accepted && Saving() ? Choice().Paths.first() : QString();
        if (path.isEmpty() || AddsTo(path) || ConfirmOverwrite(path))
            QFileDialog::done(result);
    }

    FileDialogArgs m_args;
};

FileChoice ShowFileDialog(const FileDialogArgs& args)
{
    FileChooser chooser(args);
    return chooser.exec() == QDialog::Accepted ? chooser.Choice() : FileChoice{};
}

const Registration registration{[] { Command::ShowFileDialog.Handle(ShowFileDialog); }};

} // namespace
} // namespace kelo
