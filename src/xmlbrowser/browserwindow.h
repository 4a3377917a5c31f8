#pragma once

// The browser window: the tree of a document, the value and attributes of the selected element, the document's XML
// text, and the data views of the selected element. What differs between the programs that show it is its host's.

#include "xmlbrowser/document.h"
#include "xmlbrowser/host.h"
#include "xmlbrowser/resultlists.h"

#include <QIcon>
#include <QStyle>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelo {

class ScanGraph;

class XmlBrowserWindow : public QWidget {
public:
    enum class View { Tree = 2, Xml = 3, Data = 4 };
    enum class DataKind { None = 0, Graph = 5, List = 6, Text = 7, Atoms = 8 };

    explicit XmlBrowserWindow(XmlBrowserHost& host, QWidget* parent = nullptr);
    ~XmlBrowserWindow() override;

    /// Opens a document in place of the current one, after asking to save a modified one. False when it stays.
    bool OpenDocument(const QString& path);
    /// Selects the first element of that name, below the first element whose text or "id" is `under` when given.
    bool SelectElement(const QString& name, const QString& under = {});
    /// Selects the first element of that name below an element of the document.
    bool SelectElementIn(const XmlNode& within, const QString& name);
    /// Asks to save a modified document: false when the user cancels, or the save fails.
    bool CanLeaveDocument();

    const XmlNode* Document() const;
    const XmlNode* SelectedNode() const;
    bool Modified() const { return m_modified; }
    /// The open document's file; empty when none is open.
    QString Path() const { return m_document ? m_path : QString(); }
    /// Whether the document open is that of the file, and shows what the file holds, or changes of the user's that
    /// are not saved yet.
    bool ShowsFile(const QString& path) const;
    /// Brings into a document with changes not yet saved what another writer has changed in its file since it was
    /// read, as a save would, and keeps the user's changes. False where the file is as it was read.
    bool TakeChangesOfFile();
    View CurrentView() const { return m_view; }
    void ShowView(View view);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* Button(const char* name, QStyle::StandardPixmap icon, const QString& tip,
                        void (XmlBrowserWindow::*click)());
    void BuildMenu();

    void ChooseDocument();
    bool Save();
    bool SaveAs(const QString& path);
    QString DocumentFolder();
    void Load(const QString& path);
    void RefreshTree(const XmlNode* select);
    void NodeSelected();
    /// The document's path at its place in the recent list, which the path box shows.
    void ShowInRecentList();
    void ShowDocStatus();
    /// The number of nodes in the tree.
    int NodeCount() const;
    void Hint(const QString& text, bool beep = false);
    void Changed();

    static XmlNode* NodeOf(const QTreeWidgetItem* item);
    XmlNode* Selected();
    const XmlNode* ElementOfSelection();
    XmlNode* ParentOf(const XmlNode* node);
    QTreeWidgetItem* ItemOf(const XmlNode* node);
    DataKind DataKindOf(const XmlNode& node);
    QIcon DataKindIcon(DataKind kind) const;

    void CommitEdit();
    void AttributeChosen(int index);
    void ToggleAttributes();
    void DeleteSelected();
    void TrimSelected();
    void CopySelected();
    void PasteBefore();
    void RenameSelected();
    void DropNode(QTreeWidgetItem* target);
    void AddImage();
    void AddFile();
    void Insert(XmlNode element);
    /// Puts the file into the document before the selected node, as a picture or as a file of any kind.
    void Embed(const QString& path, bool image);
    QString DroppedFile(const QMimeData& data);
    void Drop(const QString& path);
    void ExpandAll();
    void ExpandBranch(QTreeWidgetItem* item, bool open);
    void StepToBranch(bool forward);
    void Find();
    void CopyView();
    void ViewOriginal();
    void ShowNote();
    void StartWordProcessor();
    void NoteChanged();
    void FillDataView();
    void ShowEmbeddedFile(const XmlNode& node);
    QString TreeText() const;

    XmlBrowserHost& m_host;
    std::optional<XmlNode> m_document;
    XmlFrame m_frame; ///< Around the root of the open document, as its file had it.
    QString m_path;
    QByteArray m_read; ///< The open document's file as it was read or last saved, to see what others wrote since.
    bool m_modified = false;
    bool m_noteMode = false;
    bool m_filling = false;
    View m_view = View::Tree;
    DataKind m_dataKind = DataKind::None;
    ResultList m_list;
    QString m_imageFolder;
    int m_imageFilter = 0; // the picture dialog's entry of its last use
    QString m_fileFolder;
    std::optional<QPoint> m_dragAnchor; // where the left button went down in the tree

    QTreeWidget* m_tree;
    QPlainTextEdit* m_xml;
    ScanGraph* m_graph;
    QTreeWidget* m_listView;
    QPlainTextEdit* m_note;
    QStackedWidget* m_views;
    QLineEdit* m_edit;
    QLineEdit* m_find;
    QComboBox* m_recent;
    QComboBox* m_attributes;
    QToolButton* m_kill;
    QToolButton* m_flip;
    QToolButton* m_expand;
    QToolButton* m_save;
    QToolButton* m_noteButton;
    QLabel* m_crc;
    QToolButton* m_treeView;
    QToolButton* m_xmlView;
    QToolButton* m_dataView;
    QLabel* m_status;
    QLabel* m_hint;
    QProgressBar* m_gauge;
    QMenu* m_menu;
    bool m_carrying = false;  // a key typed in the tree goes on into the value field
    bool m_expanding = false; // a whole branch is opened or closed, which selects nothing
    QIcon m_rootIcon;
    QIcon m_branchIcon;
    QIcon m_leafIcon;
    bool m_building = false;  // the tree is being built, and lets events run once
    bool m_stopBuild = false; // a close was asked for during the build, which ends it
};

} // namespace kelo
