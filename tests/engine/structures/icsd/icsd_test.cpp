/*
 * Checks the reading of ICSD entries from both of their forms, an SQLite database and a binary
 * file with two index files, and the log written about such reads. The fixtures build small copies
 * in the scratch folder, which ReadIcsdEntry then turns into a structure with its warnings and
 * notes. The log tests call LogIcsdEntry directly and read the lines back. The scripted user, the
 * log folder and the macro flag are shared between tests, so a test sets what it depends on before
 * the read.
 */
#include "engine/core/commands/refdb.h"
#include "engine/model/macros.h"
#include "engine/model/refdatabases.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/icsd/icsdentry.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/structures/icsd/icsdremarks.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "platform/codec.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/safesave.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QScopedValueRollback>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>

namespace kelo {
namespace {

/// A small ICSD in the database form, with a password that the user types when it is opened.
QString WriteIcsdDatabase()
{
    const QString path = Scratch("icsd.sqlite");
    {
        // The connection and its query live in this inner block because Qt wants no object to use
        // a connection when removeDatabase is called on its name.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        // The statements run in order, so a table must be created before its rows. IDNUM joins the
        // tables, while the tests ask for COLL_CODE: code 1234 is IDNUM 7. Entry 8 spells its
        // group 'F M -3 M', which SPACE_GROUP doesn't list in that case, and that is how the
        // incomplete entry comes about.
        for (const char* statement : {
                 "CREATE TABLE ICSD (IDNUM INTEGER, COLL_CODE INTEGER, MIN_NAME TEXT, MIN_ORIGIN TEXT, CHEM_NAME TEXT,"
                 " STRUCT_FORM TEXT, SGR TEXT, A_TEXT TEXT, B_TEXT TEXT, C_TEXT TEXT, ALPHA_TEXT TEXT, BETA_TEXT TEXT,"
                 " GAMMA_TEXT TEXT, R_VAL TEXT, YEAR INTEGER, Z INTEGER, AU_TITLE TEXT, AUTHORS_TEXT TEXT)",
                 "INSERT INTO ICSD VALUES (7, 1234, 'Quartz', 'Brazil', 'Silicon oxide', 'Si O2', 'P 32 2 1',"
                 " '4.9134(2)', '4.9134(2)', '5.4052(3)', '90', '90', '120', '0.03', 1987, 3, 'Low quartz', 'A. "
                 "Author')",
                 "INSERT INTO ICSD VALUES (8, 99, NULL, NULL, 'O''Brien''s salt', 'Na Cl', 'F M -3 M',"
                 " '5.64', '5.64', '5.64', '90', '90', '90', NULL, NULL, 4, NULL, NULL)",
                 "CREATE TABLE SPACE_GROUP (SGR TEXT, SGR_DISP TEXT, SGR_NUM INTEGER)",
                 "INSERT INTO SPACE_GROUP VALUES ('P 32 2 1', 'P 32 2 1', 154)",
                 // Rock salt twice more: its sodium of an occupancy of 1.5, and its sodium's site listed twice.
                 "INSERT INTO ICSD VALUES (9, 101, 'Halite', NULL, NULL, 'Na Cl', 'F m -3 m',"
                 " '5.64', '5.64', '5.64', '90', '90', '90', NULL, NULL, 4, NULL, NULL)",
                 "INSERT INTO ICSD VALUES (10, 102, 'Halite', NULL, NULL, 'Na Cl', 'F m -3 m',"
                 " '5.64', '5.64', '5.64', '90', '90', '90', NULL, NULL, 4, NULL, NULL)",
                 "INSERT INTO SPACE_GROUP VALUES ('F m -3 m', 'F m -3 m', 225)",
                 "CREATE TABLE REFERENCES_ (X INTEGER)",
                 "CREATE TABLE \"REFERENCES\" (IDNUM INTEGER, CODEN TEXT, VOLUME INTEGER, YEAR INTEGER, PAGE_FIRST "
                 "INTEGER,"
                 " PAGE_LAST INTEGER)",
                 "INSERT INTO \"REFERENCES\" VALUES (7, 'AMMIAY', 62, 1977, 1127, 1133)",
                 "CREATE TABLE CODEN (CODEN TEXT, J_TITLE TEXT)",
                 "INSERT INTO CODEN VALUES ('AMMIAY', 'American Mineralogist')",
                 "CREATE TABLE ICSD_REMARKS (IDNUM INTEGER, STD_REM_CODE TEXT, ADD_COM TEXT)",
                 "INSERT INTO ICSD_REMARKS VALUES (7, 'RT', 'at 295 K')",
                 "CREATE TABLE STANDARD_REMARKS (STD_REM_CODE TEXT, STD_REM_TEXT TEXT)",
                 "INSERT INTO STANDARD_REMARKS VALUES ('RT', 'Room temperature')",
                 "CREATE TABLE ICSD_TESTS (IDNUM INTEGER, TEST_CODE INTEGER)",
                 "CREATE TABLE TEST_FLAGS (TEST_FLAG_CODE INTEGER, TEST_FLAG_TEXT TEXT)",
                 "CREATE TABLE P_RECORD (IDNUM INTEGER, ATOM_SYMBOL TEXT, ATOM_NUM INTEGER, OX_STATE INTEGER,"
                 " X_TEXT TEXT, Y_TEXT TEXT, Z_TEXT TEXT, ATF_CODE TEXT, SOF_TEXT TEXT, ITF_CODE TEXT, ITF_TEXT TEXT)",
                 "INSERT INTO P_RECORD VALUES (7, 'Si', 1, 4, '0.4697(1)', '0', '0.6667', 'I', NULL, 'U', '0.01(1)')",
                 "INSERT INTO P_RECORD VALUES (7, 'O', 1, -2, '0.4135', '0.2669', '0.1191', 'I', NULL, 'B', '0')",
                 "INSERT INTO P_RECORD VALUES (7, NULL, 2, -2, '0.1', '0.2', NULL, 'I', NULL, 'B', '1')",
                 "INSERT INTO P_RECORD VALUES (7, 'O', 3, -2, '0.2', '0.3', '0.4', 'A', NULL, NULL, NULL)",
                 "INSERT INTO P_RECORD VALUES (8, 'Na', 1, 1, '0', '0', '0', 'I', NULL, 'B', '1.2')",
                 "INSERT INTO P_RECORD VALUES (8, 'Cl', 1, -1, '1/2', '1/2', '1/2', 'I', NULL, 'B', '1.1')",
                 "INSERT INTO P_RECORD VALUES (9, 'Na', 1, 1, '0', '0', '0', 'I', '1.5', 'B', '1.2')",
                 "INSERT INTO P_RECORD VALUES (9, 'Cl', 1, -1, '1/2', '1/2', '1/2', 'I', NULL, 'B', '1.1')",
                 "INSERT INTO P_RECORD VALUES (10, 'Na', 1, 1, '0', '0', '0', 'I', NULL, 'B', '1.2')",
                 "INSERT INTO P_RECORD VALUES (10, 'Cl', 1, -1, '1/2', '1/2', '1/2', 'I', NULL, 'B', '1.1')",
                 "INSERT INTO P_RECORD VALUES (10, 'Na', 2, 1, '1/2', '1/2', '0', 'I', NULL, 'B', '1.2')",
             })
            EXPECT_TRUE(q.exec(statement)) << statement;
        // Closing comes before the block ends, and the name is freed after it, so the reader opens
        // the finished file on a connection of its own.
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
    return path;
}

TEST(IcsdDatabase, GivesItsEntriesWithTheirTextsAndAtoms)
{
    ScriptedFeedback& user = User();
    const QString path = WriteIcsdDatabase();
    int asked = 0;
    // The handler only counts how often it is asked; the count is checked at the end of the test.
    Command::AskCredentials.Handle([&](const QString&) {
        ++asked;
        return std::optional<Credentials>(Credentials{{}, "secret"});
    });
    ASSERT_TRUE(IsIcsdDatabase(path));
    // No fixture writes this path or the next one, so the two answers have to come from the path
    // itself.
    EXPECT_FALSE(IsIcsdDatabase("/icsd/ICSD.NEW"));
    EXPECT_TRUE(IsIcsdDatabase("/icsd/ICSD.MDE"));

    // The -1 gives no entry number, so the entry is looked up by its code. The binary tests below
    // pass a number from 0 up to address an entry directly.
    const std::optional<IcsdEntry> quartz = ReadIcsdEntry(path, 1234, -1, {});
    ASSERT_TRUE(quartz.has_value());
    const Structure& s = quartz->Read.Value;
    EXPECT_EQ(s.Name, "Quartz, Brazil") << "the origin of a mineral follows its name";
    EXPECT_EQ(s.Formula, "Si O2");
    // The title and authors come from the ICSD row, volume, year and pages from REFERENCES, and
    // the journal's name from CODEN by way of AMMIAY.
    EXPECT_EQ(s.Reference, "\"Low quartz\", A. Author, American Mineralogist, v62 (1977) 1127-1133");
    EXPECT_TRUE(s.Notes.contains("Room temperature at 295 K"));
    EXPECT_TRUE(s.Notes.contains("R=0.03"));
    // The year 1987 of the ICSD row is kept as two digits. The reference above shows 1977 because
    // its year is that of the REFERENCES row.
    EXPECT_EQ(quartz->EntryYear, 87);
    EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 154);
    // Four rows belong to IDNUM 7. The third has NULL for z, so Atoms[3] is the oxygen of the
    // fourth row.
    ASSERT_EQ(s.AtomCount(), 3) << "a row without z adds no atom";
    // The silicon is given as U, and B is 8 pi squared times U: 0.01 * 78.957 = 0.78957. Its text
    // 0.01(1) has an uncertainty of 0.01 too, hence the same number for BisoEsd below.
    EXPECT_NEAR(s.Atoms[1].Biso, 0.78957, 1e-5);
    EXPECT_NEAR(s.Atoms[1].BisoEsd, 0.78957, 1e-5);
    // This oxygen has a B written as 0, which counts as not given, just like the missing one of
    // the next atom.
    EXPECT_FALSE(s.Atoms[2].BisoGiven);
    EXPECT_FALSE(s.Atoms[3].BisoGiven) << "a site of no temperature factor";
    EXPECT_TRUE(quartz->NonPositiveB);
    const QString said = "Temperature Factors Not Given or of 0 or Less Replaced by the Default B [" +
                         s.Atoms[2].Label + ", " + s.Atoms[3].Label + "]";
    // The whole list is compared, so a second warning of whatever kind would fail here. One line
    // has to name both atoms.
    EXPECT_EQ(quartz->Read.State.Warnings, QStringList{said});
    EXPECT_TRUE(s.Notes.contains(said));
    // The digit in parentheses counts in the last decimal place written: 5.4052(3) is 5.4052 with
    // an uncertainty of 0.0003.
    EXPECT_FLOAT_EQ(s.Cell.Esd[2], 0.0003F);
    EXPECT_EQ(s.Header.IcsdCode, 1234);
    EXPECT_TRUE(quartz->Complete);

    // A name with quotes is a value, not SQL; a group missing from its table leaves the structure incomplete.
    const std::optional<IcsdEntry> salt = ReadIcsdEntry(path, 99, -1, {});
    ASSERT_TRUE(salt.has_value());
    EXPECT_EQ(salt->Read.Value.Name, "O'Brien's salt");
    EXPECT_FALSE(salt->Complete);
    EXPECT_TRUE(user.LastStatus().startsWith("Unknown Space Group")) << user.LastStatus().toStdString();

    // Occupancies that no site holds are named, as a file's read names them: an atom's own, and a site's twice.
    const std::vector<std::pair<int, QString>> overfull{{101, "[Na 1]"}, {102, "[Na 1 + Na 2]"}};
    for (const auto& [code, named] : overfull) {
        const std::optional<IcsdEntry> entry = ReadIcsdEntry(path, code, -1, {});
        ASSERT_TRUE(entry.has_value());
        const QString note = "Occupancies above 1 Kept as Written " + named;
        // Only the warnings on occupancies are compared, so other findings of the entry don't
        // matter here.
        EXPECT_EQ(entry->Read.State.Warnings.filter("Occupancies"), QStringList{note});
        EXPECT_TRUE(entry->Read.Value.Notes.contains(note)) << entry->Read.Value.Notes.toStdString();
    }
    EXPECT_TRUE(quartz->Read.State.Warnings.filter("Occupancies").isEmpty());

    // A code that is in no row gives no entry and a status line, not an exception.
    EXPECT_FALSE(ReadIcsdEntry(path, 5555, -1, {}).has_value());
    EXPECT_EQ(user.LastStatus(), "ICSD #5555 Invalid or not in Index Files.");
    EXPECT_EQ(asked, 0) << "an SQLite copy opens without a password";
    // The handler refers to the local counter, so it must be taken away before the test returns.
    Command::AskCredentials.Handle({});
}

/// An entry of the binary file form: its tagged items, with `moreAtoms` sites of chlorine after its two atoms, and
/// then the items that `more` writes.
QByteArray BinaryEntry(int code, int moreAtoms = 0, const std::function<void(Codec&)>& more = {})
{
    // Items follow each other without a gap or an overall length: a 16-bit tag, then a layout that
    // depends on the tag. A reader has to know the size of each item to find the next, so widths
    // and padding here must match it to the byte.
    Codec out;
    out.Write<qint16>(50).Pad(6);
    out.Write<qint16>(2149).Write<qint32>(code).Pad(9);
    // The length is a single byte, so a text may have at most 255 bytes; a longer one would wrap
    // the count and shift all that follows.
    const auto counted = [&](int tag, const QByteArray& text) {
        out.Write<qint16>(tag).Write<quint8>(text.size()).WriteRaw(text);
    };
    // The same tag is written twice on purpose: the first formula is the one to keep, with its
    // blanks in EntryFormula and without them in the structure.
    counted(2151, " Na Cl ");
    counted(2151, "second formula");
    out.Write<qint16>(2152);
    for (float v : {5.64F, 5.64F, 5.64F, 90.0F, 90.0F, 90.0F, 0.01F, 0.01F, 0.01F, 0.0F, 0.0F, 0.0F})
        out.Write<float>(v);
    // The 2.165 comes back in the notes as Dx=2.165.
    out.Write<qint16>(4).Write<float>(2.165F).Write<float>(0);
    counted(2153, " F M -3 M ");
    // Within this lambda, code is the letter that says whether b is a B or a U value; it hides the
    // entry's number of the same name.
    const auto atom = [&](std::array<float, 3> xyz, int element, int number, float charge, char code, float b) {
        out.Write<qint16>(2154);
        for (float v : xyz)
            out.Write<float>(v);
        for (int i = 0; i < 3; ++i)
            out.Write<float>(0);
        out.Write<quint8>(element).Write<qint16>(number).Write<float>(charge).Pad(2);
        out.Write<float>(1).Write<float>(0).Pad(2).Write<quint8>(quint8(code)).Write<float>(b).Write<float>(0);
    };
    atom({0, 0, 0}, 11, 1, 1, 'B', 1.2F);
    // Coordinates of -1 mark an atom to be skipped, so the entry yields two atoms from these three
    // items.
    atom({-1, -1, -1}, 11, 2, 1, 'B', 1.2F);
    atom({0.5F, 0.5F, 0.5F}, 17, 1, -1, 'U', 0.01F);
    // The chlorine numbers go on from 2, since 1 is taken above. x grows by 0.001 per atom so that
    // no two sites coincide; 999 more atoms end at x = 0.999 and number 1000.
    for (int i = 0; i < moreAtoms; ++i)
        atom({0.001F * float(i + 1), 0.25F, 0.25F}, 17, i + 2, -1, 'B', 1);
    // Both items of this tag are used, joined by a comma: "Halite, Rock salt".
    counted(2155, "Halite");
    counted(2155, "Rock salt");
    out.Write<qint16>(2160).Write<float>(0.025F);
    // The extra items come last, after the R value, so they can also repeat a tag that was written
    // above.
    if (more)
        more(out);
    return out.Bytes();
}

/// The ICSD file of one entry at byte 1000, with the index files that name it by its code, in the scratch folder.
QString WriteOneEntryIcsd(const QString& folder, int code, const QByteArray& entry)
{
    QByteArray file(0x100000, '\0');
    // As many bytes are replaced as are put in, so the file keeps its size and the entry starts at
    // exactly byte 1000.
    file.replace(1000, entry.size(), entry);
    const QString path = WriteScratch(folder + "/icsd.new", file);
    Codec index;
    // An index.col record is a pair of 32-bit numbers, the code and the entry's number. That
    // number counts the 32-bit offsets in index.rel, so here number 0 leads to offset 1000.
    index.Write<qint32>(code).Write<qint32>(0);
    WriteScratch(folder + "/index.col", index.Bytes());
    Codec offsets;
    offsets.Write<qint32>(1000);
    WriteScratch(folder + "/index.rel", offsets.Bytes());
    return path;
}

TEST(IcsdEntryFile, IsReadThroughItsIndexFiles)
{
    ScriptedFeedback& user = User();
    user.Statuses.clear();
    QByteArray file(0x100000, '\0');
    const QByteArray entry = BinaryEntry(4321);
    file.replace(1000, entry.size(), entry);
    const QString path = WriteScratch("icsd/icsd.new", file);
    Codec index;
    // Code 4321 leads to entry 1, whose offset is 1000. The 16-bit value at the end is no full
    // pair, and the lookup has to cope with it.
    index.Write<qint32>(1111).Write<qint32>(0).Write<qint32>(4321).Write<qint32>(1).Write<qint16>(7);
    WriteScratch("icsd/index.col", index.Bytes());
    Codec offsets;
    offsets.Write<qint32>(0).Write<qint32>(1000);
    WriteScratch("icsd/index.rel", offsets.Bytes());

    const std::optional<IcsdEntry> salt = ReadIcsdEntry(path, 4321, -1, {});
    ASSERT_TRUE(salt.has_value());
    const Structure& s = salt->Read.Value;
    EXPECT_EQ(s.Formula, "Na Cl") << "the first formula";
    EXPECT_EQ(salt->EntryFormula, " Na Cl ");
    EXPECT_EQ(s.Name, "Halite, Rock salt");
    EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 225);
    ASSERT_EQ(s.AtomCount(), 2) << "an atom at -1, -1, -1 is skipped";
    EXPECT_EQ(s.Atoms[1].Multiplicity, 4);
    // The chlorine's factor is a U of 0.01, converted to B as 0.01 * 78.957.
    EXPECT_NEAR(s.Atoms[2].Biso, 0.78957, 1e-5);
    EXPECT_TRUE(s.Notes.contains("Dx=2.165"));
    EXPECT_TRUE(s.Notes.contains("R=0.025"));
    EXPECT_TRUE(salt->Complete);

