// The views of the XML browser: the data of an element as a graph, a list, a text or its atoms, the note, and
// what the copy and view buttons hand on.

#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/places.h"
#include "platform/programs.h"
#include "xmlbrowser/browserwindow.h"
#include "xmlbrowser/scan.h"
#include "xmlbrowser/scangraph.h"
#include "xmlbrowser/strings.h"
#include "xmlbrowser/xmlhighlighter.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
namespace kelo {
namespace {

constexpr int LongestLineValue = 132;
constexpr int IndexColumnWidth = 40;                  // pixels, or 600 twips
constexpr auto StructureElement = "CrystalStructure"; // the element of a structure in the program's own documents

void WriteTreeLines(QString& text, const QTreeWidgetItem* item, int level)
{
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        text += QString(2 * level, ' ') + "- " + child->text(0) + "\r\n";
        if (child->isExpanded())
            WriteTreeLines(text, child, level + 1);
    }
}

/// The characters of a file that holds text, as a text file is read: UTF-16, UTF-8 or Windows-1252, with lines of
/// any ending. Empty for any other file.
QString AsText(const QByteArray& bytes)
{
    return IsUtf16(bytes) || !bytes.contains('\0') ? DecodeText(bytes) : QString();
}

} // namespace

XmlBrowserWindow::DataKind XmlBrowserWindow::DataKindOf(const XmlNode& node)
{
    if (HasGraphData(node, ParentOf(&node)))
        return DataKind::Graph;
    if (IsEmbeddedFileName(node.Name))
        return DataKind::Text;
    if (m_host.ShowsAtoms() && node.Name == QLatin1String(StructureElement))
        return DataKind::Atoms;
    if (IsResultListName(node.Name))
        return DataKind::List;
    if (TextStateOf(node) == TextState::Single && node.Text.size() > LongestLineValue)
        return DataKind::Text;
    return DataKind::None;
}

void XmlBrowserWindow::ShowView(View view)
{
    if (view == View::Data && m_dataKind == DataKind::None && !m_noteMode)
        view = View::Tree;
    m_view = view;
    m_graph->Clear();
    const bool tree = view == View::Tree;
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_find, m_save, findChild<QToolButton*>("FindOK"),
                                         findChild<QToolButton*>("NextOK"), findChild<QToolButton*>("PrevOK")})
        control->setEnabled(tree && m_document); // none of them has anything to do without a document
    findChild<QToolButton*>("CopyOK")->setEnabled(m_document.has_value());
    findChild<QToolButton*>("ViewOK")->setEnabled(m_document.has_value());
    m_treeView->setDown(tree);
    m_xmlView->setDown(view == View::Xml);
    m_dataView->setDown(view == View::Data);
    if (tree) {
        m_noteMode = false;
        m_views->setCurrentWidget(m_tree);
        if (m_document)
            NodeSelected();
        m_tree->setFocus();
        return;
    }
    for (QWidget* control : std::initializer_list<QWidget*>{m_edit, m_kill, m_expand, m_flip})
        control->setEnabled(false);
    m_attributes->hide();
    if (view == View::Xml) {
        const XmlNode* node = ElementOfSelection();
        m_xml->setPlainText(node ? ReadableMarkup(*node) : QString());
        m_views->setCurrentWidget(m_xml);
        return;
    }
    FillDataView();
}

/// What the XML view and its copy show: the selected element, or for a leaf the element that holds it.
const XmlNode* XmlBrowserWindow::ElementOfSelection()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (item && item->parent() && item->childCount() == 0)
        item = item->parent();
    return NodeOf(item);
}

/// The desktop's word processor, or its text editor, with no document; nothing happens without one.
void XmlBrowserWindow::StartWordProcessor()
{
    StartDesktopApplication({QStringLiteral("application/vnd.oasis.opendocument.text"), QStringLiteral("text/rtf"),
                             QStringLiteral("text/plain")});
}

