/*
 * Tests the space group picker, the dialog for a new group that opens from it, and the structure
 * types stored beside the groups. A test sets CurrentStructure, queues its user actions with
 * InNextDialog, and then calls Command::PickSpaceGroup, which returns after the dialog has closed.
 * User groups are appended behind the shipped entries of SpaceGroupTable and are known by their
 * place, so a deletion moves the later ones; several tests turn on that. The table, the user's
 * files and CurrentStructure are shared, and the tests that add groups or types remove them or
 * count relative to the length found at the start.
 */
#include "engine/core/commands/spacegroups.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/model/structure.h"
#include "engine/structuredb/gcsdfiles.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/spacegrouppicker.h"
#include "engine/structuredb/structuretypes.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/support/teststructures.h"
#include "platform/files.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"

#include <QHeaderView>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// The two loaders report in opposite senses: LoadSGTables gives false on success and LoadAtomData
// gives true. A failed assertion here stops the test body from running.
class SpaceGroupWindows : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
    }
    void TearDown() override { DiscardWindows(); }
};

/// The list's row, from 1, of a table entry in a system.
int RowOf(CrystalSystem system, int entry)
{
    // RowOfEntry counts from 0 and the test driver's rows from 1, so the entry found at index 0 is
    // clicked as row 1.
    return RowOfEntry(SpaceGroupRows(system, entry), entry) + 1;
}

TEST_F(SpaceGroupWindows, APickedGroupOfAnotherSystemSetsItsCell)
{
    CurrentStructure = RockSalt();
    const int entry = EntryNamed("P63/mmc (194)");
    // The actions must be queued before PickSpaceGroup is called: that call blocks while the
    // dialog is open, so nothing after it could click in the dialog.
    InNextDialog([entry] {
        EXPECT_EQ(TextOf("cList"), SystemRangeText(CrystalSystem::Cubic)) << "the structure's own system first";
        Pick("cList", SystemRangeText(CrystalSystem::Hexagonal));
        // The list of groups depends on the system chosen, so the change has to arrive before a
        // row is looked up by position.
        Settle();
        ClickRow("sList", RowOf(CrystalSystem::Hexagonal, entry));
        Shoot("xSGroup");
        Click("PickOK");
    });
    EXPECT_EQ(Command::PickSpaceGroup(), SpaceGroupPick::SpaceGroup);
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, entry);
    EXPECT_EQ(CurrentStructure.Cell.CrystalSystem, CrystalSystem::Hexagonal);
    // Rock salt is cubic with angles of 90, so a gamma of 120 shows that the pick reshaped the
    // cell as well as storing the entry.
    EXPECT_EQ(CurrentStructure.Cell.Angles[2], 120);

    InNextDialog([] {
        // The symbol search starts at a click on the header.
        Q_EMIT Find<TableView>("sList").horizontalHeader()->sectionClicked(0);
        Settle();
        Type("txtSG", "p6");
        Settle();
        // The typed "p6" is lower case and the row found starts with "P6", so the search ignores
        // case.
        EXPECT_TRUE(
            Find<TableView>("sList").Shown().Row(Find<TableView>("sList").SelectedRow()).Cells[0].startsWith("P6"));
        Click("QuitOK");
    });
    // Leaving by QuitOK discards the row that the search selected: the result is None and the
    // entry from the first pick stands.
    EXPECT_EQ(Command::PickSpaceGroup(), SpaceGroupPick::None);
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, entry);
}