    EXPECT_FALSE(ReadIcsdEntry(path, 9999, -1, {}).has_value());
    EXPECT_EQ(user.LastStatus(), "ICSD #9999 Invalid or not in Index Files.");
    // With an entry number given, the index of codes isn't what finds the entry: number 0 leads to
    // offset 0, where the file holds only zeros.
    EXPECT_THROW(ReadIcsdEntry(path, 4321, 0, {}), Error) << "entry 0 lies where no entry mark is";
    EXPECT_FALSE(ReadIcsdEntry(path, 4321, 1000000, {}).has_value()) << "an entry number beyond the index";
    // The codec still holds the two earlier offsets, so this one becomes entry 2. It lies far past
    // the file of 0x100000 bytes.
    offsets.Write<qint32>(0x7FFFFFF0);
    WriteScratch("icsd/index.rel", offsets.Bytes());
    EXPECT_THROW(ReadIcsdEntry(path, 4321, 2, {}), Error) << "an offset beyond the file";
}

/// The entry's texts and an atom's anisotropic values, each item where its layout puts it: an item read with a byte too
/// many or too few would leave the items after it unread or garbled.
TEST(IcsdEntryFile, ReadsEachItemOfItsLayout)
{
    const QString path = WriteOneEntryIcsd(
        "items", 77, BinaryEntry(77, 0, [](Codec& out) {
            const auto counted = [&](int tag, const QByteArray& text, bool padFirst) {
                out.Write<qint16>(tag);
                // Some items have a byte between the tag and the length, others do not; the
                // callers below say which.
                if (padFirst)
                    out.Pad(1);
                out.Write<quint8>(text.size()).WriteRaw(text);
            };
            counted(2150, " Sodium chloride ", false);
            out.Pad(1);
            counted(2156, " Crystal structure of halite ", false);
            counted(2157, " Someone A, Another B ", false);
            // The items give year 80, volume 12 and pages 100 to 105, which the reference shows as
            // v12 (1980) 100-105. The six letters add no text to it.
            out.Write<qint16>(2158).Write<qint16>(80);
            out.Write<quint8>(6).WriteRaw("ZZZZZZ").Write<qint32>(12).Write<qint32>(100).Write<qint32>(105).Pad(3);
            counted(2159, " A remark ", true);
            // This remark is given as a number, not as text, and appears in the notes as Code=12.
            out.Write<qint16>(2162).Write<qint16>(12);
            // The U values of the sodium atom, each followed by its uncertainty.
            out.Write<qint16>(2163).Write<quint8>(2).Write<quint8>(11).Write<qint16>(1);
            // Six pairs of value and uncertainty: the three diagonal values are 0.012 with 0.0001,
            // the three others 0. The item names its atom by element 11 and number 1, so it
            // belongs to the first sodium.
            for (float v : {0.012F, 0.0001F, 0.012F, 0.0001F, 0.012F, 0.0001F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F})
                out.Write<float>(v);
            counted(2171, " 7647-14-5 ", true);
            out.Write<qint16>(2160).Write<float>(0.031F);
        }));

    const std::optional<IcsdEntry> entry = ReadIcsdEntry(path, 77, -1, {});
    ASSERT_TRUE(entry.has_value());
    const Structure& s = entry->Read.Value;
    // The name of tag 2150 takes the place of "Halite, Rock salt", which the fixture writes as
    // well.
    EXPECT_EQ(s.Name, "Sodium chloride");
    EXPECT_EQ(s.Reference, "\"Crystal structure of halite\", Someone A, Another B, v12 (1980) 100-105");
    ASSERT_EQ(s.AtomCount(), 2);
    EXPECT_EQ(s.Atoms[1].Charge, 1);
    EXPECT_EQ(s.Atoms[2].Charge, -1);
    EXPECT_EQ(s.Header.ThermalKind, ThermalKind::UAniso);
    EXPECT_FLOAT_EQ(s.Atoms[1].Aniso[2], 0.012F);
    EXPECT_FLOAT_EQ(s.Atoms[1].AnisoEsd[2], 0.0001F);
    EXPECT_EQ(s.Atoms[1].Aniso[3], 0);
    // The mean of the three diagonal values, 0.012, gives B = 0.9475. It replaces the 1.2 that the
    // atom's own item holds.
    EXPECT_NEAR(s.Atoms[1].Biso, 0.012 * 78.95685, 1e-4) << "the B of its anisotropic values";
    EXPECT_TRUE(s.Atoms[2].IsIsotropic());
    for (const char* note : {"A remark", "Code=12", "CAS#=7647-14-5", "R=0.031"})
        EXPECT_TRUE(s.Notes.contains(note)) << note << " in " << s.Notes.toStdString();
}

TEST(IcsdEntryFile, KeepsTheFirst999AtomsOfALargerEntryAndSaysSo)
{
    ScriptedFeedback& user = User();
    // The log folder is shared state, so it is set and created before the log is looked for. An
    // old log is removed because the lines are counted at the end.
    RefDbPaths.CsdFolder = Scratch("csd");
    MakeFolder(RefDbPaths.CsdFolder);
    QFile::remove(IcsdLogPath());
    // The fixture's two valid atoms and 999 more make 1001; the one at -1, -1, -1 isn't counted.
    const QString path = WriteOneEntryIcsd("large", 4321, BinaryEntry(4321, MaxAtoms));

    const QString said = "Only the First 999 of 1001 Atoms Read";
    for (const bool unattended : {false, true}) {
        SCOPED_TRACE(unattended ? "in a conversion" : "for the user");
        user.Statuses.clear();
        // The rollback restores the flag after each pass, also when an ASSERT leaves the test
        // early.
        const QScopedValueRollback macro(MacroRunning, unattended ? 1 : 0);
        const std::optional<IcsdEntry> read = ReadIcsdEntry(path, 4321, -1, {});
        ASSERT_TRUE(read.has_value());
        const Structure& s = read->Read.Value;
        EXPECT_EQ(s.AtomCount(), MaxAtoms);
        // One sodium comes first, so the 999th atom is chlorine number 998.
        EXPECT_EQ(s.Atoms[MaxAtoms].Label, "Cl998");
        EXPECT_TRUE(s.Notes.contains(said)) << s.Notes.toStdString();
        // The items after the atoms are read all the same.
        EXPECT_EQ(s.Name, "Halite, Rock salt");
        EXPECT_TRUE(s.Notes.contains("R=0.025"));
        EXPECT_TRUE(read->Complete);
        if (!unattended) {
            EXPECT_TRUE(user.Statuses.contains(said)) << user.LastStatus().toStdString();
        }
    }
    // The entry has been read twice by now, but only one of the reads may have written to the log.
    const QStringList log = ReadLines(IcsdLogPath());
    ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("FIZ=4321 ")) << log[0].toStdString();
    EXPECT_TRUE(log[0].endsWith("<" + said + ">")) << log[0].toStdString();
}

