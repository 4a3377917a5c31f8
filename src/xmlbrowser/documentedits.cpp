// The browser's edits of the document: a value or attribute typed for the selected element, and of its branches:
// cutting, trimming, copying and pasting, renaming, and embedding images and files.

#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "xmlbrowser/browserwindow.h"
#include "xmlbrowser/strings.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>

namespace kelo {
namespace {

// The commands act on the selected row's XmlNode, which belongs to m_document, so the tree is only
// a view that has to follow each edit. A value, attribute or name rewrites just the current row's
// label, while an edit that adds, removes or moves elements goes through RefreshTree with the node
// to select. Changed() is called after the tree was updated, and not where a command gave up.
// Embedding runs from AddImage or AddFile through Embed to Insert, which places the element before
// the selected one.
constexpr qint64 LargeImageBytes = 65535;

/// An entry of the picture dialog for each kind: "*.wmf: Windows Metafiles" offers "Windows Metafiles (*.wmf)".
QStringList PictureFilters()
{
    QStringList filters;
    for (const ResText kind : {Str::ExplorerType57, Str::ExplorerType58, Str::ExplorerType59, Str::ExplorerType60}) {
        // The five characters up to the colon are the pattern, so each resource text needs an
        // extension of three letters.
        const QString text = kind;
        filters << text.section(' ', 1) + " (" + text.left(5) + ')';
    }
    return filters;
}

} // namespace

void XmlBrowserWindow::CommitEdit()
{
    XmlNode* node = Selected();
    if (!node || !m_edit->isEnabled())
        return;
    const QString text = m_edit->text().trimmed();
    if (text.contains('<') || text.contains('>')) {
        Hint(Str::NoAngleBrackets, true);
        return;
    }
    // While the attribute list shows, the text belongs to the attribute chosen there, whose index
    // is also its index in node->Attributes; otherwise it becomes the element's text.
    if (m_attributes->isVisible()) {
        const int index = m_attributes->currentIndex();
        if (index < 0 || index >= qsizetype(node->Attributes.size()))
            return;
        node->Attributes[size_t(index)].Value = text;
        m_attributes->setItemText(index, AttributeEntry(node->Attributes[size_t(index)].Name, text));
    } else if (!SetNodeValue(*node, text)) {
        return;
    }
    m_tree->currentItem()->setText(0, ShownLabel(NodeLabel(*node)));
    Changed();
    if (!m_attributes->isVisible())
        m_tree->setFocus();
}

void XmlBrowserWindow::DeleteSelected()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    XmlNode* node = Selected();
    XmlNode* parent = NodeOf(item ? item->parent() : nullptr);
    if (!node || !parent)
        return;
    // Ctrl on a branch trims it without a question; on a leaf it goes on to ConfirmDelete, which
    // then skips its question.
    if (m_host.CtrlHeld() && item->childCount() > 0) {
        TrimSelected();
        return;
    }
    if (!m_host.ConfirmDelete(item->text(0)))
        return;
    // The next element takes the selection, or else the one before, or the parent.
    QTreeWidgetItem* up = item->parent();
    // Chosen before the cut, while the row still has its place: the last of three children has
    // index 2, so child 1 is selected, and an only child gives way to its parent.
    const int at = up->indexOfChild(item);
    const QTreeWidgetItem* next = at + 1 < up->childCount() ? up->child(at + 1) : at > 0 ? up->child(at - 1) : up;
    const XmlNode* select = NodeOf(next);
    // The node is gone after this call; its markup on the clipboard is what PasteBefore can bring
    // back.
    QApplication::clipboard()->setText(CutBranch(*parent, *node));
    Hint(Str::DataCopied, true);
    RefreshTree(select);
    Changed();
}

void XmlBrowserWindow::TrimSelected()
{
    XmlNode* node = Selected();
    if (!node || m_tree->currentItem()->childCount() == 0)
        return;
    m_host.SetBusy(true);
    const int removed = TrimEmptyTags(*node);
    // Trimming removes only elements below the node, so the pointer still holds for the selection.
    RefreshTree(node);
    m_host.SetBusy(false);
    Hint(ResTextSub(Str::TagsTrimmed, QString::number(removed)), true);
    if (removed > 0)
        Changed();
}

void XmlBrowserWindow::CopySelected()
{
    if (const XmlNode* node = Selected()) {
        QApplication::clipboard()->setText(Markup(*node));
        Hint(Str::DataCopied, true);
    }
}

void XmlBrowserWindow::PasteBefore()
{
    XmlNode* node = Selected();
    XmlNode* parent = ParentOf(node);
    if (!node || !parent)
        return;
    try {
        const XmlNode& pasted = PasteBranch(*parent, node, QApplication::clipboard()->text());
        // Reached only when the clipboard parsed; an Error skips the declaration, the refresh and
        // Changed() alike.
        DeclareDataTypes(*m_document, pasted);
        RefreshTree(&pasted);
        Changed();
    } catch (const Error&) {
        Hint(Str::InvalidClipboard, true);
    }
}