TEST_F(SpaceGroupWindows, ANewGroupIsAddedFromATemplateAndCanBeRemoved)
{
    CurrentStructure = RockSalt();
    // Table entries count from 1, so the shipped count is also the last shipped entry and the
    // first user group lands at shipped + 1.
    const int shipped = SpaceGroupCount();
    const int model = EntryNamed("Cmcm (63)");
    InNextDialog([model] {
        Pick("cList", SystemRangeText(CrystalSystem::Orthorhombic));
        Settle();
        ClickRow("sList", RowOf(CrystalSystem::Orthorhombic, model));
        // The inner actions are for the second dialog. They are queued inside the first one's
        // actions, before the AddSG click that opens it, and they have finished when that click
        // returns.
        InNextDialog([] {
            EXPECT_EQ(TextOf("txtNam"), "Cmcm");
            EXPECT_EQ(TextOf("txtNum"), "63");
            // The two boxes that the template leaves empty say what they take.
            EXPECT_EQ(Find<QLineEdit>("txtTag").placeholderText(), "Optional Label/Tag");
            EXPECT_EQ(Find<QLineEdit>("txtSym").placeholderText(), "Symmetry Operators");
            EXPECT_EQ(TextOf("sList"), "C-centered (h+k=2n)");
            // Four rows stand for the sixteen general positions of Cmcm: the inversion doubles
            // them to eight and the C centering doubles those again.
            EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), 4);
            EXPECT_EQ(Find<TableView>("pList").Shown().Rows[1].Cells, (QStringList{"-x", "-y", "z+1/2", "(02)"}));

            // Two components where three are needed: the entry is refused and the dialog stays
            // open for the next try.
            Type("txtSym", "-x, y+1/2");
            Press("txtSym", "Return");
            EXPECT_EQ(User().LastStatus(), "Please separate XYZ by commas!");
            // The blanks must be dropped before the comparison, for then this is x,-y,-z, which
            // Cmcm already has.
            Type("txtSym", " x , -y , -z ");
            Press("txtSym", "Return");
            EXPECT_EQ(User().LastStatus(), "Symmetry Operator Already Exists!");
            // Space group numbers end at 230, so 231 is the first one too high. A refused AddOne
            // leaves the dialog open, which lets the next lines correct one field at a time.
            Type("txtNum", "231");
            Click("AddOne");
            EXPECT_EQ(User().LastStatus(), "Invalid Space Group Number!");
            Type("txtNum", "63");
            Type("txtNam", "X2");
            Click("AddOne");
            EXPECT_EQ(User().LastStatus(), "Invalid Space Group Symbol!");
            // The symbol is typed in lower case and is expected in the list as "Cmcm", so its case
            // is put right when the group is added.
            Type("txtNam", "cmcm");
            Type("txtTag", "mine");
            Shoot("xNewSG");
            Click("AddOne");
        });
        Click("AddSG");
        Settle();
        TableView& list = Find<TableView>("sList");
        // The new group is already selected when the inner dialog closes, so PickOK takes it
        // without a click on its row. The star on its number sets it apart from the shipped entry
        // 63.
        EXPECT_EQ(list.Shown().Row(list.SelectedRow()).Cells, (QStringList{"Cmcm", "63*", "mine"}));
        Click("PickOK");
    });
    EXPECT_EQ(Command::PickSpaceGroup(), SpaceGroupPick::SpaceGroup);
    ASSERT_EQ(SpaceGroupCount(), shipped + 1);
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, shipped + 1);
    EXPECT_EQ(SpaceGroupTable[shipped + 1].GeneralMultiplicity, 16);

    // After a restart the group is still there.
    SpaceGroupTable.Clear();
    // The table was emptied first, so a group found after this read comes from what was stored and
    // not from memory. It has to return to the same place, shipped + 1, with its model's
    // operators.
    ReadSGTable();
    ASSERT_EQ(SpaceGroupCount(), shipped + 1);
    EXPECT_EQ(SpaceGroupTable[shipped + 1].GeneralMultiplicity, 16);
    EXPECT_EQ(ReadSymOps(shipped + 1), ReadSymOps(model));

    // A built-in group cannot be removed; the user's own goes when the user agrees.
    InNextDialog([model, shipped] {
        ClickRow("sList", RowOf(CrystalSystem::Orthorhombic, model));
        // The beeps are compared with the count just before the key press, so sounds made earlier
        // in the test do not matter.
        const int beeps = User().Beeps;
        Press("sList", "Del");
        EXPECT_EQ(User().Beeps, beeps + 1);
        ClickRow("sList", RowOf(CrystalSystem::Orthorhombic, shipped + 1));
        // The answer is scripted after the refused deletion and directly before the one that asks,
        // so it goes to the right question.
        User().Answers = {Answer::Ok};
        Press("sList", "Del");
        Settle();
        Click("QuitOK");
    });
    Command::PickSpaceGroup();
    EXPECT_EQ(SpaceGroupCount(), shipped);
    // This was the sole user group, and with it goes the file that held it.
    EXPECT_FALSE(FileExists(UserSGFile("xyz")));
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, 0) << "the structure's group is gone";
}

TEST_F(SpaceGroupWindows, EscapeLeavesEitherWindowWithoutAChange)
{
    CurrentStructure = RockSalt();
    const int group = CurrentStructure.Cell.SpaceGroup;
    const int shipped = SpaceGroupCount();
    // Both dialogs are left by Escape with something pending: a typed symbol in the inner one, and
    // another system and row in the outer one. Neither may reach the table or the structure.
    InNextDialog([] {
        Pick("cList", SystemRangeText(CrystalSystem::Hexagonal));
        Settle();
        ClickRow("sList", 2);
        InNextDialog([] {
            Type("txtNam", "P61");
            Press("txtNum", "Escape");
        });
        Click("AddSG");
        Settle();
        Press("sList", "Escape");
    });
    EXPECT_EQ(Command::PickSpaceGroup(), SpaceGroupPick::None);
    EXPECT_EQ(SpaceGroupCount(), shipped) << "no group added";
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, group);
    EXPECT_EQ(CurrentStructure.Cell.CrystalSystem, CrystalSystem::Cubic);
}