TEST(IcsdTexts, AreBuiltFromRemarksAndNumbers)
{
    StructRec header;
    EXPECT_EQ(RemarkText(12), "Code=12");
    EXPECT_EQ(RemarkByText("PRE 2.5", header), "PRE 2.5");
    EXPECT_TRUE(header.NonAmbient);
    // Cleared by hand, so that the next remarks are judged on their own. Case doesn't matter:
    // "PRE" and "pre" are the same word to it.
    header.NonAmbient = false;
    RemarkByText("pre 1", header);
    RemarkByText("tem 100", header);
    EXPECT_FALSE(header.NonAmbient);
    RemarkByText("tem 293", header);
    EXPECT_TRUE(header.NonAmbient);
    int year = 85;
    // The two-digit 80 is shown as 1980. The year passed in last, 85, is not used for the text and
    // stays as it was.
    EXPECT_EQ(ReferenceNumbers(80, 12, 100, 105, year), "v12 (1980) 100-105");
    EXPECT_EQ(year, 85);
    // A dollar sign is removed together with the character after it.
    EXPECT_EQ(StripFormatCodes("a$/b$/c$(d"), "abcd");
}

TEST(IcsdLog, CountsTheFindingsOfARun)
{
    RefDbPaths.CsdFolder = Scratch("csd");
    MakeFolder(RefDbPaths.CsdFolder);
    StructureReadState state;
    state.OriginalSGText = "P 63/m m c";
    state.SGNumberIn = 194;
    LogIcsdEntry(0, Str::CreatingGcsd, 0, state, {});
    LogIcsdEntry(12345, Str::UnknownSpaceGroup, 0, state, {});
    // The extra value 3 selects the kinds that are named in the line, here U(i,j) and Biso.
    LogIcsdEntry(12346, Str::KindChangedByKelo, 3, state, {});
    state.OriginalSGText.clear();
    LogIcsdEntry(12347, Str::AtomListMissing, 0, state, {});
    // A negative code closes the run and carries the number of structures, here 500. The summary
    // counts 498 as included, so two of the three entries logged above are left out.
    LogIcsdEntry(-500, Str::CreatingGcsd, 0, state, {});
    const QStringList lines = ReadLines(IcsdLogPath());
    EXPECT_TRUE(lines.contains("FIZ=12345  P 63/m m c    194 <Unknown Space Group>"));
    EXPECT_TRUE(lines.contains("FIZ=12346  P 63/m m c    194 <U(i,j) -> Biso by Kelo>"));
    EXPECT_TRUE(lines.contains("FIZ=12347  ???           194 <Atom List Missing>"));
    EXPECT_TRUE(lines.contains("Number of '%1 -> %2 by Kelo' Structures = 1"));
    EXPECT_TRUE(lines.contains("Total Number of Structures = 500, Included = 498"));
}

