/*
 * Builds the window of the XML browser and turns clicks, keys and drops into calls of its actions.
 * The constructor makes the widgets, gives the buttons object names and connects the signals;
 * ShowView and the constructor itself look buttons up again by those names, so a name can't be
 * changed in one place alone. The tree's current item is the state that the rest follows: a change
 * of it runs NodeSelected, and the context menu sets its entries by it whenever it opens. The
 * event filter sees the input of the tree and of the two text fields before they do, and keeps the
 * drags, drops and keys that it acts on.
 */
#include "xmlbrowser/browserwindow.h"

#include "xmlbrowser/scangraph.h"
#include "xmlbrowser/strings.h"
#include "xmlbrowser/xmlhighlighter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelo {
namespace {

constexpr int DragThreshold = 6; // pixels, or 90 twips, that the mouse moves with its button held before a drag
// Marks a drag that began in this tree. The data under this type is a fixed word and not the
// element, so it says only that a node is being dragged, not which one.
const QString NodeMimeType = "application/x-kelo-browser-node";
constexpr int LongestSelectedText = 32; // a field's text that is selected when the field takes the focus

/// The hint panel: a text wider than the panel gives way in its middle, so that the end of an element's start tag
/// stays in sight, and the whole text is its tool tip.
class HintLabel : public QLabel {
protected:
    // Replaces the label's own painting. The text is shortened anew at each paint, so a resize
    // needs no extra work, and text() keeps the whole hint, which the tool tip below depends on.
    // It is drawn as plain characters, so a start tag in it is shown and not taken for rich text.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
    }

    // The tip appears only when the text is wider than the panel; an empty text makes QToolTip
    // hide any tip still on show. Returning true keeps the label's own tool tip handling out of
    // the way.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            const bool cut = fontMetrics().horizontalAdvance(text()) > contentsRect().width();
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), cut ? text() : QString(), this);
            return true;
        }
        return QLabel::event(event);
    }
};

} // namespace

