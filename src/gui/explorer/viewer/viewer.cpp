/*
 * Shows a text file, a binary file or the clipboard in one dialog, where it can be searched,
 * printed and saved. ShowViewer() opens the file before the dialog exists and hands it over; a
 * null m_file stands for the clipboard. Paging, a change of the byte view and replacing bytes
 * alter m_file first and then call ShowText(), which fills the box from it again. Typed changes
 * stay in the box until the viewer closes, when QueryUnload() has SaveEdited() write them.
 */
#include "gui/explorer/viewer/viewer.h"

#include "engine/core/activitylog.h"
#include "engine/core/clipboard.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/core/shell/web.h"
#include "engine/core/status.h"
#include "engine/graphics/page/printing.h"
#include "engine/model/openoptions.h"
#include "engine/model/prefs.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/viewer/printlisting.h"
#include "engine/services/viewer/viewedtext.h"
#include "engine/surface/printer.h"
#include "gui/explorer/viewer/setupmenu.h"
#include "gui/explorer/viewer/strings.h"
#include "gui/kit/controls.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QValidator>

namespace kelo {
namespace {

constexpr int ViewerPlace = 6;
constexpr int UsualWrapWidth = 80;
constexpr int LongestClipboardText = 32000;

/// Takes hex digits in either case as capitals, and beeps at anything else.
class HexDigits : public QValidator {
public:
    using QValidator::QValidator;