TEST_F(SpaceGroupWindows, AStructureKeepsItsUserGroupWhenAnEarlierOneIsRemoved)
{
    const int shipped = SpaceGroupCount();
    // Appending in this order puts Pnma at shipped + 1 and Cmcm at shipped + 2. The order matters,
    // because the test removes the earlier one.
    for (const char* name : {"Pnma (62)", "Cmcm (63)"})
        AppendUserSpaceGroup(SpaceGroupTable[EntryNamed(name)], ReadSymOps(EntryNamed(name)));
    CurrentStructure = RockSalt();
    ChooseSpaceGroup(CurrentStructure, shipped + 2);
    InNextDialog([shipped] {
        // No system is picked first: the structure has just taken an orthorhombic group, and the
        // window opens on the structure's own system.
        ClickRow("sList", RowOf(CrystalSystem::Orthorhombic, shipped + 1));
        User().Answers = {Answer::Ok};
        Press("sList", "Del");
        Settle();
        Click("QuitOK");
    });
    Command::PickSpaceGroup();
    ASSERT_EQ(SpaceGroupCount(), shipped + 1);
    // Cmcm has moved down one place, from shipped + 2 to shipped + 1, and the open structure's
    // number has to follow. The symbol is checked as well, since the number alone could name the
    // wrong group.
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, shipped + 1);
    EXPECT_EQ(SpaceGroupTable[CurrentStructure.Cell.SpaceGroup].Symbol, "Cmcm");
}