// With a parent the browser is an embedded widget, without one a window of its own. The widgets
// start without a parent, except the menu, and pass to this window when the layouts that hold them
// are attached to it.
XmlBrowserWindow::XmlBrowserWindow(XmlBrowserHost& host, QWidget* parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::Window), m_host(host), m_tree(new QTreeWidget),
      m_xml(new QPlainTextEdit), m_graph(new ScanGraph), m_listView(new QTreeWidget), m_note(new QPlainTextEdit),
      m_views(new QStackedWidget), m_edit(new QLineEdit), m_find(new QLineEdit), m_recent(new QComboBox),
      m_attributes(new QComboBox), m_crc(new QLabel), m_status(new QLabel), m_hint(new HintLabel),
      m_gauge(new QProgressBar), m_menu(new QMenu(this))
{
    setObjectName("xBrowse");
    m_rootIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    m_branchIcon = style()->standardIcon(QStyle::SP_DirIcon);
    m_leafIcon = style()->standardIcon(QStyle::SP_FileIcon);
    setWindowTitle(Str::BrowserTitle);
    // Closing must not destroy the object; its lifetime stays with whoever created it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_tree->setObjectName("NodeBox");
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->installEventFilter(this);
    m_edit->installEventFilter(this);
    m_find->installEventFilter(this);
    // A tree gets its keys itself but its mouse and drop events through its viewport, so the
    // filter has to be on both.
    m_tree->viewport()->installEventFilter(this);
    m_tree->viewport()->setAcceptDrops(true);
    m_xml->setObjectName("ViewBox");
    m_xml->setReadOnly(true);
    m_xml->setLineWrapMode(QPlainTextEdit::NoWrap);
    new XmlHighlighter(m_xml->document(), IsDarkGround(m_xml->palette().color(QPalette::Base)));
    m_graph->setObjectName("ScanBox");
    m_listView->setObjectName("ListBox");
    m_listView->setRootIsDecorated(false);
    m_listView->setUniformRowHeights(true);
    m_listView->header()->setStretchLastSection(false);
    m_note->setObjectName("NoteBox");
    // The view methods choose a page by its widget, not by its index, so the order here matters to
    // them no further.
    for (QWidget* view : std::initializer_list<QWidget*>{m_tree, m_xml, m_graph, m_listView, m_note})
        m_views->addWidget(view);

    m_edit->setObjectName("txtEdit");
    m_edit->setToolTip(Str::ValueTip);
    m_find->setObjectName("txtFind");
    m_find->setToolTip(Str::FindTextTip);
    m_recent->setObjectName("fList");
    m_recent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_recent->setMinimumContentsLength(20);
    m_attributes->setObjectName("pList");
    // Wide enough for the longest entry of the element, such as a date, and for an entry as it is edited; a very long
    // value gives way, since the edit box beside it holds it whole.
    m_attributes->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_attributes->setMaximumWidth(m_attributes->fontMetrics().horizontalAdvance(QString(48, u'x')));
    m_attributes->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(Button("FileOK", QStyle::SP_DialogOpenButton, Str::OpenTip, &XmlBrowserWindow::ChooseDocument));
    top->addWidget(m_recent, 1);
    m_save = Button("SaveOK", QStyle::SP_DialogSaveButton, Str::SaveTip, nullptr);
    connect(m_save, &QToolButton::clicked, this, [this] { Save(); });
    top->addWidget(m_save);
    top->addWidget(Button("CopyOK", QStyle::SP_FileDialogContentsView, Str::CopyTip, &XmlBrowserWindow::CopyView));
    top->addWidget(Button("ViewOK", QStyle::SP_FileDialogInfoView, Str::ViewFileTip, &XmlBrowserWindow::ViewOriginal));
    m_noteButton = Button("NoteOK", QStyle::SP_FileDialogDetailedView, Str::NoteTip, &XmlBrowserWindow::ShowNote);
    m_noteButton->setEnabled(false); // until a document of the program is open
    top->addWidget(m_noteButton);
    QToolButton* word = Button("WordOK", QStyle::SP_FileIcon, Str::WordTip, &XmlBrowserWindow::StartWordProcessor);
    word->setIcon(QIcon::fromTheme(QStringLiteral("accessories-text-editor"), word->icon()));
    top->addWidget(word);
    if (m_host.HasHelp())
        top->addWidget(Button("HelpOK", QStyle::SP_DialogHelpButton, StripAmpersand(Str::Help), nullptr));
    top->addWidget(Button("ExitOK", QStyle::SP_DialogCloseButton, Str::CloseTip, nullptr));

    auto* second = new QHBoxLayout;
    // Room for the longest tags of the program's documents, such as "<Peak-ID-Compact", at any font size.
    constexpr int FindChars = 22;
    // The width follows the font: where an x is 7 pixels wide, the field takes at least 22 * 7 =
    // 154 pixels and at most 308.
    m_find->setMinimumWidth(m_find->fontMetrics().horizontalAdvance(QString(FindChars, u'x')));
    m_find->setMaximumWidth(2 * m_find->minimumWidth());
    second->addWidget(m_find);
    second->addWidget(Button("FindOK", QStyle::SP_FileDialogContentsView, Str::FindTip, &XmlBrowserWindow::Find));
    m_expand =
        Button("OpenOK", QStyle::SP_ToolBarVerticalExtensionButton, Str::ExpandTip, &XmlBrowserWindow::ExpandAll);
    second->addWidget(m_expand);
    second->addWidget(Button("NextOK", QStyle::SP_ArrowDown, Str::StepTip, nullptr));
    second->addWidget(Button("PrevOK", QStyle::SP_ArrowUp, Str::StepTip, nullptr));
    m_kill = Button("KillOK", QStyle::SP_TrashIcon, Str::DeleteTip, &XmlBrowserWindow::DeleteSelected);
    second->addWidget(m_kill);
    m_flip = Button("FlipOK", QStyle::SP_FileDialogListView, Str::AttributesTip, &XmlBrowserWindow::ToggleAttributes);
    second->addWidget(m_flip);
    second->addWidget(m_attributes);
    second->addWidget(m_edit, 1);

    auto* bar = new QHBoxLayout;
    m_crc->setObjectName("CrcState");
    m_treeView = Button("TreeView", QStyle::SP_DirIcon, {}, nullptr);
    m_xmlView = Button("XmlView", QStyle::SP_FileIcon, {}, nullptr);
    m_dataView = Button("DataView", QStyle::SP_FileDialogDetailedView, {}, nullptr);
    m_status->setObjectName("DocStatus");
    // The checksum and the document's size keep their whole texts; a long hint gives way.
    m_crc->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_status->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_hint->setObjectName("Hint");
    m_hint->setMinimumWidth(100);
    // A label's size hint grows with its text. Ignored leaves that hint out of the layout, so a
    // long text can't force the window wider; only the minimum of 100 pixels holds.
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (QWidget* panel : std::initializer_list<QWidget*>{m_crc, m_treeView, m_xmlView, m_dataView, m_status})
        bar->addWidget(panel);
    bar->addWidget(m_hint, 1);
    m_gauge->setObjectName("GaugeBox");
    m_gauge->setMaximumWidth(160);
    m_gauge->hide();
    bar->addWidget(m_gauge);

    // This layout belongs to the window, and adding the others to it makes their buttons children
    // of the window. Before that, findChild would not find them, so the lookups below have to come
    // after it.
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(second);
    column->addWidget(m_views, 1);
    column->addLayout(bar);
    resize(760, 560);

    // Null when the host has no help, because the button was then not made.
    if (auto* help = findChild<QToolButton*>("HelpOK"))
        connect(help, &QToolButton::clicked, this, [this] { m_host.ShowHelp(); });
    // Closes the top-level window around the browser, which is the browser itself only when it is
    // not embedded.
    connect(findChild<QToolButton*>("ExitOK"), &QToolButton::clicked, this, [this] { window()->close(); });
    // The arrows step through the branches once the root is open; the first press opens it.
    connect(findChild<QToolButton*>("NextOK"), &QToolButton::clicked, this, [this] {
        // Opening the root here emits itemExpanded like opening it by hand, so the handler below
        // runs for it too.
        if (QTreeWidgetItem* root = m_tree->topLevelItem(0); root && !root->isExpanded())
            root->setExpanded(true);
        else
            StepToBranch(true);
    });
    connect(findChild<QToolButton*>("PrevOK"), &QToolButton::clicked, this, [this] {
        // While the root is closed this arrow does nothing; unlike the other one it does not open
        // it.
        if (const QTreeWidgetItem* root = m_tree->topLevelItem(0); root && root->isExpanded())
            StepToBranch(false);
    });
    connect(m_treeView, &QToolButton::clicked, this, [this] { ShowView(View::Tree); });
    connect(m_xmlView, &QToolButton::clicked, this, [this] { ShowView(View::Xml); });
    connect(m_dataView, &QToolButton::clicked, this, [this] { ShowView(View::Data); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { NodeSelected(); });
    // A double click on an element with children opens or closes it, which the tree does by
    // itself, so only a leaf leads to the data view. The press has already made the item current,
    // so m_dataKind speaks of the clicked one.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](const QTreeWidgetItem* item) {
        if (item && item->childCount() == 0 && m_dataKind != DataKind::None)
            ShowView(View::Data);
    });
    // Opening or closing a node by hand selects it; with Ctrl its whole branch opens or closes.
    const auto expanded = [this](QTreeWidgetItem* item, bool open) {
        // While one of these flags is set, the signal comes from the window's own work and must
        // not move the selection.
        if (m_filling || m_expanding)
            return;
        // The view opens the branches above a node that it is to show, which selects none of them.
        for (const QTreeWidgetItem* up = m_tree->currentItem(); open && up; up = up->parent())
            if (up->parent() == item)
                return;
        if (m_host.CtrlHeld())
            ExpandBranch(item, open);
        if (m_tree->currentItem() != item)
            m_tree->setCurrentItem(item);
    };
    connect(m_tree, &QTreeWidget::itemExpanded, this, [expanded](QTreeWidgetItem* item) { expanded(item, true); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [expanded](QTreeWidgetItem* item) { expanded(item, false); });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& place) {
        // The place comes in the coordinates of the viewport, so the viewport has to map it, not
        // the tree.
        if (m_tree->currentItem())
            m_menu->popup(m_tree->viewport()->mapToGlobal(place));
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &XmlBrowserWindow::CommitEdit);
    connect(m_find, &QLineEdit::returnPressed, this, &XmlBrowserWindow::Find);
    // The signal activated comes only from a choice of the user, so filling the list from code
    // does not set off AttributeChosen. The same holds for the list of recent files below.
    connect(m_attributes, &QComboBox::activated, this, &XmlBrowserWindow::AttributeChosen);
    // Unlike activated, textChanged also comes when code sets the text. The view methods therefore
    // raise m_filling around setPlainText, and NoteChanged returns while it is set.
    connect(m_note, &QPlainTextEdit::textChanged, this, &XmlBrowserWindow::NoteChanged);
    connect(m_recent, &QComboBox::activated, this, [this](int index) {
        const QString path = m_recent->itemText(index);
        // findText gives -1 for a path that is not in the list, and with that index the box shows
        // no entry.
        if (path != Path() && !OpenDocument(path)) // the list names the document that stays open, if any
            m_recent->setCurrentIndex(m_recent->findText(Path()));
    });
    // The graph reports through these functions: read-outs go to the hint panel and the host, a
    // refusal becomes a beep, and the host puts angles into words.
    m_graph->ReadOut = [this](const QString& text) { Hint(text); };
    m_graph->Refused = [this] { m_host.Beep(); };
    m_graph->AxisAngle = [this](double angle) { return m_host.AxisAngleText(angle); };
    m_graph->CursorAngle = [this](double angle) { return m_host.AngleText(angle); };
    const std::pair<Qt::Key, std::function<void()>> keys[] = {
        {Qt::Key_F3, [this] { Find(); }},
        {Qt::Key_F4, [this] { ShowView(m_view == View::Tree ? View::Xml : View::Tree); }},
        {Qt::Key_F5, [this] { StepToBranch(true); }},
        {Qt::Key_F6, [this] { StepToBranch(false); }},
    };
    for (const auto& [key, action] : keys)
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, action);
    BuildMenu();
    m_recent->addItems(m_host.RecentFiles());
    // Comes after the resize above, so that a place restored by the host can override the default
    // size.
    m_host.RestorePlace(*this);
    // Has to stay near the end: ShowView looks up the buttons by name and uses them without a test
    // for null, so they must all exist as children by now. It runs NodeSelected only when a
    // document is open, hence the separate call after it.
    ShowView(View::Tree);
    NodeSelected(); // with no document, nothing to act on
}

