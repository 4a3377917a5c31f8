// The window in which the user describes the d-I lists of another program, and overlays them.

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/openoptions.h"
#include "engine/refdb/import/listimport.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/presets.h"
#include "gui/kit/controls.h"
#include "gui/kit/presets.h"
#include "gui/kit/windows/window.h"
#include "gui/refdb/editors/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr int ImportPlace = 55;
// Also the upper limit of the field widths.
constexpr int LongestKey = 64;

/// The description in use. It is read when first wanted, and outlives the window.
/// A description file that is there and cannot be read, as one damaged or of another program, says so: the window
/// would otherwise show it as the one in use.
bool TellUnreadable(const QString& path)
{
    // A missing or empty file and a readable one both give false. True means that the file has
    // content but no valid description, and that the status line has said so; Load relies on this
    // to avoid a second message.
    if (SafeFileLen(path) <= 0 || ReadDescription(path))
        return false;
    ShowStatus(Status::Logged, ResTextSub(Str::DescriptionUnreadable, FilePart(path)));
    return true;
}

// Read from disk on the first call and kept until the program ends. The boxes are bound to fields
// of this one object, so a new description must be assigned into it. A file that cannot be read
// gives the default values.
DIListDesc& DIDesc()
{
    // The window that first takes it says of one that cannot be read.
    static DIListDesc description =
        ReadDescription(DataFileName(DefinitionFiles.LineList, "dff")).value_or(DIListDesc());
    return description;
}

/// The built-in description; the reserved bytes of a description file stay as they were read.
void ResetDescription()
{
    // The fields not named here take their defaults. The right side is built in full before the
    // assignment, so the old Reserved is still there to be copied.
    DIDesc() = {.Reserved = DIDesc().Reserved};
}

// Index 0 in the control's name marks the position and index 1 the width, so both boxes of a field
// can share one base name.
NumberField& PositionBox(const QString& name, ListFieldPlace& place)
{
    return Number(Indexed(name, 0), place.Position).Range(1, 132).Clamp().Width(3);
}

NumberField& WidthBox(const QString& name, ListFieldPlace& place)
{
    return Number(Indexed(name, 1), place.Width).Range(1, LongestKey).Clamp().Width(3);
}

Item KeywordGrid()
{
    // The boxes keep references to these fields after the function returns, which holds because
    // DIDesc returns a static object.
    DIListDesc& d = DIDesc();
    const auto key = [](const char* name, QString& text, int length = LongestKey) -> Item {
        return TextBox(name, text).MaxLength(length).Width(18);
    };
    // Only the title and size keys have a position and a width, as a value is read at that place;
    // the other three are plain texts. The end key may have 32 characters, half of LongestKey.
    return Grid{
        {{}, {}, Str::CharacterNumber, Str::FieldWidth},
        {Str::TitleKey, key("Title", d.Title), PositionBox("PIDNum", d.PIDNum), WidthBox("PIDNum", d.PIDNum)},
        {Str::SizeKey, key("ListSize", d.ListSize), PositionBox("ListNum", d.ListNum), WidthBox("ListNum", d.ListNum)},
        {Str::ListingKey, key("Listing", d.Listing)},
        {Str::HeaderKey, key("Header", d.Header)},
        {Str::EndKey, key("ListEnd", d.ListEnd, LongestKey / 2)},
    };
}

Item ColumnGrid()
{
    DIListDesc& d = DIDesc();
    // Asked anew at each use, so ticking CColumn at once disables the widths and turns the caption
    // from character number to column number.
    const auto byCharacters = [] { return !DIDesc().CColumn; };
    const auto fieldRow = [&](Item choice, const char* name, ListFieldPlace& place) {
        return std::vector<Item>{choice, PositionBox(name, place), WidthBox(name, place).EnabledIf(byCharacters)};
    };
    return Grid{
        {Row{Check("CColumn", Str::CountColumns, d.CColumn), Check("MoreOK", Str::MultipleSets, d.MoreOK), Stretch{}},
         Label("PositionLabel", [=] { return QString(byCharacters() ? Str::CharacterNumber : Str::ColumnNumber); }),
         Label("WidthLabel", Str::FieldWidth).EnabledIf(byCharacters)},
        fieldRow(Row{Options("Dsp2TH", {Str::DSpacing, Str::TwoTheta}, d.Dsp2TH).Across(), Stretch{}}, "Angles",
                 d.Angles),
        fieldRow(Row{Check("INTOK", Str::IntensityColumn, d.INTOK), Str::LeastIntensity,
                     Number("Cutoff", d.Cutoff).Range(0, 10).Clamp().Decimals(2).Width(4), Stretch{}},
                 "Intensity", d.Intensity),
        fieldRow(Check("HKLOK", Str::IndexColumns, d.HKLOK), "Indices", d.Indices),
    };
}

