#include "engine/core/folders.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/model/anodes.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/refdb/databases.h"
#include "engine/structuredb/gcsdfiles.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdlock.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/referencepatterns.h"
#include "engine/structuredb/structfilecheck.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/teststructures.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/safesave.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/killedswap.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QThread>
#include <QtEndian>
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>

namespace kelo {
namespace {

class GcsdStore : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }

    static Structure Salt(float a = 5.6402F)
    {
        Structure s = RockSalt();
        s.Cell.Lengths = {a, a, a};
        s.Cell.Volume = a * a * a;
        return s;
    }

    /// The database's counts, or -1 for both where its directory cannot be read.
    static GcsdCounts Counts(const QString& path) { return ReadGcsdCounts(path).value_or(GcsdCounts{-1, -1}); }

    static std::vector<int> Numbers(const QString& path)
    {
        std::vector<int> numbers;
        for (const GcsdEntry& entry : ReadGcsdDirectory(path))
            numbers.push_back(entry.Number);
        return numbers;
    }

    /// A database of `count` salts of slightly different cells, numbered from `first`.
    static QString Filled(const QString& name, int first, int count)
    {
        const QString path = CsdFile(name);
        CreateGcsd(path, first);
        for (int i = 0; i < count; ++i)
            AddCSDPhase(path, Salt(5.0F + 0.01F * float(i)), {QString("salt %1").arg(i), "Na Cl"});
        return path;
    }
};

