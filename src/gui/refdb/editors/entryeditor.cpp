// The window in which the user describes a phase for a user file, or changes one that is in it.

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/changes.h"
#include "engine/core/registration.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/editors/entrycell.h"
#include "engine/refdb/editors/entrychecks.h"
#include "engine/refdb/userfiles/userentries.h"
#include "gui/core/notekeys.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/refdb/editors/listeditor.h"
#include "gui/refdb/editors/strings.h"
#include "platform/numberparse.h"

namespace kelo {
namespace {

constexpr int EntryPlace = 28;
constexpr int LongestName = 64;
constexpr int LongestNote = 1024;

// The names follow the values of DataSource from 0 to Unknown, so a position in the list is also
// the value that the drop-down list stores.
QStringList SourceNames()
{
    QStringList names;
    for (int source = 0; source <= int(DataSource::Unknown); ++source)
        names << SourceName({.Source = DataSource(source)});
    return names;
}

// Keeps the order of UserFileTargets, because TargetRow turns a picked position into a database
// through that same list.
QStringList TargetNames()
{
    QStringList names;
    for (const int db : UserFileTargets())
        names << DBDescription(RefDB[db].Count > 0 ? DbDetail::Dated : DbDetail::Plain, db);
    return names;
}

// Edits its own copy of the entry. The boxes write into m_entry as the user works, and nothing
// reaches the user file until the OK button runs WriteEntry, which checks a further copy and hands
// that to m_write.
class xFile : public Dialog {
public:
    xFile(const ReferencePattern& entry, EntryWriter write);

private:
    Item TargetRow();
    Item PhaseForm();
    Item CrystalGrid();
    Item NoteBox();
    Item ButtonRow();
    NumberField& EdgeBox(int axis);
    NumberField& AngleBox(int axis);

    void ChooseTarget(int db);
    std::optional<ReferencePattern> ValidateEntry() const;
    bool WriteEntry() const;