// The texts of an entry's findings, and the agreement of its calculated pattern.
TEST(IcsdLog, WritesEachFindingAndAgreementOfAnEntry)
{
    RefDbPaths.CsdFolder = Scratch("csd");
    MakeFolder(RefDbPaths.CsdFolder);
    StructureReadState state;
    state.OriginalSGText = "F d -3 m Z S origin choice 2";
    state.SGNumberIn = 227;
    StructRec header;
    header.ThermalKind = ThermalKind::UAniso;
    header.ThermalMode = ThermalMode::AsRead;
    const IcsdAgreement measured{std::pair<double, double>(7.34, 2.1), true};
    LogIcsdEntry(0, Str::CreatingGcsd, 0, state, header); // a run starts with its counts at 0
    const struct {
        ResText Code;
        int Extra;
        ThermalMode Mode;
        IcsdAgreement Agreement;
        const char* Ends;
    } cases[] = {
        {Str::InvalidTF, 0, ThermalMode::AsRead, {}, "<Invalid TF - U(i,j)>"},
        {Str::FormulaAtomMissing, 12, ThermalMode::AsRead, {}, "<Some Formula Atom Missing (12%)>"},
        {Str::CalculateRFactor, 0, ThermalMode::AsRead, {std::nullopt, false}, "<R%>"},
        {Str::CalculateRFactor, 0, ThermalMode::AsRead, {std::nullopt, true}, "<R%> ???"},
        {Str::CalculateRFactor, 0, ThermalMode::AsRead, measured, "<R%>    7.3   2.1 [U(i,j)]"},
        {Str::CalculateRFactor, 0, ThermalMode::BisoOnly, measured, "<R%>    7.3   2.1 [Biso]"},
        {Str::CalculateRFactor, 0, ThermalMode::DefaultB, measured, "<R%>    7.3   2.1 [Biso=0.5]"},
    };
    for (const auto& c : cases) {
        header.ThermalMode = c.Mode;
        LogIcsdEntry(12345678, c.Code, c.Extra, state, header, c.Agreement);
        const QString line = ReadLines(IcsdLogPath()).last();
        // Values too long for their columns are cut, so that the columns stay aligned: the code
        // 12345678 to 7 digits and the symbol to its first 14 characters, up to the "o" of
        // "origin".
        EXPECT_EQ(line, QStringLiteral("FIZ=1234567F d -3 m Z S o227 ") + c.Ends);
    }
    // The counts were set to 0 by the opening call, so each shows the one matching case of the
    // table.
    EXPECT_EQ(IcsdCheckCounts[0], 1) << "the invalid temperature factor";
    EXPECT_EQ(IcsdCheckCounts[10], 1) << "the missing formula atom";
}

} // namespace
} // namespace kelo