void XmlBrowserWindow::FillDataView()
{
    XmlNode* node = Selected();
    if ((m_noteMode || !node) && m_document) {
        m_filling = true;
        m_note->setReadOnly(false);
        m_note->setPlainText(DocumentNote(*m_document));
        m_filling = false;
        m_views->setCurrentWidget(m_note);
        m_note->setFocus();
        return;
    }
    if (!node)
        return;
    switch (m_dataKind) {
    case DataKind::Graph:
        m_views->setCurrentWidget(m_graph);
        try {
            m_graph->Show(ReadScan(*node, ParentOf(node)));
        } catch (const Error& error) { // damaged data are not drawn
            m_host.ShowError(QString(Str::Oops) + error.Description());
            ShowView(View::Tree);
        }
        break;
    case DataKind::List: {
        m_list = ListOfResults(*node);
        m_listView->clear();
        QStringList headings{"#"};
        for (const ResultColumn& column : m_list.Columns)
            headings << column.Heading;
        m_listView->setColumnCount(int(headings.size())); // the labels alone would keep the last list's other columns
        m_listView->setHeaderLabels(headings);
        for (size_t c = 0; c < m_list.Columns.size(); ++c)
            m_listView->setColumnHidden(int(c) + 1, m_list.Columns[c].Hidden);
        for (size_t r = 0; r < m_list.Rows.size(); ++r) {
            auto* line = new QTreeWidgetItem(m_listView, QStringList{QString::number(r + 1)} + m_list.Rows[r]);
            for (size_t c = 0; c < m_list.Columns.size(); ++c)
                if (m_list.Columns[c].RightAligned)
                    line->setTextAlignment(int(c) + 1, Qt::AlignRight | Qt::AlignVCenter);
        }
        // The columns fit their texts, but for those of the indices h, k and l, which keep their narrow width.
        for (int c = 0; c < m_listView->columnCount(); ++c) {
            const QString heading = m_listView->headerItem()->text(c).trimmed();
            if (heading == "h" || heading == "k" || heading == "l")
                m_listView->setColumnWidth(c, IndexColumnWidth);
            else
                m_listView->resizeColumnToContents(c);
        }
        m_views->setCurrentWidget(m_listView);
        findChild<QToolButton*>("CopyOK")->setEnabled(!m_list.Rows.empty()); // an empty list has nothing to copy
        break;
    }
    case DataKind::Text:
        if (IsTyped(*node)) {
            ShowEmbeddedFile(*node);
            break;
        }
        m_filling = true;
        m_note->setReadOnly(TextStateOf(*node) != TextState::Single);
        m_note->setPlainText(SingleText(*node));
        m_filling = false;
        m_views->setCurrentWidget(m_note);
        break;
    case DataKind::Atoms:
        // The host's structure view shows the atoms; here the element stays readable beside it.
        m_xml->setPlainText(ReadableMarkup(*node));
        m_views->setCurrentWidget(m_xml);
        m_host.ShowAtoms(*node, ParentOf(node), m_path);
        break;
    case DataKind::None:
        break;
    }
}

/// An embedded file shows as text when it is one. Any other is written, when the user agrees, under its own name
/// alone into the program's private temporary folder, and never started: its bytes come from the document, not from
/// the user.
void XmlBrowserWindow::ShowEmbeddedFile(const XmlNode& node)
{
    QByteArray bytes;
    try {
        bytes = EmbeddedBytes(node);
    } catch (const Error& error) {
        m_host.ShowError(QString(Str::Oops) + error.Description());
        ShowView(View::Tree);
        return;
    }
    const QString text = AsText(bytes);
    if (!text.isEmpty() || bytes.isEmpty()) {
        m_filling = true;
        m_note->setReadOnly(true);
        m_note->setPlainText(text);
        m_filling = false;
        m_views->setCurrentWidget(m_note);
        return;
    }
    const QString name = EmbeddedFileName(node);
    QString written;
    if (!name.isEmpty() && m_host.Ask(ResTextSub(Str::WriteToTempFolder, name), false) == HostAnswer::Yes) {
        try {
            written = ExportEmbedded(node, TempFolder());
        } catch (const Error& error) {
            m_host.ShowError(QString(Str::Oops) + error.Description());
        }
    }
    ShowView(View::Tree);
    if (!written.isEmpty()) // after the tree's own hint of the element, which it replaces
        Hint(ResTextSub(Str::FileSaved, written));
}

