// The notepad: the two notes of a pattern, their file, and the printouts that carry the second one.

#include "engine/core/commands/notepad.h"

#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/notes.h"
#include "engine/model/openoptions.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/work/patternnotes.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/preferences/notepad/strings.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QSplitter>

namespace kelo {
namespace {

constexpr int NotepadPlace = 54;
constexpr int LongestPrivateNote = 10240; // characters
constexpr int LongestPrintedNote = 1024;
// Serves both as the least height of each note box and as the bound above which a stored divider
// position is used.
constexpr int LowestBox = 600; // twips

// The place in this array is cast to NotePlace in Printouts, so the names must follow the order of
// its values.
constexpr std::array PrintoutNames{Str::NotePatternPlot, Str::PeakSearchReport, Str::NotePeakPaint,
                                   Str::NoteCalibration, Str::PhaseIdReport,    Str::NoteQuantReport,
                                   Str::NoteQuantPlot,   Str::NoteStress,       Str::KindCellReport};

/// Notes are kept with CR LF, as their files have them, and edited with "\n".
PatternNotesRec ForEditing(PatternNotesRec notes)
{
    // The mark stands in for a note and is no text to edit, so the box starts empty.
    if (notes.Printed == KeepNoteMark)
        notes.Printed.clear();
    return {notes.Private.replace(CrLf, "\n"), notes.Printed.replace(CrLf, "\n")};
}

QString ForKeeping(QString note)
{
    // Only spaces at the very end go; line breaks and the spaces before them stay.
    while (note.endsWith(' '))
        note.chop(1);
    // Expects bare "\n", as ForEditing leaves it. A CR LF in the input would come out as CR CR LF.
    return note.replace('\n', CrLf);
}

/// Takes back what was typed or pasted beyond the limit.
void Limit(QPlainTextEdit& box, int length)
{
    QObject::connect(&box, &QPlainTextEdit::textChanged, &box, [&box, length] {
        QTextCursor cursor = box.textCursor();
        // characterCount includes the closing paragraph mark, hence the 1. The cut is taken from
        // before the cursor, where typing or pasting ends: 1030 characters with a limit of 1024
        // and the cursor at 500 lose the 6 before it. With the cursor at the start nothing is cut.
        const int excess = std::min(box.document()->characterCount() - 1 - length, cursor.position());
        if (excess <= 0)
            return;
        Beep();
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, excess);
        // This raises textChanged again; the nested call finds no excess left and returns.
        cursor.removeSelectedText();
    });
}

class xNote : public Dialog {
public:
    explicit xNote(QString path);

private:
    MemoField& NoteBox(int index, QString& note, int length, ResText tip);
    Item Printouts();
    PatternNotesRec Notes() const { return {ForKeeping(m_notes.Private), ForKeeping(m_notes.Printed)}; }
    bool IsBlank() const { return (m_notes.Private + m_notes.Printed).trimmed().isEmpty(); }
    std::optional<QString> AskPath(FileDialogMode mode) const;
    void Read();
    bool Save();

    void Loaded() override;
    bool QueryUnload(bool accepted) override;