XmlBrowserWindow::~XmlBrowserWindow() = default;

// Makes a flat button without a parent; the layout that it is added to hands it to the window. The
// name is the key for findChild. A null click leaves the button unconnected, for callers that
// connect a lambda or a method of another form.
QToolButton* XmlBrowserWindow::Button(const char* name, QStyle::StandardPixmap icon, const QString& tip,
                                      void (XmlBrowserWindow::*click)())
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(style()->standardIcon(icon));
    if (icon == QStyle::SP_DialogCloseButton || icon == QStyle::SP_ToolBarVerticalExtensionButton) {
        // Black strokes alone: they take the colour of the buttons' text, so that a dark desktop shows them too.
        const int side = style()->pixelMetric(QStyle::PM_ToolBarIconSize);
        QPixmap strokes = button->icon().pixmap(QSize(side, side));
        QPainter painter(&strokes);
        // SourceIn takes the colour of the fill and the opacity of what is already there, so
        // filling the whole rectangle recolours the strokes and leaves transparent pixels
        // transparent.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(strokes.rect(), palette().color(QPalette::ButtonText));
        // The painter has to let go of the pixmap before the icon takes it.
        painter.end();
        button->setIcon(strokes);
    }
    button->setToolTip(tip);
    button->setAutoRaise(true);
    if (click)
        connect(button, &QToolButton::clicked, this, click);
    return button;
}

