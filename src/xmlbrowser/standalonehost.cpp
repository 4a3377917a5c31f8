/*
 * Gives the browser its message boxes, file dialogs, cursor and settings when it runs as its own
 * program. The constructor reads the settings file once; RecentFiles and RestorePlace answer from
 * that copy, and SetRecentFiles changes the list in memory. StorePlace alone writes the file, so a
 * new list must be set before it is called to survive. Dialogs take whichever window is active at
 * the time as their parent. Help and the atom view are answered with false and empty methods.
 */
#include "xmlbrowser/standalonehost.h"

#include "platform/dates.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "xmlbrowser/document.h"
#include "xmlbrowser/strings.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStandardPaths>

namespace kelo {
namespace {

QString Title()
{
    return QApplication::applicationDisplayName();
}

} // namespace

// The members depend on each other in the order in which the class declares them: the path, then
// the settings read from it, then the files. Reordering the declarations would read from a path
// not yet built. Without a settings file the defaults apply.
StandaloneHost::StandaloneHost()
    : m_settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/qlv-xml.ini"),
      m_stored(ParseBrowserSettings(FileExists(m_settings) ? ReadLines(m_settings) : QStringList())),
      m_files(m_stored.Files)
{
}

void StandaloneHost::Hint(const QString& /*text*/, bool beep)
{
    // The window shows the text in its own status bar.
    if (beep)
        Beep();
}

void StandaloneHost::Beep()
{
    QApplication::beep();
}

// Qt stacks override cursors, so each call with true needs its own call with false, on error paths
// too, or the wait cursor stays.
void StandaloneHost::SetBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void StandaloneHost::ShowError(const QString& text)
{
    QMessageBox::critical(QApplication::activeWindow(), Title(), text);
}

void StandaloneHost::ShowInformation(const QString& text)
{
    QMessageBox::information(QApplication::activeWindow(), Title(), text);
}

// With cancel the box offers Yes, No and Cancel. Without it the box offers OK and Cancel, where OK
// counts as Yes, so the caller never gets No.
HostAnswer StandaloneHost::Ask(const QString& text, bool cancel)
{
    const auto buttons =
        cancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel : QMessageBox::Ok | QMessageBox::Cancel;
    const auto answer = QMessageBox::question(QApplication::activeWindow(), Title(), text, buttons);
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok ? HostAnswer::Yes
           : answer == QMessageBox::No                             ? HostAnswer::No
                                                                   : HostAnswer::Cancel;
}

bool StandaloneHost::CtrlHeld()
{
    return QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

// Holding Ctrl skips the question and counts as consent, so the caller deletes at once.
bool StandaloneHost::ConfirmDelete(const QString& label)
{
    if (CtrlHeld())
        return true;
    return QMessageBox::question(QApplication::activeWindow(), Title(), ResTextSub(Str::DeleteProceed, label),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// Gives nothing when the user cancels, as Qt then returns an empty path.
std::optional<QString> StandaloneHost::ChooseFile(const HostFileDialog& dialog)
{
    QWidget* parent = QApplication::activeWindow();
    // The first entry is put together here, such as "Name (*.a *.b)", while those in More must
    // already have that form. FilterIndex and ChosenFilter count in this joined list, so 0 is the
    // main filter.
    const QStringList filters = QStringList{dialog.Filter + " (" + dialog.Patterns + ')'} + dialog.More;
    const QString filter = filters.join(";;");
    QString path;
    switch (dialog.Kind) {
    case HostFileDialog::Mode::Open: {
        // An index outside the list gives an empty string here, not a failed access.
        QString chosen = filters.value(dialog.FilterIndex);
        path = QFileDialog::getOpenFileName(parent, dialog.Title, dialog.Start, filter, &chosen);
        // A filter that is not found gives -1, which becomes 0. After a cancel the caller's
        // variable keeps its value.
        if (dialog.ChosenFilter && !path.isEmpty())
            *dialog.ChosenFilter = std::max<int>(0, int(filters.indexOf(chosen)));
        break;
    }
    case HostFileDialog::Mode::Save:
        path = QFileDialog::getSaveFileName(parent, dialog.Title, dialog.Start, filter);
        // A name without an extension gets that of the first pattern: with "*.a *.b", "report"
        // becomes "report.a".
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += dialog.Patterns.section(' ', 0, 0).mid(1);
        break;
    case HostFileDialog::Mode::Folder:
        path = QFileDialog::getExistingDirectory(parent, dialog.Title, dialog.Start);
        break;
    }
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

std::optional<QString> StandaloneHost::AskText(const QString& prompt, const QString& proposal)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), Title(), prompt, QLineEdit::Normal, proposal, &ok);
    // The flag tells an empty text that was confirmed from a cancelled box.
    return ok ? std::optional(text) : std::nullopt;
}

QString StandaloneHost::DialogFolder()
{
    return QDir::homePath();
}

QStringList StandaloneHost::RecentFiles()
{
    return m_files;
}

void StandaloneHost::SetRecentFiles(const QStringList& files, const QString& current)
{
    m_files = files;
    m_current = current;
}

// A maximized window does not get the stored place. Without a usable one the window stays as it
// is.
void StandaloneHost::RestorePlace(QWidget& window)
{
    if (m_stored.Maximized) {
        window.setWindowState(Qt::WindowMaximized);
    } else if (m_stored.Place) {
        window.resize(m_stored.Place->size());
        window.move(m_stored.Place->topLeft());
    }
}

void StandaloneHost::StorePlace(const QWidget& window)
{
    try {
        // The configuration folder may not exist yet on a first run; for an existing one this
        // changes nothing.
        QDir().mkpath(QFileInfo(m_settings).path());
        // The place of the frame, where RestorePlace moves it back, with the size of what it holds, which it resizes.
        const QRect place(window.pos(), window.size());
        SaveLines(m_settings, BrowserSettingsLines(window.isMaximized(), place, m_files, m_current));
    } catch (const Error&) { // a settings file that cannot be written costs only the next start's place
    }
}

bool StandaloneHost::HostKey(QWidget& /*window*/, int /*key*/, Qt::KeyboardModifiers /*modifiers*/)
{
    return false;
}

bool StandaloneHost::HasHelp() const
{
    return false;
}

void StandaloneHost::ShowHelp() {}

bool StandaloneHost::ShowsAtoms() const
{
    return false;
}

void StandaloneHost::ShowAtoms(const XmlNode& /*structure*/, const XmlNode* /*parent*/, const QString& /*path*/) {}

bool StandaloneHost::TrashesReplacedFiles() const
{
    return true;
}

void StandaloneHost::Saved(const QString& /*path*/) {}

QString StandaloneHost::NowText()
{
    return SystemDateTimeText();
}

// Uses the same pattern as AxisAngleText and as the default in ScanGraph, so a change here must be
// repeated there to keep the angles alike.
QString StandaloneHost::AngleText(double angle)
{
    return Format(angle, "#0.0##");
}

QString StandaloneHost::AxisAngleText(double angle)
{
    return Format(angle, "#0.0##");
}

// The first entry is the program itself, and those after the second are ignored.
QString CommandLineDocument(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return {};
    // Quotes around a path go; a quote or an apostrophe that is part of the name stays.
    QString path = arguments[1];
    // The length test matters for a lone quote, which both starts and ends with one.
    if (path.size() >= 2 && path.startsWith('"') && path.endsWith('"'))
        path = path.mid(1, path.size() - 2);
    return FileExists(path) && IsXmlFileName(path) ? path : QString();
}

} // namespace kelo
