// The browser's documents: opened from a file, the recent list or a drop, their tree's status shown, saved, and
// left only when their changes are saved or given up.

#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/setlock.h"
#include "xmlbrowser/browserwindow.h"
#include "xmlbrowser/scangraph.h"
#include "xmlbrowser/strings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace kelo {
namespace {

const QString XmlPatterns = "*.xml *.xrdml *.xrd";

} // namespace

bool XmlBrowserWindow::CanLeaveDocument()
{
    // A close during the building of the tree ends the build, which keeps what it has shown, and not the window.
    if (m_building) {
        m_stopBuild = true;
        m_gauge->hide();
        return false;
    }
    if (!m_document || !m_modified)
        return true;
    switch (m_host.Ask(Str::SaveModified, true)) {
    case HostAnswer::Cancel:
        return false;
    case HostAnswer::No:
        return true;
    case HostAnswer::Yes:
        break;
    }
    return Save();
}

bool XmlBrowserWindow::OpenDocument(const QString& path)
{
    if (!CanLeaveDocument())
        return false;
    Load(path);
    return m_document && m_path == QFileInfo(path).absoluteFilePath();
}

bool XmlBrowserWindow::ShowsFile(const QString& path) const
{
    if (!m_document || m_path != QFileInfo(path).absoluteFilePath())
        return false;
    if (m_modified)
        return true;
    try {
        return SafeFileLen(path) == m_read.size() && ReadBytes(path) == m_read;
    } catch (const Error&) { // a file that cannot be read again leaves what was read of it
        return true;
    }
}

bool XmlBrowserWindow::TakeChangesOfFile()
{
    if (!m_document || !m_modified)
        return false;
    const XmlNode* selected = Selected();
    if (!MergeChangesSince(*m_document, m_read, m_path))
        return false;
    RefreshTree(HoldsNode(*m_document, selected) ? selected : nullptr);
    return true;
}

void XmlBrowserWindow::ChooseDocument()
{
    const auto path = m_host.ChooseFile(
        {HostFileDialog::Mode::Open, Str::SelectFileToRead, DocumentFolder(), Str::XmlDocumentFiles, XmlPatterns});
    if (path)
        OpenDocument(*path);
}

void XmlBrowserWindow::Load(const QString& path)
{
    Hint(ResTextSub(Str::Reading, path));
    m_host.SetBusy(true);
    try {
        XmlFrame frame;
        QByteArray read;
        XmlNode root = LoadXmlDocument(path, &frame, &read);
        m_frame = std::move(frame);
        m_read = std::move(read);
        m_document = std::move(root);
        m_path = QFileInfo(path).absoluteFilePath();
        m_modified = false;
    } catch (const Error& error) {
        // The document that was open is left for good: the window stays with an empty tree, its commands off.
        m_document.reset();
        m_read.clear();
        m_path = QFileInfo(path).absoluteFilePath();
        m_modified = false;
        m_crc->clear();
        m_crc->setToolTip({});
        m_noteButton->setEnabled(false);
        m_recent->setCurrentIndex(-1);
        m_host.SetRecentFiles(m_host.RecentFiles(), {});
        RefreshTree(nullptr);
        ShowView(View::Tree);
        m_host.SetBusy(false);
        const bool parsing = error.Number() == ErrorNumber::BadFileFormat;
        m_host.ShowError(parsing ? error.Description() : QString(Str::Oops) + error.Description());
        return;
    }
    ShowInRecentList();

    const CrcState crc = DocumentCrcState(*m_document);
    const ResText crcText = crc == CrcState::Passed   ? Str::CrcPassed
                            : crc == CrcState::Failed ? Str::CrcFailed
                                                      : Str::CrcMissing;
    m_crc->setText(crc == CrcState::Passed ? "CRC \u2713" : crc == CrcState::Failed ? "CRC \u2717" : "CRC ?");
    m_crc->setToolTip(crcText);
    m_noteButton->setEnabled(IsOwnDocument(*m_document));
    RefreshTree(&*m_document);
    m_host.SetBusy(false);
    ShowView(View::Tree);
    if (NodeCount() >= MostTreeNodes)
        m_host.ShowInformation(Str::TooManyTags);
}