    ReferencePattern m_entry;
    const EntryWriter m_write;
    // An entry that already has a number is being changed, and its user file can then no longer be
    // chosen. The members from here on are initialised from m_entry, so they must stay below it.
    const bool m_updating = m_entry.Id.Number != 0;
    /// The user has just left the list editor for this window.
    const bool m_fromListEditor = FormOpen(WindowId::xEdit);
    EntryCell m_cell{m_entry.Summary};
    QString m_number = FormatPDFNum(m_entry.Id);
};

xFile::xFile(const ReferencePattern& entry, EntryWriter write)
    : Dialog(WindowId::xFile, Str::EntryTitle, EntryPlace), m_entry(entry), m_write(std::move(write))
{
    // A value beyond Unknown has no name in SourceNames, so it falls back to Unknown, the last one
    // listed.
    m_entry.Summary.Source = std::min(m_entry.Summary.Source, DataSource::Unknown);
    // Only a new entry gets a proposed number; one that is being changed keeps its own in
    // m_number.
    if (!m_updating)
        ChooseTarget(CurrentUserDB);
    SetLayout(Column{PhaseForm(), Rule(), CrystalGrid(), Grow(NoteBox()), ButtonRow()});
    Sizable(560, 400);
}

Item xFile::TargetRow()
{
    // The number typed stays unless the manager has changed the user files or chosen another one.
    const auto browse = [this] {
        const int target = CurrentUserDB;
        bool changed = false;
        // Hears only of changes made during this call. It is declared after the flag it writes to,
        // so it ends before the flag does.
        const Subscription watch(Changed::Databases, [&changed] { changed = true; });
        ShowWindow(WindowId::xData);
        if (changed || CurrentUserDB != target)
            ChooseTarget(CurrentUserDB);
    };
    // Translates between a position in the list and a database number in both directions.
    const Bound<int> target([] { return UserFileChoice(CurrentUserDB); },
                            [this](int choice) { ChooseTarget(UserFileTargets().at(choice)); });
    return Row{
        Grow(Choice("uList", TargetNames, target).Tip(Str::UserfileTip).EnabledIf([this] { return !m_updating; })),
        Button("ViewOK", Str::Browse, browse).EnabledIf([this] {
            return !m_updating && RefDB[CurrentUserDB].Count > 0;
        }),
        Str::NumberLabel,
        TextBox("UserPN", m_number).MaxLength(7).Width(8).EnabledIf([this] { return InUserSets(m_entry.Id.Set); }),
    };
}

Item xFile::PhaseForm()
{
    CardSummary& summary = m_entry.Summary;
    // The limits on name and formula grow with the text already there: an entry that comes with a
    // name of 80 characters keeps all 80, while a shorter one may be typed up to 64.
    return Form{
        {Str::UserfileLabel, TargetRow()},
        {Str::PhaseId,
         TextBox("UserPID", m_entry.Name).MaxLength(std::max(LongestName, CountOf(m_entry.Name))).Tip(Str::PhaseIdTip)},
        {Str::ChemicalFormula,
         Row{Grow(TextBox("UserCHM", m_entry.Formula).MaxLength(std::max(LongestName, CountOf(m_entry.Formula)))),
             QString("Z ="), Number("UserZZ", summary.Z).Range(0, 999999).Clamp().Decimals(2).Tip(Str::ZTip)}},
        {Str::DataSourceCaption,
         Row{Grow(Choice("dList", SourceNames(), summary.Source)), Str::EntryRirLabel,
             Number("UserRR", summary.RIR).Range(0, 1000).StoreOnLeaving().Decimals(2), Str::DensityLabel,
             Number("UserDx", summary.Density).Range(0, 100).StoreOnLeaving().Decimals(4)}},
    };
}

Item xFile::CrystalGrid()
{
    const Bound<int> system([this] { return m_cell.SystemChoice(); },
                            [this](int choice) { m_cell.ChooseSystem(choice); });
    const Bound<int> centring([this] { return m_cell.CentringChoice(); },
                              [this](int choice) { m_cell.ChooseCentring(choice); });
    const Bound<int> group([this] { return m_cell.SpaceGroupChoice(); },
                           [this](int choice) { m_cell.ChooseSpaceGroup(choice); });
    // The centrings and space groups are handed over as functions, since the choices on offer
    // depend on what m_cell holds at the time; the crystal systems are a fixed list.
    return Grid{
        {Row{Choice("cList", FillSystemList(true), system).Tip(Str::CrystalSystemTip),
             Choice(
                 "qList", [this] { return m_cell.Centrings(); }, centring)
                 .Tip(Str::ByCellType)},
         QString("abc="), EdgeBox(0), EdgeBox(1), EdgeBox(2)},
        {Choice(
             "sList", [this] { return m_cell.SpaceGroups(); }, group)
             .Width(24)
             .Tip(Str::SpaceGroup),
         QString("αβγ="), AngleBox(0), AngleBox(1), AngleBox(2)},
    };
}

NumberField& xFile::EdgeBox(int axis)
{
    // The field is fetched from m_cell at each use and not kept, because its text and whether it
    // may be typed in can change with the crystal system.
    const auto field = [this, axis] { return m_cell.Fields().Edges[axis]; };
    const Bound<double> length([=] { return Val(field().Text); },
                               [this, axis](double typed) { m_cell.SetEdge(axis, typed); });
    return Number(Indexed("cABC", axis), length).StoreOnLeaving().Decimals(5).Width(8).EnabledIf([=] {
        return field().Enabled;
    });
}

NumberField& xFile::AngleBox(int axis)
{
    // Works as in EdgeBox, with four decimals instead of five.
    const auto field = [this, axis] { return m_cell.Fields().Angles[axis]; };
    const Bound<double> angle([=] { return Val(field().Text); },
                              [this, axis](double typed) { m_cell.SetAngle(axis, typed); });
    return Number(Indexed("Cabg", axis), angle).StoreOnLeaving().Decimals(4).Width(8).EnabledIf([=] {
        return field().Enabled;
    });
}

Item xFile::NoteBox()
{
    // Text beyond 1024 characters is cut off on its way into m_entry; the spaces around it are
    // removed only in ValidateEntry.
    MemoField& note = Memo("UserNote", {[this] { return m_entry.Note; },
                                        [this](const QString& text) { m_entry.Note = text.left(LongestNote); }});
    AddNoteKeys(note);
    return note.Tip(Str::NoteTip);
}

Item xFile::ButtonRow()
{
    // The button for the line list is off when the user has come from that editor, so the two
    // windows cannot open each other in turn. An entry without lines cannot be added or updated.
    return Row{
        HelpButton(),
        Button("ListOK", Str::EditLineList, [this] { EditEntryLines(m_entry); }).EnabledIf([this] {
            return !m_fromListEditor;
        }),
        Stretch{},
        OkButton(
            "UserOK",
            [this] {
                // After a refusal the focus moves to the name box only if the name is blank; for
                // any other cause it stays where it is.
                if (WriteEntry())
                    return true;
                // The typing that mends a missing name goes where the name is typed.
                if (m_entry.Name.trimmed().isEmpty())
                    findChild<QWidget*>("UserPID")->setFocus();
                return false;
            },
            m_updating ? Str::Update : Str::Add)
            .EnabledIf([this] { return !m_entry.Lines.empty(); }),
        CancelButton("QuitOK"),
    };
}

void xFile::ChooseTarget(int db)
{
    // A number that is missing from RefDB or belongs to no local file becomes 0. The next free
    // number of the resulting file then replaces whatever stood in the number box.
    CurrentUserDB = RefDB.Has(db) && IsLocalPDF(db) ? db : 0;
    m_number = FormatPDFNum(NextFreeId(CurrentUserDB));
}

/// The entry as it is to be written.
std::optional<ReferencePattern> xFile::ValidateEntry() const
{
    // Each check can end the work with an empty result. The changes are made to a copy, so after a
    // refusal the boxes still show what the user typed.
    if (!IsCompleteEntry(m_entry))
        return {};
    ReferencePattern entry = m_entry;
    // The typed number counts only for an entry of the user sets; any other entry keeps its Id,
    // and its number box is disabled.
    if (InUserSets(entry.Id.Set)) {
        const std::optional<CardId> id = ValidateEntryNumber(CurrentUserDB, m_number, entry.Id);
        if (!id)
            return {};
        entry.Id = *id;
    }
    entry.Name = entry.Name.trimmed();
    entry.Formula = PlainText(entry.Formula);
    entry.Note = entry.Note.trimmed();
    return entry;
}

bool xFile::WriteEntry() const
{
    const std::optional<ReferencePattern> entry = ValidateEntry();
    // m_write runs only for an entry that passed the checks, and its own result tells whether the
    // entry was written.
    return entry && m_write(*entry);
}

const Registration registration{[] {
    // The window exists only for the length of Open, and the result of Open goes back to whoever
    // gave the command.
    Command::EditUserEntry.Handle(
        [](const ReferencePattern& entry, const EntryWriter& write) { return xFile(entry, write).Open(); });
}};

} // namespace
} // namespace kelo