void XmlBrowserWindow::RenameSelected()
{
    XmlNode* node = Selected();
    if (!node || !ParentOf(node) || IsTyped(*node))
        return;
    // A cancelled question becomes an empty name and ends the command just as an emptied line
    // does.
    const QString name = m_host.AskText(Str::NewTagName, node->Name).value_or(QString()).trimmed();
    if (name.isEmpty() || name == node->Name)
        return;
    try {
        RenameNode(*node, name);
    } catch (const Error& error) {
        const QString why = error.Description().trimmed();
        m_host.ShowInformation(ResTextSub(Str::UnableToRename, why.isEmpty() ? "???" : why));
        return;
    }
    m_tree->currentItem()->setText(0, ShownLabel(NodeLabel(*node)));
    Changed();
}

/// A node dropped on a sibling moves before it. The root stays, and so do the leaves directly below it, which are the
/// document's header.
void XmlBrowserWindow::DropNode(QTreeWidgetItem* target)
{
    QTreeWidgetItem* dragged = m_tree->currentItem();
    if (!target || !target->parent() || (!target->parent()->parent() && target->childCount() == 0)) {
        m_host.Beep();
        return;
    }
    Hint({}, true);
    if (!dragged || target == dragged)
        return;
    // This also refuses a dragged root, which has no parent while the target has one.
    if (target->parent() != dragged->parent()) {
        Hint(Str::SiblingsOnly, true);
        return;
    }
    // After the move the tree shows, at the target's place, the node that stands there now.
    int place = 0;
    // Counts rows in document order, as ListTree does. With root, A, B, C in rows 0 to 3, dropping
    // A on C gives place 3, and after the move to B, A, C row 3 is still C; dropping C on A gives
    // place 1, where C now stands.
    for (QTreeWidgetItemIterator it(m_tree); *it && *it != target; ++it)
        ++place;
    if (!m_document || !MoveBefore(*NodeOf(target->parent()), *NodeOf(dragged), *NodeOf(target))) {
        m_host.Beep();
        return;
    }
    const TreeRows rows = ListTree(*m_document);
    RefreshTree(place < std::ssize(rows.Rows) ? rows.Rows[size_t(place)].Node : nullptr);
    Changed();
}

void XmlBrowserWindow::AddImage()
{
    const auto chosen = m_host.ChooseFile(
        {HostFileDialog::Mode::Open, Str::SelectInsertFile, m_imageFolder.isEmpty() ? DocumentFolder() : m_imageFolder,
         Str::AllImageFiles, "*.wmf *.bmp *.gif *.jpg", PictureFilters(), m_imageFilter, &m_imageFilter});
    if (!chosen)
        return;
    const QString& path = *chosen;
    // Remembered before embedding, so the next dialog starts here even if the user declines a
    // large picture.
    m_imageFolder = QFileInfo(path).path();
    Embed(path, true);
}

void XmlBrowserWindow::AddFile()
{
    const auto chosen =
        m_host.ChooseFile({HostFileDialog::Mode::Open, Str::SelectInsertFile,
                           m_fileFolder.isEmpty() ? DocumentFolder() : m_fileFolder, Str::AllFiles, "*"});
    if (!chosen)
        return;
    const QString& path = *chosen;
    m_fileFolder = QFileInfo(path).path();
    Embed(path, false);
}

void XmlBrowserWindow::Embed(const QString& path, bool image)
{
    // A large picture, chosen or dropped, is embedded only when the user agrees.
    const qint64 size = SafeFileLen(path);
    // A picture of exactly 65535 bytes passes without a question, one of 65536 asks.
    if (image && size > LargeImageBytes &&
        m_host.Ask(ResTextSub(Str::LargeImage, FileSizeText(size)), false) != HostAnswer::Yes)
        return;
    try {
        const QByteArray bytes = ReadBytes(path);
        // An empty file is reported through the same handler as one that cannot be read.
        if (bytes.isEmpty())
            throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::CantFind, path));
        Insert(image ? EmbeddedImage(path, bytes) : EmbeddedFile(path, bytes));
    } catch (const Error& error) {
        m_host.ShowError(QString(Str::Oops) + error.Description());
    }
}

void XmlBrowserWindow::Insert(XmlNode element)
{
    XmlNode* node = Selected();
    XmlNode* parent = ParentOf(node);
    if (!node || !parent || !m_document)
        return;
    // Must come before the insertion, which moves the element's content away.
    DeclareDataTypes(*m_document, element);
    // The place is found by address, since siblings may have equal content.
    const XmlNode& added = InsertLaidOut(
        *parent, std::ranges::find_if(parent->Children, [node](const XmlNode& each) { return &each == node; }),
        std::move(element));
    RefreshTree(&added);
    Changed();
}

} // namespace kelo