TEST_F(SpaceGroupWindows, AUserGroupThatStoredStructuresNameByItsPlaceStays)
{
    // Stored structures keep their group as its place in the table, which deleting a group gives its successor.
    const int shipped = SpaceGroupCount();
    for (const char* name : {"Pnma (62)", "Cmcm (63)"})
        AppendUserSpaceGroup(SpaceGroupTable[EntryNamed(name)], ReadSymOps(EntryNamed(name)));
    // Tries to delete one user group through the picker. The current structure is set to rock salt
    // each time, so that it does not itself use a user group; the window then opens on the cubic
    // system, and the orthorhombic one has to be picked.
    const auto pressDelete = [](int entry) {
        InNextDialog([entry] {
            Pick("cList", SystemRangeText(CrystalSystem::Orthorhombic));
            Settle();
            ClickRow("sList", RowOf(CrystalSystem::Orthorhombic, entry));
            User().Answers = {Answer::Ok};
            Press("sList", "Del");
            Settle();
            Click("QuitOK");
        });
        CurrentStructure = RockSalt();
        Command::PickSpaceGroup();
    };
    const QString refused = "Space Group Not Deleted: 1 Stored Structure(s) or Structure Type(s) Use It or a User "
                            "Group Added after It, and Would Take Another Group";

    // A structure of a database on the second user group: neither the first nor the second may go.
    const QString path = CsdFile("usergroups.csd");
    CreateGcsd(path, 1);
    Structure stored = RockSalt();
    ChooseSpaceGroup(stored, shipped + 2);
    ASSERT_EQ(AddCSDPhase(path, stored, {"on Cmcm", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    // The stored structure holds the number shipped + 2. Deleting that entry takes its group away,
    // and deleting shipped + 1 moves Cmcm down so that the stored number no longer names it. Both
    // must therefore be refused with the table at its full length.
    for (const int entry : {shipped + 1, shipped + 2}) {
        pressDelete(entry);
        EXPECT_EQ(User().LastMessage(), refused);
        EXPECT_EQ(SpaceGroupCount(), shipped + 2);
    }
    // With the database gone, the count of 1 in the next refusal comes from the structure type
    // alone.
    DeleteGcsd(path);

    // A structure type on the first user group keeps that one, and lets the later one go.
    Structure type = StructureTypeOf(RockSalt(), "On Pnma");
    ChooseSpaceGroup(type, shipped + 1);
    SaveStructureTypes(StructureTypeFile(true), {type});
    pressDelete(shipped + 1);
    EXPECT_EQ(User().LastMessage(), refused);
    EXPECT_EQ(SpaceGroupCount(), shipped + 2);
    // The type uses shipped + 1. Removing the entry behind it shifts nothing that the type names,
    // so this deletion goes through and the number read back below is unchanged.
    pressDelete(shipped + 2);
    EXPECT_EQ(SpaceGroupCount(), shipped + 1);
    EXPECT_EQ(ReadStructureTypes(StructureTypeFile(true)).front().Cell.SpaceGroup, shipped + 1);
    // Saving an empty list gives up the last use of the first user group, so it can be deleted and
    // the table returns to its shipped length.
    SaveStructureTypes(StructureTypeFile(true), {});
    pressDelete(shipped + 1);
    EXPECT_EQ(SpaceGroupCount(), shipped);
}

TEST_F(SpaceGroupWindows, ASystemOutsideTheNumberResetsTheNewGroup)
{
    CurrentStructure = RockSalt();
    InNextDialog([] {
        InNextDialog([] {
            // 200 is a cubic number, while the tetragonal groups run from 75 to 142. Choosing
            // Tetragonal therefore cannot keep it and starts again at the first of that system:
            // 75, P4, with a single operator row.
            Type("txtNum", "200");
            Pick("cList", "Tetragonal");
            Settle();
            EXPECT_EQ(TextOf("txtNum"), "75");
            EXPECT_EQ(TextOf("txtNam"), "P4");
            EXPECT_EQ(TextOf("gList"), "4/m");
            EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), 1);
            Pick("cList", "Monoclinic");
            Settle();
            Pick("gList", "2/m (b)");
            Settle();
            EXPECT_EQ(TextOf("txtTag"), "b-unique");
            // The dialog closes without AddOne, so nothing entered here may be stored; the missing
            // user file at the end confirms it.
            Click("QuitOK");
        });
        Click("AddSG");
        Click("QuitOK");
    });
    Command::PickSpaceGroup();
    EXPECT_FALSE(FileExists(UserSGFile("xyz")));
}

TEST_F(SpaceGroupWindows, AStructureTypeIsStoredAppliedAndRemoved)
{
    CurrentStructure = Corundum();
    CurrentStructure.Name = "Corundum";
    CurrentStructure.Formula = "Al2 O3";
    const int group = CurrentStructure.Cell.SpaceGroup;
    InNextDialog([] {
        EXPECT_FALSE(IsEnabled("dList"));
        // The scripted text answers the prompt for a name. Name and formula both come back from
        // the stored type further down.
        User().Texts = {"Corundum - Al2 O3"};
        Click("AddOne");
        Settle();
        EXPECT_FALSE(IsEnabled("AddOne")) << "one type each time";
        Click("QuitOK");
    });
    Command::PickSpaceGroup();
    ASSERT_EQ(ReadStructureTypes(StructureTypeFile(true)).size(), 1U);

    CurrentStructure = RockSalt();
    // Rock salt with its formula cleared and a texture set gives the applied type something to
    // replace: the formula, name, group and atoms must come from corundum, and the texture must
    // go.
    CurrentStructure.Formula.clear();
    CurrentStructure.Header.OrientationCorr = true;
    CurrentStructure.Header.OrientCoeff1 = 0.7F;
    InNextDialog([] {
        Pick("dList", StructureTypeItem(ReadStructureTypes(StructureTypeFile(true)).front()));
        Settle();
        EXPECT_EQ(TextOf("cList"), SystemRangeText(CrystalSystem::Hexagonal));
        // A Cancel to the question leaves the dialog open with the type still chosen, so a second
        // PickOK in the same dialog can be answered with Ok.
        User().Answers = {Answer::Cancel};
        Click("PickOK");
        User().Answers = {Answer::Ok};
        Click("PickOK");
    });
    EXPECT_EQ(Command::PickSpaceGroup(), SpaceGroupPick::StructureType);
    EXPECT_EQ(CurrentStructure.Cell.SpaceGroup, group);
    EXPECT_EQ(CurrentStructure.Name, "Corundum");
    EXPECT_EQ(CurrentStructure.Formula, "Al2 O3");
    EXPECT_EQ(CurrentStructure.AtomCount(), 2);
    EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[2], 12.991F);
    EXPECT_FALSE(CurrentStructure.Header.OrientationCorr) << "the texture of the structure replaced goes";
    EXPECT_EQ(CurrentStructure.Header.OrientCoeff1, 1);

    InNextDialog([] {
        Pick("dList", StructureTypeItem(ReadStructureTypes(StructureTypeFile(true)).front()));
        // The type removed is the last one, and its file is expected to go with it.
        Click("KillOK");
        Click("QuitOK");
    });
    Command::PickSpaceGroup();
    EXPECT_FALSE(FileExists(StructureTypeFile(true)));
}

} // namespace
} // namespace kelo
