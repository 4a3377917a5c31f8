#pragma once

// The host of the browser as a program of its own: its own message boxes and file dialogs, and a settings file with
// the window's place and the recent documents.

#include "xmlbrowser/host.h"
#include "xmlbrowser/settingsfile.h"

namespace kelo {

class StandaloneHost : public XmlBrowserHost {
public:
    StandaloneHost();

    void Hint(const QString& text, bool beep) override;
    void Beep() override;
    void SetBusy(bool busy) override;
    void ShowError(const QString& text) override;
    void ShowInformation(const QString& text) override;
    HostAnswer Ask(const QString& text, bool cancel) override;
    bool CtrlHeld() override;
    bool ConfirmDelete(const QString& label) override;
    std::optional<QString> ChooseFile(const HostFileDialog& dialog) override;
    std::optional<QString> AskText(const QString& prompt, const QString& proposal) override;
    QString DialogFolder() override;
    QStringList RecentFiles() override;
    void SetRecentFiles(const QStringList& files, const QString& current) override;
    void RestorePlace(QWidget& window) override;
    void StorePlace(const QWidget& window) override;
    bool HostKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers) override;
    bool HasHelp() const override;
    void ShowHelp() override;
    bool ShowsAtoms() const override;
    void ShowAtoms(const XmlNode& structure, const XmlNode* parent, const QString& path) override;
    bool TrashesReplacedFiles() const override;
    void Saved(const QString& path) override;
    QString NowText() override;
    QString AngleText(double angle) override;
    QString AxisAngleText(double angle) override;

    /// The settings file, in the user's configuration folder.
    QString SettingsPath() const { return m_settings; }

private:
    QString m_settings;
    BrowserSettings m_stored;
    QStringList m_files;
    QString m_current;
};

/// The document that a command line names: its first argument, without double quotes, when it is a file that the
/// browser opens. Empty for any other.
QString CommandLineDocument(const QStringList& arguments);

} // namespace kelo