/// A refined structure may hold a negative B, which the atom part keeps as its absolute value, as its structure file
/// does, where a negative one would read back as a B not given; the add says so, on the status line and in the log. A
/// negative occupancy is kept as it is.
TEST_F(GcsdStore, SaysThatNegativeBsAreStoredWithoutTheirSign)
{
    const QString path = CsdFile("refined.csd");
    CreateGcsd(path, 1);
    Structure refined = Salt();
    refined.Atoms[1].Label = "Na1";
    refined.Atoms[1].Biso = -0.3F;
    refined.Atoms[1].BisoGiven = true;
    refined.Atoms[2].Label = "Cl1";
    refined.Atoms[2].Occupancy = -0.02F;
    ASSERT_EQ(AddCSDPhase(path, refined, {"Refined salt", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    const std::string said = "Negative B's Stored as Their Absolute Values [Na1]";
    EXPECT_EQ(User().LastStatus().toStdString(), said);
    EXPECT_THAT(ReadLines(CSDPartPath(path, 0)).last().toStdString(), testing::EndsWith("!!! " + said));

    const GcsdEntry entry = ReadGcsdDirectory(path).front();
    const Structure record = ReadGcsdStructure(path, entry).Phase;
    const Structure file = ReadCsf(CSDStructFolder(path) + "GCS1_Refined salt - Na Cl.csf", {}).Value;
    for (const Structure* s : {&record, &file}) {
        SCOPED_TRACE(s == &record ? "record" : "structure file");
        EXPECT_FLOAT_EQ(s->Atoms[1].Biso, 0.3F);
        EXPECT_TRUE(s->Atoms[1].BisoGiven);
    }
    EXPECT_FLOAT_EQ(record.Atoms[2].Occupancy, -0.02F);

    // A structure with no negative B says nothing of it, though an occupancy is negative.
    Structure other = Salt(5);
    other.Atoms[2].Occupancy = -0.02F;
    ASSERT_EQ(AddCSDPhase(path, other, {"Plain salt", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    EXPECT_THAT(ReadLines(CSDPartPath(path, 0)).last().toStdString(), testing::Not(testing::HasSubstr("!!!")));
}

/// Atoms that took the default B, which a record stores as their B, open again as without a B of their own, as the
/// note stored with them says, under the four characters that a record keeps of a long label; so does the structure
/// file beside the record. An atom given the default B keeps its own.
TEST_F(GcsdStore, KeepsTheDefaultBOfItsAtomsAsNotGiven)
{
    const QString path = CsdFile("defaults.csd");
    CreateGcsd(path, 1);
    const QString cif = "data_x\n_cell_length_a 5.463\n_cell_length_b 5.463\n_cell_length_c 5.463\n"
                        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                        "_symmetry_space_group_name_H-M 'F m -3 m'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                        "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
                        "Ca(M1) Ca 0 0 0 ?\nF(M2) F 0.25 0.25 0.25 ?\nNa1 Na 0.5 0.5 0.5 0.006333\n";
    const Structure read = ReadCifText(cif, {}).Value;
    ASSERT_EQ(read.AtomCount(), 3);
    ASSERT_TRUE(read.Atoms[3].BisoGiven);
    ASSERT_EQ(AddCSDPhase(path, read, {"Defaults", read.Formula, {}, read.Notes}).Outcome, GcsdAddOutcome::Added);
    const GcsdEntry entry = ReadGcsdDirectory(path).front();
    const GcsdRecord record = ReadGcsdStructure(path, entry);
    ASSERT_EQ(record.Phase.AtomCount(), 3);
    EXPECT_NE(record.Phase.Atoms[1].Label, read.Atoms[1].Label);
    for (const int n : {1, 2}) {
        EXPECT_FALSE(record.Phase.Atoms[n].BisoGiven) << n;
        EXPECT_FLOAT_EQ(record.Phase.Atoms[n].Biso, 0.5F);
    }
    EXPECT_TRUE(record.Phase.Atoms[3].BisoGiven);
    EXPECT_EQ(StructFileDisagreement(path, entry, record), std::nullopt);
    const QStringList files = ListFiles(CSDStructFolder(path), "GCS1_*.csf");
    ASSERT_EQ(files.size(), 1);
    const Structure file = ReadCsf(CSDStructFolder(path) + files.front(), {}).Value;
    EXPECT_FALSE(file.Atoms[1].BisoGiven);
    EXPECT_TRUE(file.Atoms[3].BisoGiven);
}

/// A long label that took the default B is kept in four characters that another atom's label may be among the forms
/// of: the atom that holds the default B is the one, and where both hold about it, the one that holds it exactly, as
/// the record keeps it, then the one in the place that the note's order leaves; the other keeps its own B. Where
/// neither tells them, neither is taken.
TEST_F(GcsdStore, KeepsTheDefaultBOfALongLabelBesideAnotherOfItsForms)
{
    struct Case {
        const char* Sites;
        const char* Noted;
        bool Found;
        const char* Column = "U_iso_or_equiv";
    };
    const std::vector<Case> cases{
        {"Si110 Si 0.03 0.05 0.11 ?\nSia99 Si 0.12 0.12 0.16 0.019\nSi10 Si 0.3 0.26 0.26 0.006333\n", "Si110", true},
        {"CaU1 Ca 0.21 0.19 0.21 0.006333\nCa10 Ca 0.57 0.47 0.41 0.019\nCa10U2 Ca 0.66 0.54 0.46 ?\n", "Ca10U2", true},
        {"Sia118 Si 0.3 0.26 0.26 ?\nSia8 Si 0.48 0.4 0.36 0.006333\n", "Sia118", true},
        {"Sia118 Si 0.3 0.26 0.26 ?\nSia8 Si 0.48 0.4 0.36 0.0063326\n", "Sia118", true},
        {"Si110 Si 0.03 0.05 0.11 ?\nSi10 Si 0.3 0.26 0.26 0.00633257\n", "Si110", true},
        {"Sia118 Si 0.3 0.26 0.26 ?\nSia8 Si 0.48 0.4 0.36 0.5\n", "Sia118", false, "B_iso_or_equiv"},
        {"Sia118 Si 0.3 0.26 0.26 ?\nSia8 Si 0.48 0.4 0.36 1.5\n", "Sia118", true, "B_iso_or_equiv"},
        // The note names its atoms in their order: the one before Al5 is the first.
        {"Alw12 Al 0.03 0.05 0.11 ?\nAl11 Al 0.12 0.12 0.16 0.5\nAl5 Al 0.21 0.19 0.21 ?\n"
         "Al121 Al 0.48 0.4 0.36 0.5\n",
         "Alw12", true, "B_iso_or_equiv"},
        {"Al5 Al 0.21 0.19 0.21 ?\nAl121 Al 0.48 0.4 0.36 0.5\nAlw12 Al 0.03 0.05 0.11 ?\n", "Alw12", false,
         "B_iso_or_equiv"},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        const QString cif = QString("data_x\n_cell_length_a 7.1\n_cell_length_b 8.2\n_cell_length_c 9.3\n"
                                    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                                    "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n"
                                    "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                    "_atom_site_fract_z\n_atom_site_%1\n")
                                .arg(c.Column) +
                            c.Sites;
        const Structure read = ReadCifText(cif, {}).Value;
        const QString path = CsdFile(QString("long%1.csd").arg(n));
        CreateGcsd(path, 1);
        ASSERT_EQ(AddCSDPhase(path, read, {"Long", read.Formula, {}, read.Notes}).Outcome, GcsdAddOutcome::Added);
        const Structure record = ReadGcsdStructure(path, ReadGcsdDirectory(path).front()).Phase;
        ASSERT_EQ(record.AtomCount(), read.AtomCount());
        for (int i = 1; i <= read.AtomCount(); ++i) {
            const bool noted = read.Atoms[i].Label == c.Noted;
            EXPECT_EQ(record.Atoms[i].BisoGiven, read.Atoms[i].BisoGiven || (noted && !c.Found))
                << n << " " << read.Atoms[i].Label.toStdString();
        }
    }
}

TEST_F(GcsdStore, FindsAStructureAgainWhetherItsHydrogensWereCountedWhenItWasStored)
{
    // The key holds the atoms per cell, which count the hydrogens only under the option of the structure window, and
    // which structures read from files counted with them before: such a structure, read again, went in a second time.
    const QString cif = "data_x\n_cell_length_a 4.2\n_cell_length_b 4.2\n_cell_length_c 4.2\n_cell_angle_alpha 90\n"
                        "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P m -3 m'\n"
                        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                        "_atom_site_fract_z\nU1 U 0 0 0\nO1 O 0.5 0 0\nH1 H 0.5 0.5 0.5\n";
    const Structure read = ReadCifText(cif, {}).Value;
    ASSERT_EQ(read.Header.CellAtoms, 4);
    Structure counted = read;
    counted.Header.CellAtoms = 5;
    const QString path = CsdFile("hydrous.csd");
    CreateGcsd(path, 1);
    for (const auto& [stored, again] : {std::pair{counted, read}, std::pair{read, counted}}) {
        const GcsdTexts texts{QString("hydrous %1").arg(stored.Header.CellAtoms), "U O H"};
        ASSERT_EQ(AddCSDPhase(path, stored, texts).Outcome, GcsdAddOutcome::Added);
        EXPECT_EQ(AddCSDPhase(path, again, texts).Outcome, GcsdAddOutcome::Duplicate) << texts.PhaseId.toStdString();
    }
    EXPECT_EQ(Counts(path).RecordCount, 2);
}

TEST_F(GcsdStore, AddsAStructureWithItsFileAndRefusesItAgain)
{
    const QString path = CsdFile("own.csd");
    CreateGcsd(path, 1000);
    const GcsdAddResult added = AddCSDPhase(path, Salt(), {"NaCl (rock salt)", "Na Cl", "", ""});
    EXPECT_EQ(added.Outcome, GcsdAddOutcome::Added);
    EXPECT_EQ(added.Number, 1000);
    EXPECT_EQ(SafeFileLen(CSDPartPath(path, 1)), 1148);
    EXPECT_EQ(SafeFileLen(CSDPartPath(path, 4)), 1032);
    EXPECT_EQ(SafeFileLen(CSDPartPath(path, 2)), 1248);
    EXPECT_TRUE(FileExists(CSDStructFolder(path) + "GCS1000_NaCl - Na Cl.csf"));

    EXPECT_EQ(AddCSDPhase(path, Salt(), {"NaCl (rock salt)", "Na Cl"}).Outcome, GcsdAddOutcome::Duplicate);
    EXPECT_THAT(ReadLines(CSDPartPath(path, 0)).last().toStdString(),
                testing::EndsWith("!!! Structure Already in Database [NaCl (rock salt)][Na Cl]"));
    EXPECT_EQ(Counts(path).RecordCount, 1);
    // Another case of the name is another structure.
    EXPECT_EQ(AddCSDPhase(path, Salt(), {"nacl (rock salt)", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    // A name that the text part keeps with a stand-in for one of its characters is still found the second time.
    EXPECT_EQ(AddCSDPhase(path, Salt(), {QStringLiteral(u"\u03b2-NaCl \u00c5"), "Na Cl"}).Outcome,
              GcsdAddOutcome::Added);
    EXPECT_EQ(AddCSDPhase(path, Salt(), {QStringLiteral(u"\u03b2-NaCl \u00c5"), "Na Cl"}).Outcome,
              GcsdAddOutcome::Duplicate);
    EXPECT_EQ(Counts(path).RecordCount, 3);

    // Where a structure came from is noted once, and logged.
    AddCSDPhase(path, Salt(5), {"From a file", "Na Cl", "", "checked"}, std::nullopt, "salt.cif");
    AddCSDPhase(path, Salt(5.1F), {"Noted", "Na Cl", "", "as in [salt.cif]"}, std::nullopt, "salt.cif");
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    ASSERT_EQ(entries.size(), 5U);
    EXPECT_EQ(ReadGcsdStructure(path, entries[3]).Texts.Note, "checked [salt.cif]");
    EXPECT_EQ(ReadGcsdStructure(path, entries[4]).Texts.Note, "as in [salt.cif]");
    EXPECT_THAT(ReadLines(CSDPartPath(path, 0)).last().toStdString(),
                testing::EndsWith("Add [GCS1004] Noted [Na Cl][salt.cif]"));

    // Every other file of the new number's label goes, such as one that a compaction retired before a renumbering
    // gave out lower numbers, or one put there by hand (after the folder's clock has moved on).
    QThread::msleep(50);
    SaveBytes(CSDStructFolder(path) + "GCS1005_retired.del", "old");
    SaveBytes(CSDStructFolder(path) + "gcs1005_by hand.csf", "old");
    AddCSDPhase(path, Salt(5.2F), {"Next", "Na Cl"});
    EXPECT_THAT(ListFiles(CSDStructFolder(path), "GCS1005_*"), testing::ElementsAre("GCS1005_Next - Na Cl.csf"));

    StructRec header;
    EXPECT_EQ(AddedStructureLabel(header, "/x/y/quartz.cif"), "quartz.cif");
    header.IcsdCode = 9876;
    EXPECT_EQ(AddedStructureLabel(header, "/x/y/quartz.cif"), "FIZ#9876");
    header.GcsNumber = 12;
    EXPECT_EQ(AddedStructureLabel(header, "/x/y/quartz.cif"), "");
}

/// The texts and atom labels of a record are kept in single bytes: a character that they lack reads back as "?". The
/// add and the replace say which characters, once each, on the status line and in the log; the structure is then
/// recalled by the name as it was typed. A structure whose texts all fit says nothing of it.
TEST_F(GcsdStore, SaysWhichCharactersAreStoredAsMarksAndRecallsTheStructureByItsTypedName)
{
    const QString path = CsdFile("marks.csd");
    CreateGcsd(path, 1);
    const QString log = CSDPartPath(path, 0);
    const QString beta = QStringLiteral(u"\u03b2-NaCl \u2206");

    struct Case {
        const char* what;
        GcsdTexts texts;
        QString label; // of the first atom
        std::string said;
    };
    const std::vector<Case> cases{
        {"phase ID",
         {beta, "Na Cl"},
         "Na1",
         "GCS1 Added to [marks.csd] with '?' for the Characters \u03b2\u2206, "
         "Which a Structure Database Cannot Hold"},
        {"formula, source, note and label",
         {"Salt two", QStringLiteral(u"Na Cl\u2082"), QStringLiteral(u"\u00c5ngstr\u00f6m \u2248"),
          QStringLiteral(u"\u2248 \U0001D6FD")},
         QStringLiteral(u"\u039d1"),
         "GCS2 Added to [marks.csd] with '?' for the Characters \u2082\u2248\U0001D6FD\u039d, Which a Structure "
         "Database Cannot Hold"},
        {"Latin-1 and Windows-1252 only", {QStringLiteral(u"Sel \u00e9t\u00e9 \u2013 \u20ac"), "Na Cl"}, "Na1", ""},
    };
    float a = 5.0F;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        User().Statuses.clear();
        Structure s = Salt(a += 0.1F);
        s.Atoms[1].Label = c.label;
        ASSERT_EQ(AddCSDPhase(path, s, c.texts).Outcome, GcsdAddOutcome::Added);
        const std::string last = ReadLines(log).last().toStdString();
        if (c.said.empty()) {
            EXPECT_THAT(last, testing::Not(testing::HasSubstr("!!!")));
            EXPECT_THAT(User().Statuses.join('\n').toStdString(), testing::Not(testing::HasSubstr("'?'")));
        } else {
            EXPECT_EQ(User().LastStatus().toStdString(), c.said);
            EXPECT_THAT(last, testing::EndsWith("!!! " + c.said));
        }
    }
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    ASSERT_EQ(entries.size(), 3U);
    const GcsdRecord first = ReadGcsdStructure(path, entries[0]);
    EXPECT_EQ(first.Texts.PhaseId, "?-NaCl ?");
    const GcsdRecord second = ReadGcsdStructure(path, entries[1]);
    EXPECT_EQ(second.Texts.Note, "? ??");
    EXPECT_EQ(second.Phase.Atoms[1].Label.trimmed(), "?1");
    EXPECT_EQ(ReadGcsdStructure(path, entries[2]).Texts.PhaseId, QStringLiteral(u"Sel \u00e9t\u00e9 \u2013 \u20ac"));

    // Found by the name typed, and by its plain part; the name held in full is found as it is.
    for (const QString& typed : {QStringLiteral(u"\u03b2-NaCl"), QStringLiteral(u"NaCl \u2206"), QString("?-NaCl")}) {
        const std::vector<CSDListEntry> found = RecallInGcsd(path, typed);
        ASSERT_EQ(found.size(), 1U) << typed.toStdString();
        EXPECT_EQ(found.front().RecNo, 1);
    }
    EXPECT_EQ(RecallInGcsd(path, QStringLiteral(u"\u00e9t\u00e9")).size(), 1U);

    // A replace says so of the record that it wrote.
    Structure again = Salt(5.1F);
    ASSERT_EQ(AddCSDPhase(path, again, {QStringLiteral(u"\u03b3-NaCl"), "Na Cl"}, 1).Outcome, GcsdAddOutcome::Replaced);
    EXPECT_EQ(User().LastStatus().toStdString(), "GCS1 Replaced in [marks.csd] with '?' for the Characters \u03b3, "
                                                 "Which a Structure Database Cannot Hold");

    // Labels alike in their first four characters are kept by their last ones, and a character there that a record
    // cannot hold is told too.
    Structure labelled = Salt(6.1F);
    labelled.Atoms[1].Label = "Na1ab";
    labelled.Atoms[2].Label = QStringLiteral(u"Na1a\u03a9");
    ASSERT_EQ(AddCSDPhase(path, labelled, {"Salt labelled", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    EXPECT_EQ(User().LastStatus().toStdString(), "GCS4 Added to [marks.csd] with '?' for the Characters \u03a9, "
                                                 "Which a Structure Database Cannot Hold");
    const Structure back = ReadGcsdStructure(path, ReadGcsdDirectory(path).back()).Phase;
    EXPECT_EQ(back.Atoms[1].Label.trimmed(), "N1ab");
    EXPECT_EQ(back.Atoms[2].Label.trimmed(), "N1a?");
}

TEST_F(GcsdStore, ARenamedDatabaseTakesItsPartsLogAndFolderAlongButNeverOverwritesAndADeletedOneLeavesNothing)
{
    const QString path = Filled("before.csd", 1, 2);
    const QByteArray events = ReadBytes(CSDPartPath(path, 0));
    ASSERT_FALSE(events.isEmpty());
    ShownStructureOrigin = {path, 2, 2, StructuresShown};
    RenameGcsd(path, CsdFile("after.csd"));
    EXPECT_EQ(Numbers(CsdFile("after.csd")), (std::vector<int>{1, 2}));
    EXPECT_EQ(ShownStructureOrigin.Database, CsdFile("after.csd")) << "the structure shown is still its record's";
    EXPECT_FALSE(FileExists(CSDPartPath(path, 1)));
    EXPECT_TRUE(FileExists(CSDStructFolder(CsdFile("after.csd")) + "GCS1_salt 0 - Na Cl.csf"));
    // Its log goes with it; it stayed under the old name, for a database made later under that name to take.
    EXPECT_EQ(ReadBytes(CSDPartPath(CsdFile("after.csd"), 0)), events);
    EXPECT_FALSE(FileExists(CSDPartPath(path, 0)));

    // A folder and a log of the new name stay as they are, and so do the old ones.
    const QString other = Filled("other.csd", 1, 1);
    MakeFolder(CSDStructFolder(CsdFile("third.csd")));
    SaveBytes(CSDPartPath(CsdFile("third.csd"), 0), "older events\r\n");
    RenameGcsd(other, CsdFile("third.csd"));
    EXPECT_TRUE(FileExists(CSDStructFolder(other) + "GCS1_salt 0 - Na Cl.csf"));
    EXPECT_EQ(ReadBytes(CSDPartPath(CsdFile("third.csd"), 0)), "older events\r\n");
    EXPECT_TRUE(FileExists(CSDPartPath(other, 0)));

    // Onto a database that is there: nothing moves.
    EXPECT_THROW(RenameGcsd(CsdFile("after.csd"), CsdFile("third.csd")), Error);
    EXPECT_EQ(Numbers(CsdFile("after.csd")), (std::vector<int>{1, 2}));
    EXPECT_EQ(Numbers(CsdFile("third.csd")), (std::vector<int>{1}));

    // Deleting takes the log and the structure folder with the parts; a folder that is a link goes, not what it
    // names. A database made again under the name starts with none of them.
    const QString gone = Filled("gone.csd", 1, 1);
    ASSERT_TRUE(FileExists(CSDPartPath(gone, 0)));
    ASSERT_TRUE(FileExists(CSDStructFolder(gone) + "GCS1_salt 0 - Na Cl.csf"));
    DeleteGcsd(gone);
    for (int kind = 0; kind <= 4; ++kind)
        EXPECT_FALSE(FileExists(CSDPartPath(gone, kind))) << kind;
    EXPECT_FALSE(QFileInfo::exists(CSDStructFolder(gone)));
    const QString linked = Filled("linked.csd", 1, 1);
    const QString elsewhere = CsdFile("elsewhere/");
    ASSERT_TRUE(QDir().rename(QDir::cleanPath(CSDStructFolder(linked)), QDir::cleanPath(elsewhere)));
    ASSERT_TRUE(QFile::link(QDir::cleanPath(elsewhere), QDir::cleanPath(CSDStructFolder(linked))));
    DeleteGcsd(linked);
    EXPECT_FALSE(QFileInfo(QDir::cleanPath(CSDStructFolder(linked))).isSymLink());
    EXPECT_TRUE(FileExists(elsewhere + "GCS1_salt 0 - Na Cl.csf"));
    const QString again = Filled("gone.csd", 1, 0);
    EXPECT_TRUE(ListFiles(CSDStructFolder(again), "*").isEmpty());
}

TEST_F(GcsdStore, ANoticeIsKeptInTheHeaderUpToFourHundredCharacters)
{
    const QString path = Filled("noted.csd", 1, 2);
    EXPECT_EQ(ReadGcsdNotice(path), "");
    SaveGcsdNotice(path, "  Own structures, checked by hand  ");
    EXPECT_EQ(ReadGcsdNotice(path), "Own structures, checked by hand");
    const QString longer = QString(450, u'x');
    SaveGcsdNotice(path, longer);
    EXPECT_EQ(ReadGcsdNotice(path), longer.left(400));
    SaveGcsdNotice(path, "short");
    EXPECT_EQ(ReadGcsdNotice(path), "short") << "no rest of a longer notice";
    EXPECT_THAT(User().Statuses.join('\n').toStdString(), testing::Not(testing::HasSubstr("Notice of")));
    // A character that the header cannot hold is kept as "?", and the save says which.
    SaveGcsdNotice(path, QStringLiteral(u"\u00a9 Own \u2014 \u03b1\u03b2"));
    EXPECT_EQ(ReadGcsdNotice(path), QStringLiteral(u"\u00a9 Own \u2014 ??"));
    EXPECT_EQ(User().LastStatus().toStdString(),
              "Notice of [noted.csd] Saved with '?' for the Characters \u03b1\u03b2, Which a Structure Database "
              "Cannot Hold");
    EXPECT_EQ(Numbers(path), (std::vector<int>{1, 2}));
    EXPECT_EQ(Counts(path).LastNumber, 2);
    EXPECT_EQ(ReadGcsdNotice(CsdFile("missing.csd")), "");
    EXPECT_THROW(SaveGcsdNotice(CsdFile("missing.csd"), "x"), Error);
}

TEST_F(GcsdStore, AReplacedStructureKeepsItsPlaceAndNumberAndIsNoDuplicateOfItself)
{
    const QString path = Filled("own.csd", 1, 3);
    Structure changed = Salt(5.01F);
    changed.Atoms[1].Biso = 1.5F; // only a displacement value: the key and atoms compare equal
    const GcsdAddResult replaced = AddCSDPhase(path, changed, {"salt 1", "Na Cl", "", "note"}, 2);
    EXPECT_EQ(replaced.Outcome, GcsdAddOutcome::Replaced);
    EXPECT_EQ(replaced.Number, 2);
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    ASSERT_EQ(entries.size(), 3U);
    const GcsdRecord record = ReadGcsdStructure(path, entries[1]);
    EXPECT_EQ(record.Texts.Note, "note");
    EXPECT_FLOAT_EQ(record.Phase.Atoms[1].Biso, 1.5F);
    EXPECT_EQ(Counts(path).LastNumber, 3);
}

TEST_F(GcsdStore, AFullUserDatabaseTakesNoFurtherStructureButStillReplacesOne)
{
    const QString path = Filled("full.csd", 1, 1);
    // The one record and its key repeated up to the most records that a user database holds.
    QByteArray directory = ReadBytes(CSDPartPath(path, 1));
    QByteArray keys = ReadBytes(CSDPartPath(path, 4));
    const QByteArray entry = directory.mid(GcsdHeaderSize);
    const QByteArray key = keys.mid(GcsdHeaderSize);
    for (int i = 1; i < MostUserRecords; ++i) {
        directory += entry;
        keys += key;
    }
    const QByteArray count("\x0f\x27\0\0", 4); // 9999
    directory.replace(4, 4, count);
    keys.replace(4, 4, count);
    SaveBytes(CSDPartPath(path, 1), directory);
    SaveBytes(CSDPartPath(path, 4), keys);
    std::array<QByteArray, 4> before;
    for (int kind = 1; kind <= 4; ++kind)
        before[std::size_t(kind - 1)] = ReadBytes(CSDPartPath(path, kind));

    EXPECT_EQ(AddCSDPhase(path, Salt(6), {"one more", "Na Cl"}).Outcome, GcsdAddOutcome::Full);
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_EQ(ReadBytes(CSDPartPath(path, kind)), before[std::size_t(kind - 1)]) << kind;
    EXPECT_EQ(AddCSDPhase(path, Salt(6), {"in place", "Na Cl"}, 1).Outcome, GcsdAddOutcome::Replaced);
    EXPECT_EQ(Counts(path).RecordCount, MostUserRecords);
    EXPECT_EQ(ReadGcsdStructure(path, ReadGcsdDirectory(path).front()).Texts.PhaseId, "in place");
}

/// A structure read back from the structure file that the database writes beside its record is the same structure:
/// the file writes a coordinate near a simple fraction as the fraction, and the others and the lattice constants with
/// five decimals. An atom moved by more than that is another structure.
TEST_F(GcsdStore, AStructureReadBackFromItsStructureFileIsTheStoredOne)
{
    SKIP_WITHOUT_SHARED_DATA();
    const QString path = CsdFile("own.csd");
    CreateGcsd(path, 1);
    const Structure quartz = ReadCif(SharedData("structures/quartz.cif"), {}).Value;
    ASSERT_EQ(AddCSDPhase(path, quartz, {quartz.Name, quartz.Formula}).Outcome, GcsdAddOutcome::Added);
    const QStringList files = ListFiles(CSDStructFolder(path), "GCS1_*.csf");
    ASSERT_EQ(files.size(), 1);
    const Structure back = ReadCsf(CSDStructFolder(path) + files.front(), {}).Value;
    ASSERT_FALSE(back.Atoms[1].Xyz == quartz.Atoms[1].Xyz && back.Atoms[2].Xyz == quartz.Atoms[2].Xyz);
    EXPECT_EQ(AddCSDPhase(path, back, {back.Name, back.Formula}).Outcome, GcsdAddOutcome::Duplicate);

    Structure moved = back;
    moved.Atoms[2].Xyz[0] += 0.0005F;
    EXPECT_EQ(AddCSDPhase(path, moved, {back.Name, back.Formula}).Outcome, GcsdAddOutcome::Added);
    EXPECT_EQ(Counts(path).RecordCount, 2);
}

/// The structure file keeps the cell's angles to three decimals: a structure on rhombohedral axes, whose angles give
/// its volume the most, read back from the file with its angle rounded is still the stored one, either way round. A
/// cell of another angle in the third decimal is another structure.
TEST_F(GcsdStore, ARhombohedralCellReadBackFromItsStructureFileIsTheStoredOne)
{
    const QString cif = "data_x\n_cell_length_a 5.1284\n_cell_length_b 5.1284\n_cell_length_c 5.1284\n"
                        "_cell_angle_alpha 55.2856\n_cell_angle_beta 55.2856\n_cell_angle_gamma 55.2856\n"
                        "_symmetry_space_group_name_H-M 'R -3 c :R'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                        "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_B_iso_or_equiv\n"
                        "Al1 0.35216 0.35216 0.35216 0.3\nO1 0.55624 -0.05624 0.25 0.3\n";
    const Structure given = ReadCifText(cif, {}).Value;
    ASSERT_EQ(given.Header.CellAtoms, 10);
    const QString file = CsdFile("corundum.csf");
    WriteCsf(file, given);
    const Structure back = ReadCsf(file, {}).Value;
    ASSERT_FLOAT_EQ(back.Cell.Angles[0], 55.286F) << "the file keeps three decimals of an angle";
    const GcsdTexts texts{"Corundum", "Al2 O3"};
    for (const auto& [stored, again] : {std::pair{given, back}, std::pair{back, given}}) {
        const QString path = CsdFile(QString("corundum%1.csd").arg(stored.Cell.Angles[0] == back.Cell.Angles[0]));
        CreateGcsd(path, 1);
        ASSERT_EQ(AddCSDPhase(path, stored, texts).Outcome, GcsdAddOutcome::Added);
        EXPECT_EQ(AddCSDPhase(path, again, texts).Outcome, GcsdAddOutcome::Duplicate) << stored.Cell.Angles[0];
        // The same through the file beside the record.
        const QStringList files = ListFiles(CSDStructFolder(path), "GCS1_*.csf");
        ASSERT_EQ(files.size(), 1);
        const Structure beside = ReadCsf(CSDStructFolder(path) + files.front(), {}).Value;
        EXPECT_EQ(AddCSDPhase(path, beside, texts).Outcome, GcsdAddOutcome::Duplicate);
        Structure other = stored;
        other.Cell.Angles.fill(55.284F);
        EXPECT_EQ(AddCSDPhase(path, other, texts).Outcome, GcsdAddOutcome::Added);
        EXPECT_EQ(Counts(path).RecordCount, 2);
    }
}

/// A cell of any crystal system that differs from a stored one in a decimal that the structure file keeps, a tenth
/// of a thousandth of an edge or a thousandth of a degree, is another structure, even where its volume hardly moves,
/// as a monoclinic or triclinic cell's angle moves it; the stored one read back from its file is still the same.
TEST_F(GcsdStore, ACellThatDiffersInAKeptDecimalIsAnotherStructure)
{
    struct Case {
        const char* Group;
        std::array<double, 6> Constants;
        std::vector<int> Free; // the constants that the system leaves free, each moved with those tied to it
    };
    const std::vector<Case> cases{
        {"F m -3 m", {5.431, 5.431, 5.431, 90, 90, 90}, {0}},
        {"P 4/m m m", {3.9051, 3.9051, 12.4232, 90, 90, 90}, {0, 2}},
        {"P 63/m m c", {3.2095, 3.2095, 5.2107, 90, 90, 120}, {0, 2}},
        {"R -3 c :R", {5.1284, 5.1284, 5.1284, 55.2856, 55.2856, 55.2856}, {0, 3}},
        {"P m m m", {4.1234, 5.6781, 7.9012, 90, 90, 90}, {0, 1, 2}},
        {"P 1 2/m 1", {4.1234, 5.6781, 7.9012, 90, 101.234, 90}, {0, 1, 2, 4}},
        {"P -1", {14.1234, 15.6781, 17.9012, 101.234, 92.345, 93.456}, {0, 1, 2, 3, 4, 5}},
        {"P -1", {4.1234, 5.6781, 7.9012, 81.234, 72.345, 63.456}, {3, 4, 5}},
    };
    const auto read = [](const char* group, const std::array<double, 6>& constants) {
        static const std::array<const char*, 6> names{"length_a",    "length_b",   "length_c",
                                                      "angle_alpha", "angle_beta", "angle_gamma"};
        QString cif = "data_x\n";
        for (std::size_t i = 0; i < 6; ++i)
            cif += QString("_cell_%1 %2\n").arg(names[i]).arg(constants[i], 0, 'f', 5);
        cif += QString("_symmetry_space_group_name_H-M '%1'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                       "_atom_site_fract_y\n_atom_site_fract_z\nAl1 0.1 0.2 0.3\n")
                   .arg(group);
        return ReadCifText(cif, {}).Value;
    };
    const GcsdTexts texts{"Near", "Al"};
    int n = 0;
    for (const Case& c : cases) {
        const Structure stored = read(c.Group, c.Constants);
        const QString path = CsdFile(QString("near%1.csd").arg(n++));
        CreateGcsd(path, 1);
        ASSERT_EQ(AddCSDPhase(path, stored, texts).Outcome, GcsdAddOutcome::Added) << c.Group;
        const QStringList files = ListFiles(CSDStructFolder(path), "GCS1_*.csf");
        ASSERT_EQ(files.size(), 1);
        const Structure back = ReadCsf(CSDStructFolder(path) + files.front(), {}).Value;
        EXPECT_EQ(AddCSDPhase(path, back, texts).Outcome, GcsdAddOutcome::Duplicate) << c.Group;
        for (const int k : c.Free) {
            const double step = k < 3 ? 1e-4 : 1e-3;
            for (const double by : {step, -step}) {
                std::array<double, 6> moved = c.Constants;
                const std::size_t first = k < 3 ? 0 : 3;
                for (std::size_t j = first; j < first + 3; ++j)
                    if (j == std::size_t(k) || (c.Free.size() < 3 && c.Constants[j] == c.Constants[std::size_t(k)]))
                        moved[j] += by;
                const Structure other = read(c.Group, moved);
                ASSERT_NE(other.Cell.Volume, stored.Cell.Volume) << c.Group << " " << k;
                const QString apart = CsdFile(QString("near%1.csd").arg(n++));
                CreateGcsd(apart, 1);
                ASSERT_EQ(AddCSDPhase(apart, stored, texts).Outcome, GcsdAddOutcome::Added);
                EXPECT_EQ(AddCSDPhase(apart, other, texts).Outcome, GcsdAddOutcome::Added)
                    << c.Group << " constant " << k << " moved by " << by;
            }
        }
    }
}

/// A cell given in part, its other constants left to the group, is the stored one when it is read back from its
/// structure file or from the CIF written of it, and when the same CIF is added again.
TEST_F(GcsdStore, ACellGivenInPartIsTheStoredOneReadBack)
{
    const std::vector<std::pair<const char*, QString>> cases{
        {"F m -3 m", "_cell_length_a 5.6402\n"},
        {"F m -3 m", "_cell_length_a 5.6402(3)\n_cell_angle_alpha 90\n"},
        {"P m m m", "_cell_length_a 4.1234\n_cell_length_b 5.6781\n_cell_length_c 7.90123\n"},
        {"P 1 2/m 1",
         "_cell_length_a 4.1234\n_cell_length_b 5.6781\n_cell_length_c 7.9012\n_cell_angle_beta 101.2345\n"},
        {"P 63/m m c", "_cell_length_a 3.2095\n_cell_length_c 5.2107\n"},
        {"R -3 c :R", "_cell_length_a 5.1284\n_cell_angle_alpha 55.2856\n"},
    };
    const GcsdTexts texts{"Part", "Al"};
    int n = 0;
    for (const auto& [group, cell] : cases) {
        const QString cif = "data_x\n" + cell +
                            QString("_symmetry_space_group_name_H-M '%1'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                                    "_atom_site_fract_y\n_atom_site_fract_z\nAl1 0.1 0.2 0.3\n")
                                .arg(group);
        const Structure stored = ReadCifText(cif, {}).Value;
        const QString path = CsdFile(QString("part%1.csd").arg(n++));
        CreateGcsd(path, 1);
        ASSERT_EQ(AddCSDPhase(path, stored, texts).Outcome, GcsdAddOutcome::Added) << group;
        EXPECT_EQ(AddCSDPhase(path, ReadCifText(cif, {}).Value, texts).Outcome, GcsdAddOutcome::Duplicate) << group;
        const QStringList files = ListFiles(CSDStructFolder(path), "GCS1_*.csf");
        ASSERT_EQ(files.size(), 1);
        const Structure back = ReadCsf(CSDStructFolder(path) + files.front(), {}).Value;
        EXPECT_EQ(AddCSDPhase(path, back, texts).Outcome, GcsdAddOutcome::Duplicate) << group << " from its file";
    }
}

/// A structure file keeps occupancies to three decimals: the two species of a filled mixed site sum to just below one
/// there, and the atoms per cell read back to just below a whole number. The structure is the same either way round.
TEST_F(GcsdStore, AMixedSiteReadBackFromAStructureFileIsTheSameStructure)
{
    const QString cif = "data_x\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n_cell_angle_alpha 90\n"
                        "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'F m -3 m'\n"
                        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                        "_atom_site_fract_z\n_atom_site_occupancy\nNa1 Na 0 0 0 0.7675\nK1 K 0 0 0 0.2325\n"
                        "Cl1 Cl 0.5 0.5 0.5 1\n";
    const Structure read = ReadCifText(cif, {}).Value;
    ASSERT_EQ(read.Header.CellAtoms, 8);
    const QString file = CsdFile("mixed.csf");
    WriteCsf(file, read);
    const Structure back = ReadCsf(file, {}).Value;
    ASSERT_NE(back.Header.CellAtoms, 8) << "the file keeps three decimals of each occupancy";
    for (const auto& [stored, again] : {std::pair{read, back}, std::pair{back, read}}) {
        const QString path = CsdFile(QString("mixed%1.csd").arg(stored.Header.CellAtoms));
        CreateGcsd(path, 1);
        const GcsdTexts texts{"Sylvite-halite", "Na0.7675 K0.2325 Cl"};
        ASSERT_EQ(AddCSDPhase(path, stored, texts).Outcome, GcsdAddOutcome::Added);
        EXPECT_EQ(AddCSDPhase(path, again, texts).Outcome, GcsdAddOutcome::Duplicate) << stored.Header.CellAtoms;
        EXPECT_EQ(Counts(path).RecordCount, 1);
    }
}

/// The keys of a set written before, with the volume without its decimals, agree with their records: the set is not
/// damaged, and its structures are found again.
TEST_F(GcsdStore, KeysWrittenWithoutTheVolumesDecimalsStillAgree)
{
    const QString path = CsdFile("earlier.csd");
    CreateGcsd(path, 1);
    AddCSDPhase(path, Salt(5.01F), {"salt 1", "Na Cl"});
    AddCSDPhase(path, Salt(5.02F), {"salt 2", "Na Cl"});
    QByteArray keys = ReadBytes(CSDPartPath(path, 4));
    for (const GcsdEntry& entry : ReadGcsdDirectory(path)) {
        const qint64 earlier = StoredKeyForms(entry.Volume, entry.SpaceGroup, entry.AtomCount, entry.CellAtoms)[1];
        ASSERT_NE(earlier, StructureKey(entry.Volume, entry.SpaceGroup, entry.AtomCount, entry.CellAtoms));
        qToLittleEndian<qint64>(earlier, keys.data() + GcsdHeaderSize + (entry.Number - 1) * 8);
    }
    SaveBytes(CSDPartPath(path, 4), keys);
    User().Messages.clear();
    EXPECT_EQ(ListGcsd(path).size(), 2U);
    EXPECT_EQ(User().Messages, QStringList());
    EXPECT_EQ(AddCSDPhase(path, Salt(5.01F), {"salt 1", "Na Cl"}).Outcome, GcsdAddOutcome::Duplicate);

    // A cell a little larger, of the same whole cubic angstroms, is another: the volume counts with its decimals.
    const QString own = Filled("own.csd", 1, 2);
    EXPECT_EQ(AddCSDPhase(own, Salt(5.0108F), {"salt 1", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
    EXPECT_EQ(AddCSDPhase(own, Salt(5.0108F), {"salt 1", "Na Cl"}).Outcome, GcsdAddOutcome::Duplicate);
}

TEST_F(GcsdStore, CompactionDropsTheMarkedAndKeepsTheNumbers)
{
    const QString path = Filled("own.csd", 1, 3);
    MarkGcsdDeleted(path, 2, true);
    EXPECT_TRUE(ReadGcsdDirectory(path)[1].Deleted);
    EXPECT_EQ(CompactGcsd(path), 2);
    EXPECT_EQ(Numbers(path), (std::vector{1, 3}));
    for (const GcsdEntry& entry : ReadGcsdDirectory(path))
        EXPECT_EQ(ReadGcsdStructure(path, entry).Phase.AtomCount(), 2);
    EXPECT_EQ(Counts(path).LastNumber, 3);
    EXPECT_TRUE(ListFiles(CSDStructFolder(path), "GCS2_*.csf").isEmpty());
    EXPECT_EQ(ListFiles(CSDStructFolder(path), "GCS2_*.del").size(), 1);

    // A structure marked deleted is no longer in the database: added again, it is kept after the compaction.
    MarkGcsdDeleted(path, 1, true);
    const GcsdAddResult again = AddCSDPhase(path, Salt(5.0F), {"salt 0", "Na Cl"});
    EXPECT_EQ(again.Outcome, GcsdAddOutcome::Added);
    EXPECT_EQ(AddCSDPhase(path, Salt(5.0F), {"salt 0", "Na Cl"}).Outcome, GcsdAddOutcome::Duplicate);
    EXPECT_EQ(CompactGcsd(path), 2);
    EXPECT_EQ(Numbers(path), (std::vector{3, again.Number}));
    EXPECT_EQ(ReadGcsdStructure(path, ReadGcsdDirectory(path)[1]).Texts.PhaseId, "salt 0");

    // Compaction removes the last as well, and its number is not given again.
    MarkGcsdDeleted(path, 2, true);
    CompactGcsd(path);
    EXPECT_EQ(AddCSDPhase(path, Salt(6), {"new", "Na Cl"}).Number, 5);
}

TEST_F(GcsdStore, ASaveOfNewPartsKilledAtAnyStepLeavesTheOldSetOrTheNewOneOnceListed)
{
    struct Case {
        const char* Name;
        std::function<void()> Save;
        QString Changed;
        std::size_t CountBefore;
        std::size_t CountAfter;
    };
    const QString own = Filled("own.csd", 1, 3);
    MarkGcsdDeleted(own, 2, true);
    const QString other = Filled("other.csd", 50, 2);
    const QString merged = CsdFile("merged.csd");
    const Case cases[] = {
        {"compaction", [&] { CompactGcsd(own); }, own, 3, 2},
        {"renumbering",
         [&] {
             RenumberGcsd(own, {3, 1, 2}, 10);
         },
         own, 3, 3},
        {"renumbering that swaps two numbers and keeps one",
         [&] {
             RenumberGcsd(own, {2, 1, 3}, 1);
         },
         own, 3, 3},
        {"merge", [&] { MergeGcsd(own, other, merged); }, merged, 0, 5},
    };
    const QString structures = CSDStructFolder(own);
    const auto saved = FolderContents(RefDbPaths.CsdFolder);
    const auto savedStructures = FolderContents(structures);
    const auto restore = [&] {
        RestoreFolder(RefDbPaths.CsdFolder, saved);
        RestoreFolder(structures, savedStructures);
    };
    // Each record finds the structure file of its own number, with its own name. A merge makes no structure files.
    const auto filesFollowRecords = [](const QString& path) {
        if (!QFileInfo::exists(CSDStructFolder(path)))
            return;
        for (const GcsdEntry& entry : ReadGcsdDirectory(path)) {
            const QString label = CSDNumberLabel(path, entry.Number);
            const QString name = label + "_" + ReadGcsdStructure(path, entry).Texts.PhaseId + " - Na Cl.csf";
            EXPECT_THAT(ListFiles(CSDStructFolder(path), label + "_*.csf"), testing::ElementsAre(name));
        }
    };
    for (const auto& [name, save, changed, countBefore, countAfter] : cases) {
        SCOPED_TRACE(name);
        const auto files = [&] {
            std::vector<QByteArray> contents;
            for (const int kind : {1, 2, 3, 4})
                contents.push_back(QFileInfo::exists(CSDPartPath(changed, kind)) ? ReadBytes(CSDPartPath(changed, kind))
                                                                                 : "");
            return std::pair(contents, FolderFiles(CSDStructFolder(changed)));
        };
        restore();
        const auto before = files();
        ASSERT_TRUE(RunKilledAtSwapStep(0, save));
        const auto after = files();
        ASSERT_NE(after.first, before.first);

        bool finished = false;
        int steps = 0;
        for (int step = 1; !finished; ++step) {
            ASSERT_LT(step, 200) << "the save never ends";
            restore();
            finished = RunKilledAtSwapStep(step, save);
            steps = step;
            SCOPED_TRACE(step);
            // Listing any set of the folder completes what was killed there.
            ListGcsd(other);
            const auto now = files();
            EXPECT_TRUE(now == before || now == after);
            EXPECT_EQ(ReadGcsdDirectory(changed).size(), now == before ? countBefore : countAfter);
            filesFollowRecords(changed);
        }
        EXPECT_GT(steps, 4); // one at least for each of the four parts
    }
}

TEST_F(GcsdStore, AnAddOrReplaceKilledAtAnyWriteLeavesTheOldRecordsOrTheNewAndASetThatTakesMore)
{
    const QString path = Filled("own.csd", 1, 3);
    const auto saved = FolderContents(RefDbPaths.CsdFolder);
    const auto phaseIds = [&] {
        QStringList ids;
        for (const GcsdEntry& entry : ReadGcsdDirectory(path)) {
            const GcsdRecord record = ReadGcsdStructure(path, entry);
            EXPECT_EQ(record.Phase.AtomCount(), 2);
            ids << record.Texts.PhaseId;
        }
        return ids;
    };
    const QStringList before = phaseIds();
    const struct {
        const char* Name;
        std::function<void()> Save;
        QStringList After;
    } cases[] = {
        {"add",
         [&] {
             AddCSDPhase(path, Salt(6), {"added", "Na Cl", "", "new"});
         },
         before + QStringList{"added"}},
        {"replace",
         [&] {
             AddCSDPhase(path, Salt(6.1F), {"replaced", "Na Cl"}, 2);
         },
         QStringList{before[0], "replaced", before[2]}},
    };
    for (const auto& [name, save, after] : cases) {
        SCOPED_TRACE(name);
        bool finished = false;
        int steps = 0;
        for (int step = 1; !finished; ++step) {
            RestoreFolder(RefDbPaths.CsdFolder, saved);
            finished = RunKilledAtSwapStep(step, save);
            steps = step;
            SCOPED_TRACE(step);
            QStringList now;
            ASSERT_NO_THROW(now = phaseIds());
            EXPECT_TRUE(now == before || now == after) << now.join(", ").toStdString();
            EXPECT_EQ(Counts(path).RecordCount, now.size());
            // Listing completes a save that the kill stopped after it had begun to change the parts.
            EXPECT_NO_THROW(ListGcsd(path));
            ASSERT_NO_THROW(now = phaseIds());
            EXPECT_TRUE(now == before || now == after) << now.join(", ").toStdString();
            // The set goes on taking structures as though the killed save had never begun, or had ended.
            ASSERT_EQ(AddCSDPhase(path, Salt(7), {"later", "Na Cl"}).Outcome, GcsdAddOutcome::Added);
            EXPECT_EQ(phaseIds(), now + QStringList{"later"});
        }
        EXPECT_GT(steps, 6); // the blocks, the key, the record and the counts
    }
}

TEST_F(GcsdStore, MergingAppendsTheOtherWithNumbersThatGoOn)
{
    const QString small = Filled("small.csd", 1, 80);
    const QString large = Filled("large.csd", 1, 120);
    const QString merged = CsdFile("merged.csd");
    MergeGcsd(large, small, merged);
    const std::vector<int> numbers = Numbers(merged);
    ASSERT_EQ(numbers.size(), 200U);
    EXPECT_EQ(numbers[80], 81);
    EXPECT_EQ(numbers.back(), 200);
    EXPECT_EQ(Counts(merged).LastNumber, 200);
    EXPECT_THROW(MergeGcsd(large, small, merged), Error); // the target exists

    // The merged database goes on with the log of the one that it started as a copy of, in a file of its own.
    const QByteArray smallLog = ReadBytes(CSDPartPath(small, 0));
    ASSERT_TRUE(smallLog.contains("salt 79"));
    EXPECT_EQ(ReadBytes(CSDPartPath(merged, 0)), smallLog);
    MarkGcsdDeleted(merged, 1, true);
    EXPECT_EQ(ReadBytes(CSDPartPath(small, 0)), smallLog);
    EXPECT_TRUE(ReadBytes(CSDPartPath(merged, 0)).trimmed().endsWith("[GCS1] Deleted"));
    // One without a log is merged all the same.
    ASSERT_TRUE(QFile::remove(CSDPartPath(small, 0)));
    MergeGcsd(large, small, CsdFile("again.csd"));
    EXPECT_EQ(Numbers(CsdFile("again.csd")).size(), 200U);
    EXPECT_FALSE(QFileInfo::exists(CSDPartPath(CsdFile("again.csd"), 0)));
}

TEST_F(GcsdStore, CopyingTheDatabaseNeedsRoomForItsPartsOnItsDrive)
{
    const QString path = Filled("room.csd", 1, 2);
    EXPECT_FALSE(GcsdDiskTooFull(path, 2));
    EXPECT_TRUE(User().Messages.isEmpty());
    EXPECT_TRUE(GcsdDiskTooFull(path, std::numeric_limits<int>::max()));
    EXPECT_EQ(User().LastMessage(), "Insufficient Disk Space to Proceed!");
}

TEST_F(GcsdStore, RenumberingFollowsTheListAndMovesTheStructureFiles)
{
    const QString path = Filled("own.csd", 5, 2);
    RenumberGcsd(path, {2, 1}, 5);
    EXPECT_EQ(Numbers(path), (std::vector{6, 5}));
    EXPECT_EQ(ReadGcsdStructure(path, ReadGcsdDirectory(path)[0]).Texts.PhaseId, "salt 0");
    EXPECT_THAT(ListFiles(CSDStructFolder(path), "GCS6_*.csf"), testing::ElementsAre("GCS6_salt 0 - Na Cl.csf"));
    EXPECT_THAT(ListFiles(CSDStructFolder(path), "GCS5_*.csf"), testing::ElementsAre("GCS5_salt 1 - Na Cl.csf"));

    // A structure file whose formula was cut to the longest name that a file system takes is cut again for a longer
    // label, where the renumbering was refused as "File name too long".
    QString formula;
    for (int i = 0; i < 60; ++i)
        formula += QStringLiteral(u"\u00c5") + QString::number(i) + ".5 ";
    AddCSDPhase(path, Salt(), {"long", formula});
    RenumberGcsd(path, {3, 1, 2}, 100000);
    EXPECT_EQ(Numbers(path), (std::vector{100001, 100002, 100000}));
    const QStringList moved = ListFiles(CSDStructFolder(path), "GCS100000_*.csf");
    ASSERT_EQ(moved.size(), 1);
    EXPECT_TRUE(moved[0].startsWith(QStringLiteral(u"GCS100000_long - \u00c50.5 \u00c51.5"))) << moved[0].toStdString();
    EXPECT_TRUE(moved[0].endsWith(".csf"));
    EXPECT_LE(QFile::encodeName(moved[0]).size(), 255);
    EXPECT_EQ(ReadGcsdStructure(path, ReadGcsdDirectory(path)[2]).Texts.PhaseId, "long");
}

TEST_F(GcsdStore, DamagedDatabasesAreRefusedAndNamesAreBuiltSafely)
{
    const QString path = CsdFile("bad.csd");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("gcsd\xff\xff\xff\x7f");
    file.close();
    EXPECT_FALSE(ReadGcsdCounts(path));
    EXPECT_THROW(AddCSDPhase(path, Salt(), {"x", "Na Cl"}), Error);
    EXPECT_EQ(CSDStructFileName("GCS1234", "NaCl (rock salt)", "Na Cl"), "GCS1234_NaCl - Na Cl.csf");
    EXPECT_EQ(CSDStructFileName("GCS1", "../../x/y", "A/B"), "GCS1_.._.._x_y - A_B.csf");
    // A formula too long for a file's name is cut to fit, also where its characters take two bytes each.
    for (const QString& element : {QString("Na"), QStringLiteral(u"\u00c5\u00c5")}) {
        QString formula;
        for (int i = 0; i < 60; ++i)
            formula += element + QString::number(i) + ".5 ";
        const QString name = CSDStructFileName("GCS12345", "Salt", formula);
        EXPECT_TRUE(name.startsWith("GCS12345_Salt - " + element + "0.5 " + element + "1.5")) << name.toStdString();
        EXPECT_TRUE(name.endsWith(".csf"));
        EXPECT_LE(QFile::encodeName(name).size(), 255);
        EXPECT_GT(QFile::encodeName(name).size(), 250);
        // Such a structure is added with its structure file; the file system refused its name, and so the structure.
        const QString own = CsdFile("long.csd");
        DeleteGcsd(own, false);
        CreateGcsd(own, 1);
        EXPECT_EQ(AddCSDPhase(own, Salt(), {"Salt", formula}).Outcome, GcsdAddOutcome::Added);
        EXPECT_EQ(ListFiles(CSDStructFolder(own), "GCS1_Salt - *.csf").size(), 1);
    }
    EXPECT_EQ(CSDNumberLabel("/x/ICSD-ALL.csd", 7), "FIZ7");
}

TEST_F(GcsdStore, ItsStructuresBecomeAUserFileOfCalculatedPatterns)
{
    const QString path = CsdFile("own.csd");
    CreateGcsd(path, 20);
    AddCSDPhase(path, Silicon(), {"Silicon", "Si"});
    AddCSDPhase(path, Salt(), {"Halite", "Na Cl"});
    AddCSDPhase(path, Corundum(), {"Corundum", "Al2 O3"});
    MarkGcsdDeleted(path, 3, true);
    Structure empty = Salt(6);
    empty.Atoms.Clear();
    AddCSDPhase(path, empty, {"Nothing", "X"});

    EXPECT_EQ(FreeUserSet(), 99);
    EXPECT_TRUE(ValidUserSet(0) && ValidUserSet(95));
    EXPECT_FALSE(ValidUserSet(89) || ValidUserSet(100) || ValidUserSet(-1));
    CurrentStructure.Header.AnomalousCorr = true;
    CurrentStructure.Header.SlitCorr = false;
    CurrentStructure.Header.TwoThetaFrom = 5;
    CurrentStructure.Header.TwoThetaTo = 80;
    // The overall B of the structure that the window shows is its own, not one of the settings.
    CurrentStructure.Header.OverallBOn = true;
    CurrentStructure.Header.OverallB = 1.2F;
    const ReferenceFileResult result = CreateReferenceFile(path, "OWNCALC", 99);
    EXPECT_EQ(result.Written, 2);
    EXPECT_EQ(result.Skipped, 1);
    // The note of the new file says that the structure without atoms is not in it.
    EXPECT_EQ(ReferenceFileNote("OWNCALC.xid", result),
              "PDF Userfile [OWNCALC.xid] Created!\n1 of Its 3 Structures Left Out: No Reflections Could Be "
              "Calculated for Them (No Atoms, No Space Group, or None in the 2-Theta Range)");
    const int db = FindDB("OWNCALC").value_or(-1);
    ASSERT_GE(db, 0);
    EXPECT_EQ(RefDB[db].Count, 2);
    EXPECT_EQ(FreeUserSet(), 98);

    // Beside it, what the patterns were calculated with, as the search set-up shows it.
    const QStringList settings = ReadLines(DBFileName(db, "xrd"));
    ASSERT_GE(settings.size(), 5);
    EXPECT_TRUE(settings[0].startsWith("USER: "));
    EXPECT_TRUE(settings[2].startsWith("DATE: "));
    EXPECT_TRUE(settings[3].startsWith("XRAY: Cu (1.54056), ")) << settings[3].toStdString();
    EXPECT_TRUE(settings[3].endsWith(
        ", 2T=5-80(deg), I(cutoff)=" + QString::number(double(CurrentStructure.Header.MinIntensity)) + "%"))
        << settings[3].toStdString();
    EXPECT_TRUE(settings.contains("PROC: Correct for Anomalous Scattering"));
    EXPECT_TRUE(settings.contains("PROC: Overall Temperature Factor: (0)")) << settings.join("\n").toStdString();
    EXPECT_FALSE(settings.contains("PROC: Theta Compensating Slit"));

    // One more, by itself: the file's next number; a structure without lines adds nothing. The file's companions
    // stay: its settings and the names of its minerals hold of the cards that it had.
    const QByteArray minerals("U6\0\0\0\0", 6);
    SaveBytes(DBFileName(db, "mid"), minerals);
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    EXPECT_TRUE(AddStructureToUserfile(path, entries[0], db));
    EXPECT_FALSE(AddStructureToUserfile(path, entries[3], db));
    EXPECT_EQ(User().LastStatus(), "No Reflections Calculated for [Nothing]");
    EXPECT_EQ(RefDB[db].Count, 3);
    EXPECT_EQ(ReadLines(DBFileName(db, "xrd")), settings);
    EXPECT_EQ(ReadBytes(DBFileName(db, "mid")), minerals);

    // Made anew under the same name, the file has the settings of its own calculation alone.
    CurrentStructure.Header.AnomalousCorr = false;
    CreateReferenceFile(path, "OWNCALC", 99);
    EXPECT_FALSE(ReadLines(DBFileName(db, "xrd")).contains("PROC: Correct for Anomalous Scattering"));
    EXPECT_FALSE(FileExists(DBFileName(db, "mid")));

    // Stopped, it says how far it came.
    int asked = 0;
    const ReferenceFileResult stopped =
        CreateReferenceFile(path, "OWNSTOP", 98, [&asked](double) { return ++asked <= 2; });
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_EQ(ReferenceFileNote("OWNSTOP.xid", stopped),
              "PDF Userfile [OWNSTOP.xid] Created!\nStopped after 2 of Its 3 Structures: the Others Are Not in It");
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

/// A structure whose anisotropic values no crystal has is calculated with its isotropic B: the user file holds its
/// pattern, and the note and the database's log say which.
TEST(GcsdReferenceFile, SaysWhichPatternsTookTheIsotropicBForInvalidAnisotropicValues)
{
    ASSERT_FALSE(LoadSGTables(true));
    LoadPDFIndex();
    const QString path = CsdFile("odd.csd");
    CreateGcsd(path, 1);
    AddCSDPhase(path, RockSalt(), {"Halite", "Na Cl"});
    Structure odd = RockSalt();
    odd.Cell.Lengths = {5.5F, 5.5F, 5.5F};
    odd.Header.ThermalKind = ThermalKind::UAniso;
    odd.Atoms[1].Label = "Na1";
    odd.Atoms[1].Aniso = {0.01F, 0.01F, -0.01F, 0, 0, 0};
    AddCSDPhase(path, odd, {"Odd salt", "Na Cl"});

    const ReferenceFileResult result = CreateReferenceFile(path, "ODDCALC", 99);
    EXPECT_EQ(result.Written, 2);
    EXPECT_EQ(result.InvalidTemperature, 1);
    EXPECT_THAT(ReferenceFileNote("ODDCALC.xid", result).toStdString(),
                testing::EndsWith("\n1 of Its 2 Structures Calculated with Invalid Temperature Factors Replaced by "
                                  "Their Biso (See the Database Log)"));
    EXPECT_THAT(ReadLines(CSDPartPath(path, 0)).last().toStdString(),
                testing::EndsWith("!!! [GCS2] Odd salt Invalid Temperature Factor [Na1]"));

    const int db = FindDB("ODDCALC").value_or(-1);
    ASSERT_GE(db, 0);
    EXPECT_TRUE(AddStructureToUserfile(path, ReadGcsdDirectory(path)[1], db));
    EXPECT_EQ(User().LastStatus(), "Invalid Temperature Factor [Na1] [Odd salt]");
    EXPECT_TRUE(AddStructureToUserfile(path, ReadGcsdDirectory(path)[0], db));
    EXPECT_EQ(ReferenceFileNote("x.xid", CreateReferenceFile(path, "ODDCALC", 99)).count('\n'), 1);
}

/// Calculated in the Guinier camera, a structure with a reflection where its LP factor has no value gives that one no
/// intensity: the note and the database's log say which structures, and adding one says it on the status line.
TEST(GcsdReferenceFile, SaysWhichPatternsGaveNoIntensityWhereTheLpFactorHasNoValue)
{
    ASSERT_FALSE(LoadSGTables(true));
    LoadPDFIndex();
    const StructRec window = CurrentStructure.Header;
    CurrentStructure.Header.GeometryKind = 2;
    CurrentStructure.Header.TwoThetaFrom = 5;
    CurrentStructure.Header.TwoThetaTo = 120;
    const QString path = CsdFile("guinier.csd");
    CreateGcsd(path, 1);
    AddCSDPhase(path, RockSalt(), {"Halite", "Na Cl"});
    // Its 400 0.05 degree above 90, where sin 4 theta is all but 0, and 111, 220 and 311 below.
    Structure near = Silicon();
    const float a = float(Lambda() / (2 * std::sin(90.05 * std::numbers::pi / 360)) * 4);
    near.Cell.Lengths = {a, a, a};
    near.Cell.Volume = a * a * a;
    AddCSDPhase(path, near, {"Silicon", "Si"});

    const ReferenceFileResult result = CreateReferenceFile(path, "GUINCALC", 99);
    EXPECT_EQ(result.Written, 2);
    EXPECT_EQ(result.UndefinedLp, 1);
    EXPECT_THAT(ReferenceFileNote("GUINCALC.xid", result).toStdString(),
                testing::EndsWith("\n1 of Its 2 Structures Calculated with Reflections Given No Intensity, Where the "
                                  "LP Factor Has No Value (See the Database Log)"));
    const QString said =
        "2 Reflection(s) Given No Intensity: within 0.1 Degrees of 90.0 Degrees Two-Theta, Where the LP Factor Has No "
        "Value";
    EXPECT_THAT(ReadLines(CSDPartPath(path, 0)).last().toStdString(),
                testing::EndsWith("!!! [GCS2] Silicon " + said.toStdString()));

    const int db = FindDB("GUINCALC").value_or(-1);
    ASSERT_GE(db, 0);
    EXPECT_TRUE(AddStructureToUserfile(path, ReadGcsdDirectory(path)[1], db));
    EXPECT_EQ(User().LastStatus(), said + " [Silicon]");
    CurrentStructure.Header.GeometryKind = 1;
    EXPECT_EQ(CreateReferenceFile(path, "GUINCALC", 99).UndefinedLp, 0) << "the diffractometer's factor has a value";

    // Under the window's beam inclination of 42.7 degrees silicon's 220 lies where the factor has no value.
    CurrentStructure.Header.GeometryKind = 2;
    StructSettings.BeamAngle = 42.7F;
    const QString inclined = CsdFile("inclined.csd");
    CreateGcsd(inclined, 1);
    AddCSDPhase(inclined, Silicon(), {"Silicon", "Si"});
    EXPECT_EQ(CreateReferenceFile(inclined, "INCLINED", 99).UndefinedLp, 1);
    EXPECT_THAT(ReadLines(CSDPartPath(inclined, 0)).last().toStdString(),
                testing::HasSubstr("within 0.1 Degrees of 47.3 Degrees Two-Theta"));
    StructSettings.BeamAngle = 0;
    CurrentStructure.Header = window;
}

TEST_F(GcsdStore, OnlyAnotherUserWithSettingsOfTheirOwnIsOfferedTheProgramsDatabasesAndMayNotChangeThem)
{
    RefDbPaths.SharedCsdFolder = AddSlash(Scratch("program/csd"));
    MakeFolder(RefDbPaths.SharedCsdFolder);
    const QString shared = QDir::cleanPath(RefDbPaths.SharedCsdFolder + "minerals.csd");
    CreateGcsd(shared, 1);
    AddCSDPhase(shared, RockSalt(), {"Halite", "Na Cl"});
    CreateGcsd(RefDbPaths.SharedCsdFolder + "empty.csd", 1);
    CreateGcsd(CsdFile("mine.csd"), 1);
    AddCSDPhase(CsdFile("mine.csd"), RockSalt(), {"Halite", "Na Cl"});
    CreateGcsd(CsdFile("user.csd"), 1);
    const QString mine = QDir(CsdFile({})).filePath("mine.csd");
    struct Case {
        QString Owner;
        bool OwnSettings;
        bool Offered;
    };
    for (const Case& c :
         {Case{"someone else", true, true}, Case{LoginName(), true, false}, Case{"someone else", false, false}}) {
        SCOPED_TRACE(c.Owner.toStdString() + (c.OwnSettings ? ", own settings" : ""));
        QSettings(QSettings::IniFormat, QSettings::SystemScope, "QLV", "KELO6").setValue("Owner", c.Owner);
        UserSettings = c.OwnSettings;
        EXPECT_EQ(SharedGcsdFiles(), c.Offered ? QStringList{shared} : QStringList{}) << "the empty one is not offered";
        EXPECT_EQ(OtherGcsdFiles("user.csd"), c.Offered ? (QStringList{mine, shared}) : QStringList{mine});
        EXPECT_EQ(IsReadOnlyGcsd(shared), c.Offered);
        EXPECT_EQ(GcsdPathOf(shared), c.Offered ? shared : "minerals.csd");
        EXPECT_FALSE(IsReadOnlyGcsd("mine.csd"));
        EXPECT_TRUE(IsReadOnlyGcsd("qlv-minerals.csd"));
        const QString log = CSDPartPath(shared, 0);
        const qsizetype lines = FileExists(log) ? ReadLines(log).size() : 0;
        LogGcsdEvent(shared, "Looked at");
        EXPECT_EQ(FileExists(log) ? ReadLines(log).size() : 0, lines + (c.Offered ? 0 : 1))
            << "the log of a database that the user may not change is kept as it is";
    }
    // Merged into a database of the user's own, it is only read, also where its folder takes no lock file.
    ASSERT_TRUE(QFile::link(Scratch("nowhere"), GcsdLock::PathOf(shared)));
    MergeGcsd(CsdFile("mine.csd"), shared, CsdFile("both.csd"));
    EXPECT_EQ(ReadGcsdCounts(CsdFile("both.csd"))->RecordCount, 2);
    EXPECT_EQ(ReadGcsdCounts(shared)->RecordCount, 1);

    // Where the user's own folder is the program's, what lies there is the user's own.
    QSettings(QSettings::IniFormat, QSettings::SystemScope, "QLV", "KELO6").setValue("Owner", "someone else");
    UserSettings = true;
    RefDbPaths.SharedCsdFolder = RefDbPaths.CsdFolder;
    EXPECT_TRUE(SharedGcsdFiles().isEmpty());
    EXPECT_FALSE(IsReadOnlyGcsd("mine.csd"));
}

} // namespace
} // namespace kelo