void XmlBrowserWindow::ShowInRecentList()
{
    // A document already in the list keeps its place there; a new one goes to the top.
    QStringList recent = m_host.RecentFiles();
    auto entry = std::ranges::find_if(
        recent, [this](const QString& file) { return file.compare(m_path, Qt::CaseInsensitive) == 0; });
    if (entry == recent.end())
        entry = recent.insert(recent.begin(), m_path);
    const auto current = int(entry - recent.begin());
    m_host.SetRecentFiles(recent, recent[current]);
    m_recent->clear();
    m_recent->addItems(recent);
    m_recent->setCurrentIndex(current);
}

void XmlBrowserWindow::ShowDocStatus()
{
    if (!m_document) {
        m_status->clear();
        setWindowTitle(Str::BrowserTitle);
        return;
    }
    m_status->setText(
        ResTextSub(Str::DocumentStatus, QString::number(NodeCount()), FileSizeText(Markup(*m_document).size())));
    const QString caption = QString(Str::BrowserTitle) + " [" + m_path + ']';
    setWindowTitle(caption); // which the window that holds the browser shows
    m_save->setEnabled(true);
}

bool XmlBrowserWindow::Save()
{
    if (!m_document)
        return false;
    const auto path =
        m_host.ChooseFile({HostFileDialog::Mode::Save, Str::EnterNameToSave,
                           m_path.isEmpty() ? m_host.DialogFolder() : m_path, Str::XmlDocumentFiles, XmlPatterns});
    return path && SaveAs(*path);
}

QString XmlBrowserWindow::DocumentFolder()
{
    return m_path.isEmpty() ? m_host.DialogFolder() : QFileInfo(m_path).path();
}

bool XmlBrowserWindow::SaveAs(const QString& path)
{
    if (!m_document)
        return false;
    const XmlNode* selected = Selected();
    bool merged = false;
    try {
        m_host.SetBusy(true);
        // No other running copy writes the file between its reading here and the save, and what one wrote into it
        // since the document was read stays.
        const SetLock lock(path);
        if (QFileInfo(path).absoluteFilePath() == m_path)
            merged = MergeChangesSince(*m_document, m_read, path);
        // The old file stays in its place until the new one replaces it; a copy of it goes to the trash.
        if (m_host.TrashesReplacedFiles())
            CopyToTrash(path);
        m_read = SaveXmlDocument(path, *m_document, m_host.NowText(), m_frame);
        m_host.SetBusy(false);
    } catch (const Error& error) {
        m_host.SetBusy(false);
        if (merged)
            RefreshTree(HoldsNode(*m_document, selected) ? selected : nullptr);
        const QString why = error.Description().trimmed();
        QString text = ResTextSub(Str::UnableToSave, why.isEmpty() ? "???" : why);
        if (error.Number() == ErrorNumber::PathAccess)
            text += '\r' + QString(Str::NotAllowedToSave);
        m_host.ShowError(text);
        return false;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    m_modified = false;
    m_host.Saved(m_path);
    ShowInRecentList(); // the path box and the title name the file saved
    RefreshTree(HoldsNode(*m_document, selected) ? selected : nullptr); // the stamp and the checksum are new
    m_crc->setText(IsOwnDocument(*m_document) ? "CRC \u2713" : "CRC ?");
    m_crc->setToolTip(IsOwnDocument(*m_document) ? Str::CrcPassed : Str::CrcMissing);
    return true;
}

void XmlBrowserWindow::closeEvent(QCloseEvent* event)
{
    if (!CanLeaveDocument()) {
        event->ignore();
        return;
    }
    m_host.StorePlace(*this);
    event->accept();
}

/// The one local file of a drop: a document to open, or, below the root, a file to embed. Empty for any other.
QString XmlBrowserWindow::DroppedFile(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    const QString path = urls.front().toLocalFile();
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!FileExists(path) || !(IsXmlFileName(path) || (item && item->parent())))
        return {};
    return path;
}

void XmlBrowserWindow::Drop(const QString& path)
{
    if (IsXmlFileName(path)) {
        OpenDocument(path);
        return;
    }
    Embed(path, IsImageFileName(path));
}

} // namespace kelo