    // Rejecting the whole text as Invalid makes the field refuse the keystroke or the paste. An
    // empty text is acceptable, as there is no digit in it to fail.
    State validate(QString& text, int&) const override
    {
        text = text.toUpper();
        if (std::ranges::all_of(text, [](QChar digit) { return QStringView(u"0123456789ABCDEF").contains(digit); }))
            return Acceptable;
        Beep();
        return Invalid;
    }
};

QString ShownClipboardText()
{
    // The cut limits only what the box shows, and with it what is searched and printed.
    // SaveClipboard() asks for the clipboard's text again and so does not inherit the cut.
    const QString text = ClipboardText();
    return WithLineFeeds(text.size() > LongestClipboardText ? text.left(LongestClipboardText) + " ......" : text);
}

std::unique_ptr<ViewedFile> OpenFile(const ViewRequest& request)
{
    // The width is repaired before its first use here: ViewedBytes wraps by it, the LineWrap field
    // has the same range, and Print() judges selections by it.
    if (OpenOptions.WrapWidth < NarrowestWrap || OpenOptions.WrapWidth > WidestWrap)
        OpenOptions.WrapWidth = UsualWrapWidth;
    // Binary and Text settle the matter themselves; any other kind lets the file's content decide.
    // A file asked for as a sample can therefore still open as bytes, which is why IsSample()
    // checks Bytes() too.
    if (request.Kind == ViewKind::Binary || (request.Kind != ViewKind::Text && IsBinaryFile(request.Path)))
        return std::make_unique<ViewedBytes>(request.Path, OpenOptions.WrapWidth);

    auto text = std::make_unique<ViewedText>(request.Path);
    if (text->HasAbnormalLineBreaks())
        ShowMsg(Str::AbnormalLineBreaks, Msg::Information);
    return text;
}

void ShowViewer(const ViewRequest& request)
{
    std::unique_ptr<ViewedFile> file;
    // A failure to open ends here with its message, so no empty viewer appears.
    if (const auto error = ErrorOf([&] { file = OpenFile(request); }))
        return ShowMsg(ErrDescText(*error));
    // The dialog is a temporary that owns the file; both are gone once Open() has returned.
    xView(request, std::move(file)).Open();
}

const Registration registration{[] {
    Command::ShowViewer.Handle(ShowViewer);
    Command::BrowseClipboard.Handle([] { xView({}, nullptr).Open(); });
}};

} // namespace

// The base class is constructed before m_request, m_file and m_edit, which Caption() reads. It
// therefore gets a callback instead of a finished text, and must not call it during its own
// construction.
xView::xView(ViewRequest request, std::unique_ptr<ViewedFile> file)
    : Dialog(
          WindowId::xView, [this] { return Caption(); }, ViewerPlace),
      m_request(std::move(request)), m_file(std::move(file))
{
    SetLayout(Column{ButtonRow(), Grow(m_edit), FindPanel(), ReplacePanel()}, 6);
    Sizable(760, 540);
    AddKeys();

    // A log too long for one block starts at its other end. This has to come before ShowText(),
    // which shows the block chosen here.
    if (m_file && m_request.Mode != ViewMode::Plain && !m_file->Fits())
        m_file->JumpToOtherEnd();
    ShowText();
    // Nothing can be typed into a locked box, so for these files only ReplaceAll(), through
    // m_bytesChanged, can give QueryUnload() something to save.
    if (Bytes() || IsSample() || (m_file && m_file->BigFile()))
        m_edit->Lock();
    if (SetsUpDefinition())
        m_edit->Ruler().setToolTip(Str::SetupMenuTip);

    const auto followCaret = [this] { setWindowTitle(Caption()); };
    connect(m_edit, &ViewEdit::cursorPositionChanged, this, followCaret);
    connect(m_edit, &ViewEdit::selectionChanged, this, followCaret);
    m_edit->setFocus();
    ShowIdle();
}

Item xView::ButtonRow()
{
    auto& PrntOK = Button("PrntOK", Str::Print, [this] {
                       Print(false);
                   }).OnRightClick([this] {
                         Print(true);
                     }).Tip(Str::PrintViewTip);
    auto& PopMenu = Button("PopMenu", Str::SetupMenuTip, [this] { DropSetupMenu(); }).VisibleIf([this] {
        return SetsUpDefinition();
    });
    // The local reference hides the method of the same name, so the call needs "this->".
    auto& EraseLog = Button("EraseLog", Str::Clear, [this] { this->EraseLog(); }).EnabledIf([this] {
        return m_request.Mode != ViewMode::Plain;
    });
    auto& SendOK = Button("SendOK", Str::EmailLog, [this] {
                       SendSupportMail(Str::ErrorLogSubject, ErrorLogSummary(m_edit->Text()));
                   }).EnabledIf([this] { return m_request.Mode == ViewMode::ErrorLog; });
    auto& SaveOK = Button("SaveOK", Str::Save, [this] { SaveClipboard(); }).EnabledIf([this] { return !m_file; });

    // Bytes() is null when there is no file, so m_file is followed only when it is set.
    auto& FlipOK = Button("FlipOK", "&R", [this] { Toggle(BottomPanel::Replace, Indexed("Replace", 0)); })
                       .Tip(Str::ReplaceAllTip)
                       .VisibleIf([this] { return Bytes() && !m_file->BigFile(); });
    auto& FindOK = Button("FindOK", "&S", [this] { Toggle(BottomPanel::Find, "FindWhat"); }).Tip(Str::FindTip);
    auto& MoreOK =
        Button("MoreOK", "&V", [this] { Turn(&ViewedFile::JumpToOtherEnd); }).Tip(Str::OtherEndTip).VisibleIf([this] {
            return m_file && !m_file->Fits();
        });
    return Tight(Row{CloseButton(), PrntOK, BinaryViewChoice(), PopMenu, EraseLog, SendOK, SaveOK, Stretch{}, FlipOK,
                     FindOK, MoreOK},
                 3);
}

Item xView::BinaryViewChoice()
{
    // The fallback to Hex keeps the getters valid for text and the clipboard, where the panel is
    // hidden. The setters have no such fallback: SetByteView() needs Bytes().
    const auto view = [this] { return Bytes() ? Bytes()->View() : ByteView::Hex; };
    const Bound<int> chosen([view] { return int(view()); },
                            [this](int choice) { SetByteView(ByteView(choice), OpenOptions.WrapWidth); });
    // Typing a width also selects the wrapped view, while choosing a view keeps the width.
    const Bound<double> width([] { return OpenOptions.WrapWidth; },
                              [this](double typed) { SetByteView(ByteView::Wrapped, int(typed)); });
    auto& optView = Options("optView", {Str::HexView, Str::LineWrap}, chosen).Across();
    auto& LineWrap = Number("LineWrap", width).Range(NarrowestWrap, WidestWrap).Width(4).VisibleIf([view] {
        return view() == ByteView::Wrapped;
    });
    return Panel("Frame2", Row{optView, LineWrap}).VisibleIf([this] { return Bytes() != nullptr; });
}

Item xView::FindPanel()
{
    auto& FindWhat = TextBox("FindWhat", m_findWhat).OnEnter([this] { FindFromStart(); });
    auto& CaseOK = Check("CaseOK", Str::CaseSensitive, m_caseSensitive);
    // The search goes on from the end of the selection, so it passes over the hit that is selected
    // now. Enter in the field starts from the beginning instead.
    auto& FindNext =
        IconButton("FindNext", "find", [this] { FindText(m_edit->textCursor().selectionEnd()); }).Tip(Str::FindTip);
    return Panel("Frame3", Row{CaseOK, Grow(FindWhat), FindNext}).VisibleIf([this] {
        return m_panel == BottomPanel::Find;
    });
}

Item xView::ReplacePanel()
{
    // Enter in the first field deliberately does nothing; replacing starts from the second field
    // or the button.
    auto& bytes = TextBox(Indexed("Replace", 0), m_replace[0]).OnEnter([] {});
    auto& replacement = TextBox(Indexed("Replace", 1), m_replace[1]).OnEnter([this] { ReplaceAll(); });
    for (TextField* field : {&bytes, &replacement})
        field->setValidator(new HexDigits(field));
    auto& RepOK = Button("RepOK", Str::OK, [this] { ReplaceAll(); }).VisibleIf([this] { return CanReplace(); });
    return Panel("Frame1", Row{Str::ReplaceBytes, Grow(bytes), Str::WithBytes, Grow(replacement), RepOK})
        .VisibleIf([this] { return m_panel == BottomPanel::Replace; });
}

void xView::AddKeys()
{
    Key("F3", [this] { FindText(m_edit->textCursor().selectionEnd()); });
    Key("Ctrl+PgUp", [this] { Turn(&ViewedFile::PageUp); });
    Key("Ctrl+PgDown", [this] { Turn(&ViewedFile::PageDown); });
    if (SetsUpDefinition()) {
        // The box and its ruler are separate widgets, so each needs the policy that makes Qt send
        // the signal in place of a menu of its own.
        for (QWidget* part : {static_cast<QWidget*>(m_edit), &m_edit->Ruler()}) {
            part->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(part, &QWidget::customContextMenuRequested, this, &xView::DropSetupMenu);
        }
    }
}

bool xView::IsSample() const
{
    // A request of either kind must come with a file, since m_file is followed here without a
    // check. Text without a line break does not count as a sample.
    const bool asked = m_request.Kind == ViewKind::AsciiSetup || m_request.Kind == ViewKind::LineListAid;
    return asked && !Bytes() && m_file->Text().contains('\n');
}

SampleMark xView::Mark() const
{
    SampleMark mark = m_edit->Mark();
    mark.Line += m_linesBefore;
    return mark;
}

QString xView::BaseCaption() const
{
    if (!m_file)
        return StripAmpersand(Str::BrowseClipboard);
    const QString title = m_request.Title.isEmpty() ? m_request.Path : m_request.Title;
    const QString caption = (title + ' ' + m_file->ExtentNote()).trimmed();
    return Bytes() || IsSample() ? caption : caption + SpInBrackets(FileSizeText(m_file->FileLength()));
}

QString xView::Caption() const
{
    if (IsSample())
        return BaseCaption() + CursorInfo(Mark());
    // For bytes, the values at the start of the selection take the place of the name; the usual
    // caption returns when there are none to tell.
    if (const QString values = Bytes() ? Bytes()->ByteInfo(m_edit->textCursor().selectionStart()) : "";
        !values.isEmpty())
        return values;
    return m_file ? (BaseCaption() + ' ' + m_file->PositionNote()).trimmed() : BaseCaption();
}

void xView::ShowText()
{
    // The cast holds because OpenFile() makes only ViewedBytes and ViewedText, and IsSample()
    // rules out the first. The count must be renewed with each block, or Mark() would name lines
    // of the block shown before.
    if (IsSample())
        m_linesBefore = static_cast<ViewedText&>(*m_file).LinesBefore();
    m_edit->setPlainText(m_file ? m_file->Text() : ShownClipboardText());
}

void xView::Turn(void (ViewedFile::*page)())
{
    if (!m_file || m_file->Fits())
        return;
    // Filling the box again loses the caret, the selection and the undo history, so it is done
    // only if the block has really moved, not at either end of the file.
    const qint64 before = m_file->BlockStart();
    std::invoke(page, *m_file);
    if (m_file->BlockStart() != before)
        ShowText();
}

void xView::SetByteView(ByteView view, int wrapWidth)
{
    // Kept in OpenOptions, the width also serves the next file that is opened.
    OpenOptions.WrapWidth = wrapWidth;
    Bytes()->SetView(view, wrapWidth);
    ShowText();
}

void xView::Toggle(BottomPanel panel, const QString& firstField)
{
    // Asking for the open panel closes it and returns the focus to the text. RefreshControls()
    // must come before setFocus(), as a field cannot take the focus while its panel is hidden.
    m_panel = m_panel == panel ? BottomPanel::None : panel;
    RefreshControls(this);
    (m_panel == panel ? findChild<QWidget*>(firstField) : m_edit)->setFocus(Qt::ShortcutFocusReason);
}

void xView::FindFromStart()
{
    // A block that starts beyond 0 is not the file's beginning, so the view is turned first;
    // offset 0 below counts within the box.
    if (m_file && m_file->BlockStart() > 0)
        Turn(&ViewedFile::JumpToOtherEnd);
    FindText(0);
}

void xView::FindText(qsizetype from)
{
    if (m_findWhat.isEmpty())
        return;
    const Qt::CaseSensitivity sensitivity = m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::optional<TextHit> hit;
    if (m_file) {
        ShowWorking(EscHint::Shown);
        const QString before = m_file->Text();
        // Find() gets the box's text, so typed changes are searched as well. It may move on to
        // another block, and the hit then counts within that one: the box must be filled again
        // before Select() uses the hit.
        hit = m_file->Find(m_findWhat, sensitivity, m_edit->Text(), from);
        if (m_file->Text() != before)
            ShowText();
        // Looking for "bc" in "abcabc" from 3 gives a hit at 4 of length 2. Once it is selected,
        // F3 goes on from 6.
        ShowIdle();
    } else if (const qsizetype at = m_edit->Text().indexOf(m_findWhat, from, sensitivity); at >= 0) {
        hit = TextHit{at, m_findWhat.size()};
    }

    if (hit) {
        m_edit->Select(*hit);
        m_edit->setFocus();
    } else {
        ShowStatus(Status::Logged, Str::EndOfFileSearch);
        findChild<QLineEdit*>("FindWhat")->selectAll();
    }
}

bool xView::CanReplace() const
{
    // Two digits make a byte, so "0D0A" passes and "0D0" does not. The replacement may be empty,
    // the bytes to find may not.
    return !m_replace[0].isEmpty() && m_replace[0].size() % 2 == 0 && m_replace[1].size() % 2 == 0;
}

void xView::ReplaceAll()
{
    if (!CanReplace())
        return;
    const auto bytesOf = [](const QString& digits) { return QByteArray::fromHex(digits.toLatin1()); };
    // Bytes() is not checked, because the button that opens this panel shows only for binary
    // files.
    if (Bytes()->ReplaceAll(bytesOf(m_replace[0]), bytesOf(m_replace[1])) > 0) {
        m_bytesChanged = true;
        ShowText();
    } else { // the bytes are nowhere in the file
        ShowStatus(Status::Logged, Str::EndOfFileSearch);
    }
}

void xView::DropSetupMenu()
{
    QWidget* button = findChild<QWidget*>("PopMenu");
    const auto fill = [this](Menu& menu) {
        // The mark is taken when the menu is filled, so it tells the caret's place at that moment.
        // at() throws if the request's definition is out of range.
        FillSetupMenu(menu, AsciiDefs.at(std::size_t(m_request.Definition)), Mark(), m_request.DefinitionChanged);
    };
    PopUpMenu(button, fill, button->mapToGlobal(button->rect().bottomLeft()));
}

void xView::Print(bool setUpFirst)
{
    // Ctrl is read before the printer dialog opens, since the user may have let go of it by the
    // time that closes.
    const ListingPages pages = CtrlDown() ? ListingPages::FirstOnly : ListingPages::All;
    if (!PrinterSetup(setUpFirst ? PrinterDialog::Shown : PrinterDialog::Skipped, Prefs.ReportOrientation))
        return;
    EndGraphPage();
    const QString selected = m_edit->SelectedText();
    // A short selection, such as a search hit, does not limit the listing. With a wrap width of
    // 80, 160 selected characters still print the whole text and 161 print only the selection.
    const bool selectionWanted = selected.size() > 2 * OpenOptions.WrapWidth;
    PrintListing(*CurrentPrinter(), BaseCaption(), selectionWanted ? selected : m_edit->Text(), pages);
}

void xView::SaveClipboard()
{
    const auto path = FileDialog({.Mode = FileDialogMode::Save,
                                  .Folder = WorkFolder,
                                  .FileName = PatternFileName().isEmpty() ? "" : CompanionName("txt"),
                                  .Extension = "*.*",
                                  .Filter = Str::CopyToClipboard});
    if (path)
        WriteOutput(*path, [&] { SaveLines(*path, {ClipboardText()}); });
}

void xView::EraseLog()
{
    // The viewer stays open if the user cancels or the file cannot be deleted.
    if (!AskOkCancel(Str::ClearTheFile) || !KillFile(m_request.Path))
        return;
    // With the mark cleared, QueryUnload() does not offer to save the text of a log that was just
    // deleted.
    m_edit->document()->setModified(false);
    reject();
}

bool xView::SaveEdited()
{
    // A title that differs from the path means the text goes by another name. The dialog then
    // starts in the work folder without a file name or extension, and does not suggest overwriting
    // the file at that path.
    const bool ownPlace = m_request.Title.isEmpty() || m_request.Title == m_request.Path;
    const QString extension = ownPlace ? FileExt(m_request.Path) : "";
    const auto path = FileDialog({.Mode = FileDialogMode::Save,
                                  .Folder = ownPlace ? FolderPart(m_request.Path) : WorkFolder,
                                  .FileName = ownPlace ? FilePart(m_request.Path) : "",
                                  .Extension = "*." + (extension.isEmpty() ? "*" : extension),
                                  .Filter = Str::OriginalData});
    if (!path)
        return false;
    // Both turning the text into bytes and writing them are covered, so either failure is reported
    // and counts as not saved.
    if (const auto error = ErrorOf([&] { SaveBytes(*path, m_file->BytesToSave(m_edit->Text())); })) {
        FileErrMsg(Str::UnableToSave, *error);
        return false;
    }
    WriteLog(ResTextSub(Str::AlterFileContent, *path));
    Notify(Changed::Files);
    return true;
}

void xView::Loaded()
{
    if (m_request.Mode != ViewMode::Plain)
        m_edit->moveCursor(QTextCursor::End);
}

bool xView::QueryUnload(bool)
{
    // The box's own mark knows only typed changes. Replaced bytes reach it through ShowText(),
    // which leaves the document unmodified, hence the separate flag.
    const bool changed = m_file && (m_bytesChanged || m_edit->document()->isModified());
    // The order matters: an unchanged file closes at once, a changed one is offered for saving,
    // and only if that is cancelled or fails does the question about discarding follow. Any answer
    // but Yes keeps the viewer open.
    return !changed || SaveEdited() ||
           AskYesNo(Str::DiscardChanges, Msg::YesNo | Msg::Question | Msg::SecondIsDefault) == Answer::Yes;
}

} // namespace kelo
