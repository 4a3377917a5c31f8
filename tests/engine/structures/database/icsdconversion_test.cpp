#include "engine/core/commands/refdb.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/database/icsdconversion.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/scattering.h"
#include "platform/files.h"
#include "support/sandbox.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// Three entries: a mineral, a salt and one without atoms, in the database form.
QString WriteSmallIcsd()
{
    const QString path = Scratch("icsd.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "small");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* statement : {
                 "CREATE TABLE ICSD (IDNUM INTEGER, COLL_CODE INTEGER, MIN_NAME TEXT, MIN_ORIGIN TEXT, CHEM_NAME TEXT,"
                 " STRUCT_FORM TEXT, SGR TEXT, A_TEXT TEXT, B_TEXT TEXT, C_TEXT TEXT, ALPHA_TEXT TEXT, BETA_TEXT TEXT,"
                 " GAMMA_TEXT TEXT, R_VAL TEXT, YEAR INTEGER, Z INTEGER, AU_TITLE TEXT, AUTHORS_TEXT TEXT)",
                 "INSERT INTO ICSD VALUES (7, 60000, 'Periclase', NULL, 'Magnesium oxide', 'Mg O', 'F M -3 M', "
                 "'4.2112',"
                 " '4.2112', '4.2112', '90', '90', '90', NULL, 1995, 4, NULL, NULL)",
                 "INSERT INTO ICSD VALUES (8, 99, NULL, NULL, 'Sodium chloride', 'Na Cl', 'F M -3 M', '5.64', '5.64',"
                 " '5.64', '90', '90', '90', NULL, NULL, 4, NULL, NULL)",
                 "INSERT INTO ICSD VALUES (9, 500, NULL, NULL, 'Nothing', 'X', 'F M -3 M', '5', '5', '5', '90', '90',"
                 " '90', NULL, NULL, 4, NULL, NULL)",
                 "CREATE TABLE SPACE_GROUP (SGR TEXT, SGR_DISP TEXT, SGR_NUM INTEGER)",
                 "INSERT INTO SPACE_GROUP VALUES ('F M -3 M', 'F m -3 m', 225)",
                 "CREATE TABLE \"REFERENCES\" (IDNUM INTEGER, CODEN TEXT, VOLUME INTEGER, YEAR INTEGER, PAGE_FIRST "
                 "INTEGER, PAGE_LAST INTEGER)",
                 "CREATE TABLE CODEN (CODEN TEXT, J_TITLE TEXT)",
                 "CREATE TABLE ICSD_REMARKS (IDNUM INTEGER, STD_REM_CODE TEXT, ADD_COM TEXT)",
                 "CREATE TABLE STANDARD_REMARKS (STD_REM_CODE TEXT, STD_REM_TEXT TEXT)",
                 "CREATE TABLE ICSD_TESTS (IDNUM INTEGER, TEST_CODE INTEGER)",
                 "CREATE TABLE TEST_FLAGS (TEST_FLAG_CODE INTEGER, TEST_FLAG_TEXT TEXT)",
                 "CREATE TABLE P_RECORD (IDNUM INTEGER, ATOM_SYMBOL TEXT, ATOM_NUM INTEGER, OX_STATE INTEGER,"
                 " X_TEXT TEXT, Y_TEXT TEXT, Z_TEXT TEXT, ATF_CODE TEXT, SOF_TEXT TEXT, ITF_CODE TEXT, ITF_TEXT TEXT)",
                 "INSERT INTO P_RECORD VALUES (7, 'Mg', 1, 2, '0', '0', '0', 'I', NULL, 'B', '0.3')",
                 "INSERT INTO P_RECORD VALUES (7, 'O', 1, -2, '1/2', '1/2', '1/2', 'I', NULL, 'B', '0.4')",
                 "INSERT INTO P_RECORD VALUES (8, 'Na', 1, 1, '0', '0', '0', 'I', NULL, 'B', '1.2')",
                 "INSERT INTO P_RECORD VALUES (8, 'Cl', 1, -1, '1/2', '1/2', '1/2', 'I', NULL, 'B', '1.1')",
             })
            EXPECT_TRUE(q.exec(statement)) << statement;
        db.close();
    }
    QSqlDatabase::removeDatabase("small");
    return path;
}

TEST(IcsdConversion, BuildsBothSetsAndHandsOnTheirPatterns)
{
    ASSERT_FALSE(LoadSGTables(true));
    Command::AskCredentials.Handle([](const QString&) { return std::optional<Credentials>(Credentials{{}, "x"}); });
    IcsdConversion c;
    c.IcsdPath = WriteSmallIcsd();
    c.Folder = Scratch("csd/");
    MakeFolder(c.Folder);
    c.Settings.TwoThetaTo = 90;
    c.Source = {1.5405929, 0};
    std::vector<int> handed;
    c.Converted = [&handed](const ConvertedEntry& e) {
        EXPECT_TRUE(e.Pattern && e.Pattern->Lines.Count() > 3) << e.Code;
        handed.push_back(e.Code);
        return true;
    };
    const IcsdConversionResult r = BuildCompactDatabases(c);
    CloseIcsd();
    EXPECT_EQ(r.Entries, 3);
    EXPECT_EQ(r.Read, 2);
    EXPECT_EQ(r.Minerals, 1);
    EXPECT_EQ(handed, (std::vector<int>{99, 60000})); // by rising collection code

    const std::vector<GcsdEntry> all = ReadGcsdDirectory(c.Folder + "ICSD-ALL.csd");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].Number, 60000);
    EXPECT_EQ(all[1].ThermalCode, 950);
    EXPECT_EQ(GcsdSourceOf(c.Folder + "ICSD-ALL.csd"), GcsdSource::IcsdDatabase);
    const std::vector<GcsdEntry> minerals = ReadGcsdDirectory(c.Folder + "ICSD-MIN.csd");
    ASSERT_EQ(minerals.size(), 1u);
    const GcsdRecord periclase = ReadGcsdStructure(c.Folder + "ICSD-MIN.csd", minerals[0]);
    EXPECT_EQ(periclase.Phase.Header.IcsdCode, 60000);
    EXPECT_EQ(periclase.Texts.Formula, "Mg O");
    EXPECT_EQ(periclase.Phase.AtomCount(), 2);

    // A run that is stopped at once still replaces the sets, with what it did.
    c.Proceed = [](double) { return false; };
    EXPECT_TRUE(BuildCompactDatabases(c).Stopped);
    CloseIcsd();
    EXPECT_TRUE(ReadGcsdDirectory(c.Folder + "ICSD-ALL.csd").empty());
}

} // namespace
} // namespace kelo