// Makes the entries once; which of them are enabled or visible is settled anew each time the menu
// is about to show, by the handler at the end.
void XmlBrowserWindow::BuildMenu()
{
    auto add = [this](const QString& caption, auto action) {
        QAction* item = m_menu->addAction(caption);
        connect(item, &QAction::triggered, this, action);
        return item;
    };
    QAction* cut = add(Str::CutItem, &XmlBrowserWindow::DeleteSelected);
    QAction* copy = add(Str::Copy, &XmlBrowserWindow::CopySelected);
    QAction* paste = add(Str::PasteButton, &XmlBrowserWindow::PasteBefore);
    QAction* rename = add(Str::Rename, &XmlBrowserWindow::RenameSelected);
    QAction* addFile = add(Str::AddFileItem, &XmlBrowserWindow::AddFile);
    QAction* addImage = add(Str::AddImageItem, &XmlBrowserWindow::AddImage);
    m_menu->addSeparator();
    QAction* expand = add(Str::ExpandItem, &XmlBrowserWindow::ExpandAll);
    // Both entries call the same method. The handler below enables at most one of them: Expand for
    // a closed item with children, Collapse for an open one.
    QAction* collapse = add(Str::CollapseItem, &XmlBrowserWindow::ExpandAll);
    QAction* trim = add(Str::TrimItem, &XmlBrowserWindow::TrimSelected);
    QAction* separator = m_menu->addSeparator();
    QAction* view = m_menu->addAction(QString());
    connect(view, &QAction::triggered, this, [this] { ShowView(View::Data); });
    connect(m_menu, &QMenu::aboutToShow, this, [=, this] {
        const QTreeWidgetItem* item = m_tree->currentItem();
        const XmlNode* node = NodeOf(item);
        // The root has no parent, so it can't be cut, copied or renamed, and nothing is pasted or
        // added at it.
        const bool inner = item && item->parent();
        for (QAction* action : {cut, copy, addFile, addImage})
            action->setEnabled(inner);
        const QString clip = QApplication::clipboard()->text().trimmed();
        // A quick look at the two ends, not a parse: "<a>1</a>" enables the entry, "a<b" and an
        // empty clipboard do not.
        paste->setEnabled(inner && clip.startsWith('<') && clip.endsWith('>'));
        // An element that IsTyped accepts is shown by the data view as an embedded file, and it
        // keeps its name.
        rename->setEnabled(inner && node && !IsTyped(*node));
        expand->setEnabled(item && item->childCount() > 0 && !item->isExpanded());
        collapse->setEnabled(item && item->childCount() > 0 && item->isExpanded());
        trim->setEnabled(item && item->childCount() > 0);
        // The last caption also stands for DataKind::None, which does no harm, since the entry is
        // then hidden along with its separator.
        const ResText caption = m_dataKind == DataKind::Graph   ? Str::ViewGraphItem
                                : m_dataKind == DataKind::List  ? Str::ViewListItem
                                : m_dataKind == DataKind::Atoms ? Str::ViewAtomsItem
                                                                : Str::ViewTextItem;
        view->setText(caption);
        separator->setVisible(m_dataKind != DataKind::None);
        view->setVisible(m_dataKind != DataKind::None);
    });
}