// Edits the shared description from DIDesc directly, so a change counts for the next import
// without being saved. Load and Save exchange it with a file, and both call Remember, so that the
// next window starts from that file.
class xDIList : public Dialog {
public:
    xDIList();

private:
    Item DescriptionRow();
    Item ButtonRow();

    bool Load(const QString& path);
    bool Save(const QString& path);
    void Remember(const QString& path);
    void TakeTypedMask();
    bool BrowseListFile();
    void ViewListFile() const;
    void ImportAgain();

    QString m_listFile;
    std::optional<QString> m_typedMask; ///< Until its box is left.
    // The file that ImportAgain writes to: the default name until a description is loaded or
    // saved.
    QString m_descriptionFile = DefFileName("dff");
    // Set once the description has been written in this window, by Save or by ImportAgain; loading
    // one leaves it as it is.
    bool m_saved = false;
};

/// Whether the description last loaded or saved is still there, as it was written.
bool LastDescriptionExists()
{
    // Being listed is not enough, as a damaged file is listed too; the last test therefore reads
    // it. The names are compared without regard to case.
    return !DefinitionFiles.LineList.isEmpty() &&
           PresetNames("dff").contains(BaseName(DefinitionFiles.LineList), Qt::CaseInsensitive) &&
           ReadDescription(DataFileName(DefinitionFiles.LineList, "dff"));
}

xDIList::xDIList() : Dialog(WindowId::xDIList, Str::ImportTitle, ImportPlace)
{
    // Without a saved description the window starts from the defaults; with one, from the last one in use.
    if (PresetNames("dff").isEmpty())
        ResetDescription();
    else if (LastDescriptionExists())
        m_descriptionFile = DataFileName(DefinitionFiles.LineList, "dff");
    else if (!DefinitionFiles.LineList.isEmpty())
        TellUnreadable(DataFileName(DefinitionFiles.LineList, "dff"));
    // Comes after the description is settled, since the boxes are built on its fields.
    SetLayout(Column{DescriptionRow(), KeywordGrid(), Rule(), ColumnGrid(), ButtonRow()});
}

Item xDIList::DescriptionRow()
{
    const PresetKind descriptions{.Extension = "dff",
                                  .FirstEntry = Str::CurrentSettings,
                                  .Read = std::bind_front(&xDIList::Load, this),
                                  .Write = std::bind_front(&xDIList::Save, this),
                                  .Chosen = LastDescriptionExists() ? DefinitionFiles.LineList : QString()};
    // While the user types, the box shows m_typedMask, so a half-typed mask never reaches the
    // description; at other times it shows the stored one.
    auto& mask = TextBox("FileExt", {[this] { return m_typedMask.value_or(DIDesc().FileExt); },
                                     [this](const QString& text) { m_typedMask = text; }});
    connect(&mask, &QLineEdit::editingFinished, this, [this] { Handler([this] { TakeTypedMask(); }).Run(); });
    return Row{Grow(Presets("fList", descriptions, "SaveOK", "KillOK")),
               Button("ResetOK", Str::Reset, ResetDescription), Str::FileTypeTip, mask.MaxLength(5).Width(6)};
}