    QString m_path;
    // A working copy in the editing form. PatternNotes itself is not touched until QueryUnload
    // lets the window close.
    PatternNotesRec m_notes = ForEditing(PatternNotes);
    bool m_changed = false;
    QSplitter* m_divider = nullptr;
};

// The caption function reads m_path, which is constructed only after the Dialog base, so it must
// not be called before then.
xNote::xNote(QString path)
    : Dialog(
          WindowId::xNote, [this] { return GetResText(Str::Notepad) + SpInBrackets(m_path); }, NotepadPlace),
      m_path(std::move(path))
{
    const Split boxes(Qt::Vertical, Grow(NoteBox(0, m_notes.Private, LongestPrivateNote, Str::PrivateNoteTip)),
                      Grow(NoteBox(1, m_notes.Printed, LongestPrintedNote, Str::PrintedNoteTip)));
    m_divider = static_cast<QSplitter*>(boxes.Widget);
    m_divider->setObjectName("Divider");
    // The position is the height of the upper box. It is kept in twips, and Loaded turns it back
    // into pixels.
    connect(m_divider, &QSplitter::splitterMoved, [](int height) { OpenOptions.NoteDivider = int(ToTwips(height)); });

    auto& NoteLoad = Button("NoteLoad", Str::Read, [this] { Read(); });
    auto& NoteSave =
        Button("NoteSave", Str::Save, [this] { Save(); }).EnabledIf([this] { return m_changed && !IsBlank(); });
    SetLayout(Column{boxes, Row{Grow(Printouts()), Column{Stretch{}, NoteLoad, NoteSave, CloseButton("NoteOK")}}});
    Sizable(620, 440);
    ShowIdle();
}

MemoField& xNote::NoteBox(int index, QString& note, int length, ResText tip)
{
    auto& box = Memo(Indexed("pNote", index), note).Tip(tip).OnChange([this] { m_changed = true; });
    box.setPlaceholderText(tip);
    box.setMinimumHeight(int(ToPixels(LowestBox)));
    Limit(box, length);
    return box;
}

Item xNote::Printouts()
{
    constexpr int Rows = 3;
    std::vector<std::vector<Item>> rows(Rows);
    // Places run down the three rows: the first row gets 0, 3 and 6, the second 1, 4 and 7.
    for (int place = 0; place < std::ssize(PrintoutNames); ++place)
        rows[place % Rows].emplace_back(
            Check(Indexed("pCheck", place), PrintoutNames[place], NotePrint[NotePlace(place)]));
    return Group{Str::IncludeNoteIn, Grid(rows)};
}

std::optional<QString> xNote::AskPath(FileDialogMode mode) const
{
    return FileDialog({mode, FolderPart(m_path), FilePart(m_path), "*.not", Str::KindNote});
}

void xNote::Read()
{
    const auto path = AskPath(FileDialogMode::Open);
    if (!path)
        return;
    const auto notes = ReadNoteFile(*path);
    // An unreadable file leaves the notes, the path and m_changed as they were.
    if (!notes)
        return ShowMsg(Str::InvalidNoteFile);
    m_notes = ForEditing(*notes);
    m_path = *path;
    // Notes just read count as changed, so NoteSave is enabled and closing asks about them, unless
    // they are blank.
    m_changed = true;
}

/// Returns false only when the file could not be written.
bool xNote::Save()
{
    const auto path = AskPath(FileDialogMode::Save);
    // Cancelling the file dialog counts as success but leaves m_changed set. After a Yes in
    // QueryUnload the window then still closes, with the notes kept in PatternNotes.
    if (!path)
        return true;
    if (!WriteNotes(*path, Notes()))
        return false;
    m_path = *path;
    m_changed = false;
    return true;
}

void xNote::Loaded()
{
    const int both = m_divider->sizes()[0] + m_divider->sizes()[1];
    const int upper = OpenOptions.NoteDivider > LowestBox ? int(ToPixels(OpenOptions.NoteDivider)) : both / 2;
    // The lower box gets at least 1 pixel, since QSplitter hides a widget of size 0. That matters
    // when the stored height exceeds the present total.
    m_divider->setSizes({upper, std::max(both - upper, 1)});
}

bool xNote::QueryUnload(bool)
{
    if (m_changed && !IsBlank()) {
        const Answer answer = AskYesNo(Str::SaveCurrentNotes, Msg::YesNoCancel | Msg::Question);
        if (answer == Answer::Cancel || (answer == Answer::Yes && !Save()))
            return false;
    }
    // Reached after No as well: the question is only about the file. Listeners are notified after
    // the assignment, so they find the new notes.
    PatternNotes = Notes();
    Notify(Changed::Notes);
    return true;
}

const Registration registration{[] {
    // The path is worked out each time the window is opened, not at registration. In both uses it
    // only feeds the caption and the file dialogs; the text shown comes from PatternNotes.
    RegisterWindow(WindowId::xNote, [] { return xNote(PatternFolder() + CompanionName("not")).Open(); });
    Command::ShowNoteFile.Handle([](const QString& path) { xNote(path).Open(); });
}};

} // namespace
} // namespace kelo