// Shows the text in the panel and passes it to the host as well; the beep is left to the host
// alone.
void XmlBrowserWindow::Hint(const QString& text, bool beep)
{
    m_hint->setText(text.trimmed());
    m_host.Hint(text.trimmed(), beep);
}

// Sets the flag before the status is shown, so that the status can already reflect the change.
// NoteChanged calls this for each change of the text, so it may run at every keystroke.
void XmlBrowserWindow::Changed()
{
    m_modified = true;
    ShowDocStatus();
}

// The menu key opens the menu at the middle of the current item. Any other key, and the menu key
// without a current item or with a modifier, is offered to the host first; only what the host
// declines goes on to the base class.
void XmlBrowserWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier && m_tree->currentItem())
        m_menu->popup(m_tree->viewport()->mapToGlobal(m_tree->visualItemRect(m_tree->currentItem()).center()));
    else if (!m_host.HostKey(*this, event->key(), event->modifiers()))
        QWidget::keyReleaseEvent(event);
}

// Returning true keeps an event from the widget it was meant for. The focus changes and the mouse
// press are only observed here and go on, so that the fields and the tree still behave as usual.
bool XmlBrowserWindow::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_edit || watched == m_find) && event->type() == QEvent::FocusIn && !m_carrying) {
        // A short text is selected whole, to be typed over, and the field takes the colour of a tip.
        auto* field = static_cast<QLineEdit*>(watched);
        // A value of 32 characters in the edit box is coloured and selected, one of 33 is neither.
        // The find field is coloured at any length, but selected only up to 32.
        if (field->text().size() <= LongestSelectedText || field == m_find) {
            QPalette colours = field->palette();
            colours.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
            colours.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
            field->setPalette(colours);
        }
        if (field->text().size() <= LongestSelectedText)
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
    }
    if ((watched == m_edit || watched == m_find) && event->type() == QEvent::FocusOut)
        static_cast<QWidget*>(watched)->setPalette(QPalette());
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Each press drops the old anchor first, so that a press of another button can't leave one
        // behind to start a drag.
        m_dragAnchor.reset();
        if (mouse->button() == Qt::LeftButton)
            m_dragAnchor = mouse->position().toPoint();
    }
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseMove && m_dragAnchor) {
        // A node dragged far enough is taken up: the one where the button went down, which is selected first.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint moved = mouse->position().toPoint() - *m_dragAnchor;
        // The button was let go without this filter hearing of it, so the anchor is out of date.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            m_dragAnchor.reset();
        } else if (std::abs(moved.x()) > DragThreshold || std::abs(moved.y()) > DragThreshold) {
            QTreeWidgetItem* item = m_tree->itemAt(*m_dragAnchor);
            // Cleared before the drag starts, because exec runs an event loop of its own, in which
            // further moves must not start a second drag.
            m_dragAnchor.reset();
            if (item)
                m_tree->setCurrentItem(item);
            // The root can be selected this way but not dragged.
            if (item && item->parent()) {
                auto* drag = new QDrag(m_tree);
                auto* data = new QMimeData;
                data->setData(NodeMimeType, "node");
                drag->setMimeData(data);
                // Returns only when the drag is over. Its result is not needed, since the drop
                // branch below hands the move to DropNode. Qt deletes the drag object, and the
                // drag owns its data.
                drag->exec(Qt::MoveAction);
            }
            return true;
        }
    }
    if (watched == m_tree->viewport() && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        // Enter and move events both derive from the drop event, so one cast serves for the two.
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasFormat(NodeMimeType) || !DroppedFile(*drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    if (watched == m_tree->viewport() && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        // The marker is tested before the file, so a node of the tree is not taken for a dropped
        // path. Below the last item itemAt gives null, and DropNode is called with that.
        if (drop->mimeData()->hasFormat(NodeMimeType)) {
            drop->acceptProposedAction();
            DropNode(m_tree->itemAt(drop->position().toPoint()));
            return true;
        }
        const QString path = DroppedFile(*drop->mimeData());
        if (!path.isEmpty()) {
            drop->acceptProposedAction();
            Drop(path);
        }
        return true;
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        // Typing on an editable element starts a new value, which Enter commits.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Space to tilde are the printable ASCII characters, so Enter, Backspace and Escape, whose
        // texts are control characters, stay with the tree. Shift is allowed, as for a capital
        // letter; with Ctrl or Alt held the key is not taken for typing. While the attribute list
        // is visible, the edit box serves the attributes.
        if (typed.size() == 1 && typed[0] >= ' ' && typed[0] <= '~' && m_edit->isEnabled() &&
            !m_attributes->isVisible() && (key->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
            m_edit->setText(typed);
            m_carrying = true; // the typed character stays unselected, so that the next one follows it
            // The focus event arrives during this call, so the flag has to be up before it and can
            // come down right after.
            m_edit->setFocus();
            m_carrying = false;
            m_edit->setCursorPosition(1);
            return true;
        }
    }
    if (watched == m_tree && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The key follows the state of the delete button, which ShowView disables outside the tree
        // view, so both obey one rule.
        if (key->key() == Qt::Key_Delete && m_kill->isEnabled()) {
            DeleteSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kelo
