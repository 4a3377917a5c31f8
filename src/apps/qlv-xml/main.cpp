// The XML browser as a program of its own: one document, named on the command line, in one window.

#include "apps/qlv-xml/strings.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "xmlbrowser/browserwindow.h"
#include "xmlbrowser/document.h"
#include "xmlbrowser/settingsfile.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>

namespace kelo {
namespace {

constexpr int MostRecentFiles = 32;

/// The settings file: a "form=" line with the window's state and place, then a "file= " line for each recent document.
class StandaloneHost : public XmlBrowserHost {
public:
    StandaloneHost()
        : m_settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/qlv-xml.ini"),
          m_stored(ParseBrowserSettings(FileExists(m_settings) ? ReadLines(m_settings) : QStringList())),
          m_files(m_stored.Files)
    {
    }

    void Hint(const QString& text, bool beep) override
    {
        (void)text; // the window shows it in its own status bar
        if (beep)
            QApplication::beep();
    }
    void SetBusy(bool busy) override
    {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    void ShowError(const QString& text) override { QMessageBox::critical(QApplication::activeWindow(), Title(), text); }
    void ShowInformation(const QString& text) override
    {
        QMessageBox::information(QApplication::activeWindow(), Title(), text);
    }
    HostAnswer Ask(const QString& text, bool cancel) override
    {
        const auto buttons =
            cancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel : QMessageBox::Ok | QMessageBox::Cancel;
        const auto answer = QMessageBox::question(QApplication::activeWindow(), Title(), text, buttons);
        return answer == QMessageBox::Yes || answer == QMessageBox::Ok ? HostAnswer::Yes
               : answer == QMessageBox::No                             ? HostAnswer::No
                                                                       : HostAnswer::Cancel;
    }
    bool CtrlHeld() override { return QApplication::keyboardModifiers().testFlag(Qt::ControlModifier); }
    bool ConfirmDelete(const QString& label) override
    {
        if (CtrlHeld())
            return true;
        return QMessageBox::question(QApplication::activeWindow(), Title(), ResTextSub(Str::DeleteProceed, label),
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    }
    std::optional<QString> ChooseFile(const HostFileDialog& dialog) override
    {
        QWidget* parent = QApplication::activeWindow();
        const QString filter = dialog.Filter + " (" + dialog.Patterns + ')';
        QString path;
        switch (dialog.Kind) {
        case HostFileDialog::Mode::Open:
            path = QFileDialog::getOpenFileName(parent, dialog.Title, dialog.Start, filter);
            break;
        case HostFileDialog::Mode::Save:
            path = QFileDialog::getSaveFileName(parent, dialog.Title, dialog.Start, filter);
            if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
                path += dialog.Patterns.section(' ', 0, 0).mid(1);
            break;
        case HostFileDialog::Mode::Folder:
            path = QFileDialog::getExistingDirectory(parent, dialog.Title, dialog.Start);
            break;
        }
        return path.isEmpty() ? std::nullopt : std::optional(path);
    }
    std::optional<QString> AskText(const QString& prompt, const QString& proposal) override
    {
        bool ok = false;
        const QString text =
            QInputDialog::getText(QApplication::activeWindow(), Title(), prompt, QLineEdit::Normal, proposal, &ok);
        return ok ? std::optional(text) : std::nullopt;
    }
    QString DialogFolder() override { return QDir::homePath(); }
    QStringList RecentFiles() override { return m_files; }
    void SetRecentFiles(const QStringList& files) override { m_files = files.mid(0, MostRecentFiles); }
    void RestorePlace(QWidget& window) override
    {
        if (m_stored.Maximized) {
            window.setWindowState(Qt::WindowMaximized);
        } else if (m_stored.Place) {
            window.resize(m_stored.Place->size());
            window.move(m_stored.Place->topLeft());
        }
    }
    void StorePlace(const QWidget& window) override
    {
        try {
            QDir().mkpath(QFileInfo(m_settings).path());
            SaveLines(m_settings, BrowserSettingsLines(window.isMaximized(), window.geometry(), m_files));
        } catch (const Error&) { // a settings file that cannot be written costs only the next start's place
        }
    }
    bool HostKey(QWidget& /*window*/, int /*key*/, Qt::KeyboardModifiers /*modifiers*/) override { return false; }
    bool HasHelp() const override { return false; }
    void ShowHelp() override {}
    bool ShowsAtoms() const override { return false; }
    void ShowAtoms(const XmlNode& /*structure*/, const XmlNode* /*parent*/, const QString& /*path*/) override {}
    bool TrashesReplacedFiles() const override { return true; }
    void Saved(const QString& /*path*/) override {}
    QString NowText() override
    {
        const QLocale locale = QLocale::system();
        const QDateTime now = QDateTime::currentDateTime();
        return locale.toString(now.date(), QLocale::ShortFormat) + ' ' +
               locale.toString(now.time(), QLocale::LongFormat);
    }
    QString AngleText(double angle) override { return Format(angle, "#0.000"); }

private:
    static QString Title() { return QApplication::applicationDisplayName(); }

    QString m_settings;
    BrowserSettings m_stored;
    QStringList m_files;
};

} // namespace
} // namespace kelo

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("QLV-XML");
    QApplication::setApplicationDisplayName("QLV-XML");
    kelo::StandaloneHost host;
    kelo::XmlBrowserWindow window(host);
    window.show();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        const QString path = QString(arguments[1]).remove('"');
        if (kelo::FileExists(path) && kelo::IsXmlFileName(path))
            window.OpenDocument(path);
    }
    return QApplication::exec();
}
