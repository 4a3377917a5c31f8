#pragma once

// What the browser window asks of the program that shows it. The browser's own program answers with dialogs and a
// settings file of its own, the main program with its status line, its questions and its lists.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kelo {

struct XmlNode;

enum class HostAnswer { Yes, No, Cancel };

struct HostFileDialog {
    enum class Mode { Open, Save, Folder };
    Mode Kind = Mode::Open;
    QString Title;
    QString Start;               ///< A folder, or a path whose name is proposed.
    QString Filter;              ///< The kind of file in words, such as "XML Document Files".
    QString Patterns;            ///< Such as "*.xml *.xrdml"; the first gives a saved file its extension.
    QStringList More;            ///< Further whole entries, such as "Bitmap Image Files (*.bmp)".
    int FilterIndex = 0;         ///< The entry chosen at first, counted from 0.
    int* ChosenFilter = nullptr; ///< Where the entry that the user chose goes, when it is wanted.
};

class XmlBrowserHost {
public:
    virtual ~XmlBrowserHost() = default;

    /// A short message of a command, with a beep when asked.
    virtual void Hint(const QString& text, bool beep) = 0;
    virtual void Beep() = 0;
    virtual void SetBusy(bool busy) = 0;
    virtual void ShowError(const QString& text) = 0;
    virtual void ShowInformation(const QString& text) = 0;
    /// Yes, No and Cancel, or with `cancel` false OK and Cancel, of which OK answers Yes.
    virtual HostAnswer Ask(const QString& text, bool cancel) = 0;
    /// Whether the Ctrl key is held, which skips questions and turns a deletion of a branch into a trim.
    virtual bool CtrlHeld() = 0;
    /// Asks "Delete ... - Proceed?" of the element with that label; a held Ctrl key skips the question.
    virtual bool ConfirmDelete(const QString& label) = 0;

    /// The chosen path; none when the user cancelled.
    virtual std::optional<QString> ChooseFile(const HostFileDialog& dialog) = 0;
    /// A line of text; none when the user cancelled.
    virtual std::optional<QString> AskText(const QString& prompt, const QString& proposal) = 0;
    /// Where the file dialogs start when they remember no folder of their own.
    virtual QString DialogFolder() = 0;
    /// The recent documents, the newest first.
    virtual QStringList RecentFiles() = 0;
    /// The list, and the entry of it that the window shows (empty when it shows none).
    virtual void SetRecentFiles(const QStringList& files, const QString& current) = 0;
    virtual void RestorePlace(QWidget& window) = 0;
    virtual void StorePlace(const QWidget& window) = 0;
    /// A key that the window leaves; true when the host used it.
    virtual bool HostKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers) = 0;
    virtual bool HasHelp() const = 0;
    virtual void ShowHelp() = 0;

    /// Whether the host shows crystal structures, and shows the one that an element describes in its structure view;
    /// `parent` is the element that holds it, `path` the document's file. The host says why when it cannot.
    virtual bool ShowsAtoms() const = 0;
    virtual void ShowAtoms(const XmlNode& structure, const XmlNode* parent, const QString& path) = 0;

    /// Whether a save sends the file that it replaces to the trash.
    virtual bool TrashesReplacedFiles() const = 0;
    /// After a document was saved.
    virtual void Saved(const QString& path) = 0;
    /// The text of the header stamp, the present date and time.
    virtual QString NowText() = 0;
    /// An angle of the graph's read-out, and one under its axis.
    virtual QString AngleText(double angle) = 0;
    virtual QString AxisAngleText(double angle) = 0;
};

} // namespace kelo
