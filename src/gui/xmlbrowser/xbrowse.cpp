// The XML browser as a window of the main program: its messages go to the main program's status line and question
// boxes, its place and recent documents to the main program's files, and the file viewers open it.

#include "engine/core/activitylog.h"
#include "engine/core/commands/later.h"
#include "engine/core/commands/structureview.h"
#include "engine/core/datetext.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/structures/structurefiles.h"
#include "engine/xmlfiles/patterncontent.h"
#include "gui/kit/windows/window.h"
#include "gui/xmlbrowser/strings.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "xmlbrowser/browserwindow.h"

#include <QBoxLayout>
#include <QFileInfo>

#include <optional>

namespace kelo {
namespace {

constexpr int BrowsePlace = 84;
constexpr int MostRecentDocuments = 32;

class MainProgramHost : public XmlBrowserHost {
public:
    void Hint(const QString& text, bool beep) override
    {
        ShowStatus(Status::Plain, text);
        if (beep)
            Beep();
    }
    void Beep() override { kelo::Beep(); }
    void SetBusy(bool busy) override
    {
        if (busy)
            m_busy.emplace();
        else
            m_busy.reset();
    }
    void ShowError(const QString& text) override { ShowMsg(text, Msg::Critical); }
    void ShowInformation(const QString& text) override { ShowMsg(text, Msg::Information); }
    HostAnswer Ask(const QString& text, bool cancel) override
    {
        if (!cancel)
            return AskOkCancel(text) ? HostAnswer::Yes : HostAnswer::Cancel;
        const Answer answer = AskYesNo(text, Msg::YesNoCancel | Msg::Question);
        return answer == Answer::Yes ? HostAnswer::Yes : answer == Answer::No ? HostAnswer::No : HostAnswer::Cancel;
    }
    bool CtrlHeld() override { return CtrlDown(); }
    bool ConfirmDelete(const QString& label) override { return kelo::ConfirmDelete(label); }
    std::optional<QString> ChooseFile(const HostFileDialog& dialog) override
    {
        FileDialogArgs args;
        args.Mode = dialog.Kind == HostFileDialog::Mode::Save     ? FileDialogMode::Save
                    : dialog.Kind == HostFileDialog::Mode::Folder ? FileDialogMode::Folder
                                                                  : FileDialogMode::Open;
        args.Title = dialog.Title;
        const QFileInfo start(dialog.Start);
        args.Folder = start.isDir() ? dialog.Start : start.path();
        args.FileName = start.isDir() ? QString() : start.fileName();
        if (args.Mode != FileDialogMode::Folder)
            args.Filters = QStringList{dialog.Filter + " (" + dialog.Patterns + ')'} + dialog.More;
        args.Extension = dialog.Patterns.section(' ', 0, 0);
        args.FilterIndex = dialog.FilterIndex;
        if (args.Mode != FileDialogMode::Open)
            return FileDialog(args);
        const FileChoice choice = ChooseFiles(args);
        if (choice.Paths.isEmpty())
            return std::nullopt;
        if (dialog.ChosenFilter)
            *dialog.ChosenFilter = choice.FilterIndex;
        return choice.Paths.front();
    }
    std::optional<QString> AskText(const QString& prompt, const QString& proposal) override
    {
        constexpr int LongestName = 64;
        return InputText(prompt, proposal, LongestName);
    }
    QString DialogFolder() override { return WorkFolder; }
    QStringList RecentFiles() override
    {
        const QString list = ProgFileName("xmf");
        QStringList files;
        for (const QString& line : FileExists(list) ? ReadLines(list) : QStringList())
            if (!line.trimmed().isEmpty() && FileExists(line.trimmed()))
                files << line.trimmed();
        return files;
    }
    /// The document shown now first, then the others, as the stand-alone program stores them.
    void SetRecentFiles(const QStringList& files, const QString& current) override
    {
        QStringList inUse = current.isEmpty() ? QStringList() : QStringList{current};
        for (const QString& file : files)
            if (file != current)
                inUse << file;
        try {
            SaveLines(ProgFileName("xmf"), inUse.mid(0, MostRecentDocuments));
        } catch (const Error&) { // the list is a convenience; the next start simply lacks it
        }
    }
    // The window that holds the browser keeps its place itself.
    void RestorePlace(QWidget& /*window*/) override {}
    void StorePlace(const QWidget& /*window*/) override {}
    bool HostKey(QWidget& /*window*/, int /*key*/, Qt::KeyboardModifiers /*modifiers*/) override { return false; }
    bool HasHelp() const override { return true; }
    void ShowHelp() override { Command::OpenHelpTopic(100 + BrowsePlace); }
    bool ShowsAtoms() const override { return true; }
    void ShowAtoms(const XmlNode& structure, const XmlNode* parent, const QString& path) override
    {
        const QString phase = parent ? parent->Attr(QStringLiteral("id")).value_or(QString()) : QString();
        if (OpenXmlStructure(structure, phase, path, false))
            Command::Show3DView(false);
    }
    bool TrashesReplacedFiles() const override { return Prefs.UseRecycleBin; }
    void Saved(const QString& path) override { WriteLog(ResTextSub(Str::AlterFileContent, path)); }
    QString NowText() override { return SystemDateTimeText(); }
    QString AngleText(double angle) override { return Format2Theta(float(angle)); }
    QString AxisAngleText(double angle) override { return Format(angle, "#0.0###"); }

private:
    std::optional<BusyCursor> m_busy;
};

class xBrowse : public ToolWindow {
public:
    xBrowse()
        : ToolWindow(
              WindowId::xBrowse, [this] { return m_browser ? m_browser->windowTitle() : QString(Str::BrowserTitle); },
              BrowsePlace),
          m_browser(new XmlBrowserWindow(m_host, this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_browser);
        Sizable(760, 560);
        // The browser opens documents of its own accord too, from its list, a drop or its open command.
        connect(m_browser, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    }

    XmlBrowserWindow& Browser() { return *m_browser; }

protected:
    bool QueryUnload(bool /*accepted*/) override { return m_browser->CanLeaveDocument(); }

private:
    MainProgramHost m_host;
    XmlBrowserWindow* m_browser = nullptr; // the title names its document
};

xBrowse* OpenBrowser()
{
    if (!OpenWindow<xBrowse>())
        return nullptr;
    return FindWindow<xBrowse>();
}

void BrowseXmlFile(const QString& path)
{
    if (xBrowse* window = OpenBrowser())
        window->Browser().OpenDocument(path);
}

/// A report: the document of the pattern, at the report's element under the pattern of that title. A document that
/// the browser shows already is read again when its file has changed since, as a new analysis changes it.
void BrowseXmlReport(const QString& path, const QString& element, const QString& title)
{
    xBrowse* window = OpenBrowser();
    if (!window)
        return;
    XmlBrowserWindow& browser = window->Browser();
    // Changes of the user's that are not saved yet stay, beside the results that the analysis has written since.
    if (browser.ShowsFile(path))
        browser.TakeChangesOfFile();
    else if (!browser.OpenDocument(path))
        return;
    // In the current pattern's document, the report is that of the current pattern: the pattern as measured and the
    // pattern processed from it have one title, and each its own results.
    const XmlNode* current = ScanCount() > 0 && QFileInfo(path) == QFileInfo(DefaultSaveName()) && browser.Document()
                                 ? XmlFindPatternNode(*browser.Document())
                                 : nullptr;
    if (!current || !browser.SelectElementIn(*current, element))
        browser.SelectElement(element, title);
}

const Registration registration{[] {
    RegisterWindow<xBrowse>(WindowId::xBrowse);
    Command::BrowseXmlFile.Handle(BrowseXmlFile);
    Command::BrowseXmlReport.Handle(BrowseXmlReport);
}};

} // namespace
} // namespace kelo