void XmlBrowserWindow::NoteChanged()
{
    if (m_filling || m_note->isReadOnly() || !m_document)
        return;
    // Each change goes into the document at once, so that nothing typed is lost however the window is left.
    // The tree's label of the element follows, as it does for a value typed into the edit box.
    const QString text = m_note->toPlainText().trimmed();
    if (m_noteMode) {
        SetDocumentNote(*m_document, text);
        const XmlNode* note = m_document->Find(QStringLiteral("Document_Note"));
        QTreeWidgetItem* item = NodeOf(m_tree->currentItem()) == note ? m_tree->currentItem() : ItemOf(note);
        if (item && note)
            item->setText(0, ShownLabel(NodeLabel(*note)));
    } else if (XmlNode* node = Selected(); node && SetNodeValue(*node, text)) {
        if (QTreeWidgetItem* item = m_tree->currentItem())
            item->setText(0, ShownLabel(NodeLabel(*node)));
    }
    Changed();
}

void XmlBrowserWindow::ShowNote()
{
    if (!m_document)
        return;
    if (m_noteMode && m_view == View::Data) {
        ShowView(View::Tree);
        return;
    }
    const QString noteName = QStringLiteral("Document_Note");
    // A document without a note gets an empty one to show and type into; only what is typed marks it modified,
    // so that looking at the note leaves the document as it was read and closing asks nothing.
    if (!m_document->Find(noteName))
        SetDocumentNote(*m_document, {});
    RefreshTree(m_document->Find(noteName));
    m_noteMode = true;
    // The data view's panel names the note and shows it as text, whatever the note element itself offers.
    m_dataView->setToolTip(noteName);
    m_dataView->setIcon(DataKindIcon(DataKind::Text));
    m_dataView->setVisible(true);
    ShowView(View::Data);
}

QString XmlBrowserWindow::TreeText() const
{
    QString text = windowTitle() + "\r\n";
    if (const QTreeWidgetItem* root = m_tree->topLevelItem(0)) {
        text += root->text(0) + "\r\n";
        if (root->isExpanded())
            WriteTreeLines(text, root, 0);
    }
    return text;
}

void XmlBrowserWindow::CopyView()
{
    QClipboard& clipboard = *QApplication::clipboard();
    if (m_views->currentWidget() == m_listView) {
        clipboard.setText(ResultListText(Selected() ? ResultListTitle(Selected()->Name) : QString(), m_list));
        Hint(Str::ListCopied, true);
    } else if (m_views->currentWidget() == m_graph) {
        if (m_graph->HasCurve()) {
            clipboard.setText(m_graph->CurveText());
            Hint(Str::DataCopied, true);
        } else {
            clipboard.setImage(m_graph->HasPicture() ? m_graph->Picture() : m_graph->Image());
            Hint(Str::ImageCopied, true);
        }
    } else if (m_views->currentWidget() == m_tree) {
        clipboard.setText(TreeText());
        Hint(Str::ListCopied, true);
    } else if (const XmlNode* node = ElementOfSelection()) {
        clipboard.setText(Markup(*node));
        Hint(Str::DataCopied, true);
    }
}

void XmlBrowserWindow::ViewOriginal()
{
    if (m_path.isEmpty() || !OpenWithProgramOfItsType(m_path))
        m_host.ShowInformation(ResTextSub(Str::CantFind, m_path));
}

} // namespace kelo
