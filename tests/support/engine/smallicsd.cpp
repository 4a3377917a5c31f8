/*
 * Builds a miniature ICSD as an SQLite file and sets up a conversion that reads it. WriteSmallIcsd
 * runs a fixed list of SQL statements and gives back the path; SmallIcsdConversion calls it, makes
 * the output folder and installs a reply to the credentials query. The file must not hold these
 * tables beforehand, as a plain CREATE TABLE fails on one that exists.
 */
#include "support/engine/smallicsd.h"

#include "engine/core/commands/refdb.h"
#include "platform/files.h"
#include "support/sandbox.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kelo {

QString WriteSmallIcsd()
{
    const QString path = Scratch("icsd.sqlite");
    {
        // The inner block ends the lives of the query and the database handle before
        // removeDatabase is called. Qt counts a connection as in use while such objects exist, so
        // closing it would not be enough.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "small");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        // The order matters: a table is created before its rows go in. IDNUM ties the atoms in
        // P_RECORD to their entry; 9 has no row there, which makes it the one without atoms.
        // REFERENCES is quoted because it is an SQL keyword. A statement that fails is reported
        // with its text, and the rest still run.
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
                 "CREATE TABLE PAD (B BLOB)", // as long as the smallest real database
                 "INSERT INTO PAD VALUES (zeroblob(1100000))",
             })
            EXPECT_TRUE(q.exec(statement)) << statement;
        db.close();
    }
    QSqlDatabase::removeDatabase("small");
    return path;
}

IcsdConversion SmallIcsdConversion()
{
    // The handler stays in place after this function returns, so that it is there when the
    // conversion is run.
    Command::AskCredentials.Handle([](const QString&) { return std::optional<Credentials>(Credentials{{}, "x"}); });
    IcsdConversion c;
    c.IcsdPath = WriteSmallIcsd();
    c.Folder = Scratch("csd") + '/';
    MakeFolder(c.Folder);
    c.Settings.TwoThetaTo = 90;
    c.Source = {1.5405929, 0};
    return c;
}

} // namespace kelo