Item xDIList::ButtonRow()
{
    // Both this button and Add ask for a file first and do nothing if the dialog is cancelled.
    const auto view = [this] {
        if (BrowseListFile())
            ViewListFile();
    };
    const auto add = [this] {
        if (BrowseListFile())
            ImportDIList(m_listFile, DIDesc());
    };
    // The name is cut to the width of about 24 average characters. Its ampersands are doubled,
    // because a button would take a single one as a shortcut mark: "R&D.txt" would lose the sign
    // and underline the D.
    const auto fileCaption = [this] {
        constexpr int Characters = 24;
        const QString name = fontMetrics().elidedText(FilePart(m_listFile), Qt::ElideRight,
                                                      Characters * fontMetrics().averageCharWidth());
        return name.isEmpty() ? QString() : InBrackets(name).replace('&', "&&");
    };
    return Row{HelpButton(),
               Grow(Button("ViewOne", fileCaption, [this] { ImportAgain(); })
                        .OnRightClick([this] {
                            if (FileExists(m_listFile))
                                ViewListFile();
                        })
                        .Tip(Str::ReuseFileTip)
                        .EnabledIf([this] { return !m_listFile.isEmpty(); })),
               Button("ViewOK", Str::Browse, view), Button("ViewAdd", Str::Add, add), CloseButton()};
}

bool xDIList::Load(const QString& path)
{
    // Read into a local first, so a file that fails leaves the description in use untouched.
    const std::optional<DIListDesc> description = ReadDescription(path);
    if (!description) {
        // A file with unreadable content has already been reported in the status line; the message
        // box is for one that is missing or empty.
        if (!TellUnreadable(path))
            ShowMsg(Str::FilterFileMissing, Msg::Information);
        return false;
    }
    DIDesc() = *description;
    Remember(path);
    return true;
}

bool xDIList::Save(const QString& path)
{
    if (!WriteDescription(path, DIDesc()))
        return false;
    m_saved = true;
    Remember(path);
    return true;
}

void xDIList::Remember(const QString& path)
{
    // The window keeps the full path, but the settings get only the file name, from which
    // DataFileName forms the path again.
    m_descriptionFile = path;
    DefinitionFiles.LineList = FilePart(path);
}

void xDIList::TakeTypedMask()
{
    // Qt can send editingFinished twice, on Enter and again when the box loses the focus. The
    // exchange below empties m_typedMask before the mask is judged, so the second call ends here
    // and no message appears twice. After a refused mask the box shows the stored one again.
    if (!m_typedMask)
        return;
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): tested just above
    if (const auto mask = ListFileMask(*std::exchange(m_typedMask, std::nullopt)))
        DIDesc().FileExt = *mask;
    else
        ShowMsg(Str::FileTypeRequired, Msg::Information);
}

bool xDIList::BrowseListFile()
{
    // Opens in the folder of the last file chosen, or in AllUsersDir if none is stored.
    const auto path =
        FileDialog({.Folder = RegRead("Data", "DIFile", AllUsersDir),
                    .Title = Str::SelectFileToRead,
                    .Filters = {MakeFilter(Str::AllFiles, "*.*"), MakeFilter(Str::KindDList, DIDesc().FileExt)},
                    .FilterIndex = 1});
    if (!path)
        return false;
    m_listFile = *path;
    RegWrite("Data", "DIFile", FolderPart(*path));
    // The stored mask follows the extension of the chosen file, so the dialog offers that type
    // next time. If ListFileMask rejects the extension, the old mask stays.
    DIDesc().FileExt = ListFileMask('.' + FileExt(*path)).value_or(DIDesc().FileExt);
    return true;
}

void xDIList::ViewListFile() const
{
    ViewFileAt({.Path = m_listFile, .Kind = IsBinaryFile(m_listFile) ? ViewKind::Binary : ViewKind::LineListAid});
}

/// A description that has proved itself is kept. A file that has gone since it was chosen is passed over.
void xDIList::ImportAgain()
{
    // The tests run in this order, so a vanished file is not imported and a failed import writes
    // nothing. If the write itself fails, m_saved stays false and the next successful import tries
    // again; after one success no more writes follow.
    if (FileExists(m_listFile) && ImportDIList(m_listFile, DIDesc()) && !m_saved)
        m_saved = WriteDescription(m_descriptionFile, DIDesc());
}

// Runs at program start and makes the window available under its WindowId.
const Registration registration{[] { RegisterWindow<xDIList>(WindowId::xDIList); }};

} // namespace
} // namespace kelo
