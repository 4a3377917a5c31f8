#include "engine/structures/files/pwdreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "platform/error.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// The lines of a PWD file, each set in its columns.
QString Pwd(const QString& groupNumber, const QString& thermalCode, const QStringList& atoms, int count,
            const QString& symbol = "P 32 2 1")
{
    const auto at = [](QString line, int column, const QString& text) {
        line = line.leftJustified(column - 1 + int(text.size()), u' ');
        line.replace(column - 1, text.size(), text);
        return line;
    };
    QStringList lines{"header"};
    lines << at(at({}, 1, "Si O2"), 41, "");
    lines << at(at({}, 1, "Quartz low"), 76, "0.045");
    lines << at(at(at({}, 13, symbol), 26, "3"), 31, "alpha");
    lines << at(at(at(at({}, 1, "Am. Mineral."), 67, "62"), 71, "1127"), 76, "1987");
    lines << at(at(at({}, 3, groupNumber.rightJustified(4)), 7, QString::number(count).rightJustified(3)), 31,
                thermalCode.rightJustified(3));
    lines << "  1  2";
    lines << "    4.9134    4.9134    5.4052  90.0      90.0     120.0";
    lines << "atom header";
    lines << atoms;
    return lines.join('\n');
}

TEST(PwdFiles, AreReadByTheirColumns)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // Each occupancy is the site's share times its multiplicity: 3 and 6 fill the sites of silicon and oxygen.
    const QStringList atoms{
        "Si1        1     3      0.4697    0.0       2/3       0.5",
        "O1         2     6      0.4135    0.2669    0.1191    0.0",
        "   0.01      0.02      0.03      0.001     0.002     0.003",
    };
    const StructureRead read = ReadPwdText(Pwd("154", "3", atoms, 2), {});
    const Structure& s = read.Value;
    EXPECT_EQ(s.Name, "Quartz low (alpha)");
    EXPECT_EQ(s.Formula, "Si O2");
    EXPECT_EQ(s.Reference, "Am. Mineral., Vol 62, p1127 (1987)");
    EXPECT_EQ(s.Notes, "R=0.045");
    EXPECT_EQ(s.Header.FormulaUnits, 3);
    ASSERT_GT(s.Cell.SpaceGroup, 0);
    EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 154);
    ASSERT_EQ(s.AtomCount(), 2);
    EXPECT_EQ(s.Atoms[1].AtomicNumber, 14);
    EXPECT_EQ(s.Atoms[2].AtomicNumber, 8);
    EXPECT_FLOAT_EQ(s.Atoms[2].Occupancy, 6);
    EXPECT_TRUE(read.State.OccupanciesTimesMultiplicity);
    EXPECT_EQ(s.Atoms[1].Multiplicity, 3);
    EXPECT_EQ(s.Atoms[2].Multiplicity, 6);
    EXPECT_EQ(s.Header.ThermalKind, ThermalKind::BAniso);
    EXPECT_TRUE(s.Header.BetaFactor2);
    EXPECT_FLOAT_EQ(s.Atoms[2].Aniso[5], 0.003F);

    // Fewer atoms than announced, and the second origin of a negative number.
    const StructureRead fewer = ReadPwdText(Pwd("-227", "0", {atoms[0]}, 10, "F d -3 m"), {});
    EXPECT_EQ(fewer.Value.AtomCount(), 1);
    EXPECT_TRUE(SpaceGroupTable[fewer.Value.Cell.SpaceGroup].SettingText.startsWith("origin 2"));
    EXPECT_EQ(fewer.Value.Header.ThermalKind, ThermalKind::Biso) << "no atom had anisotropic values";
    EXPECT_EQ(fewer.State.Warnings, QStringList{"The File Ends Early: Only 1 of Its 10 Atoms Read"});
    EXPECT_TRUE(fewer.Value.Notes.endsWith("The File Ends Early: Only 1 of Its 10 Atoms Read"));
    EXPECT_TRUE(read.State.Warnings.isEmpty());

    // A negative B stands for none, and an anisotropic line of zeros gives none either: both atoms keep the default B,
    // and the read says so.
    QStringList unknown = atoms;
    unknown[0].replace("       0.5", "      -1.0");
    unknown[2] = "   0.0       0.0       0.0       0.0       0.0       0.0";
    const StructureRead none = ReadPwdText(Pwd("154", "3", unknown, 2), {});
    ASSERT_EQ(none.Value.AtomCount(), 2);
    EXPECT_FALSE(none.Value.Atoms[1].BisoGiven);
    EXPECT_FLOAT_EQ(none.Value.Atoms[1].Biso, 0.5F);
    const QString told = "Temperature Factors Not Given or of 0 or Less Replaced by the Default B [Si1, O1]";
    EXPECT_EQ(none.State.Warnings, QStringList{told});
    EXPECT_EQ(none.Value.Notes, "R=0.045. " + told);

    EXPECT_THROW(ReadPwdText("one\ntwo\nthree\n", {}), Error);
    EXPECT_THROW(ReadPwdText(Pwd("154", "0", {"Si1       99     1      0.1 0.1 0.1 0.5"}, 1), {}), Error);
    EXPECT_THROW(ReadPwdText(Pwd("154", "0", {"Si1        1     1      1e308     0.0       0.0       0.5"}, 1), {}),
                 Error);
}

// An occupancy or a coordinate that is no number would read as 0: the read is refused, naming the atom.
TEST(PwdFiles, RefuseAnAtomWhoseValueIsNoNumber)
{
    const QString oxygen = "O1         2     6      0.4135    0.2669    0.1191    0.5";
    for (const QString& silicon : {QString("Si1        1     3      0.4697    0.0       2/3O      0.5"),
                                   QString("Si1        1     3O     0.4697    0.0       2/3       0.5")}) {
        SCOPED_TRACE(silicon.toStdString());
        try {
            ReadPwdText(Pwd("154", "0", {silicon, oxygen}, 2), {});
            ADD_FAILURE() << "read";
        } catch (const Error& error) {
            EXPECT_EQ(error.Description(), "Invalid Value in the Structure [Si1]");
        }
    }
    EXPECT_NO_THROW(
        ReadPwdText(Pwd("154", "0", {"Si1        1     3      0.4697    0.0       2/3       0.5", oxygen}, 2), {}));
}

TEST(PwdFiles, LeaveOutTheSitesThatAVacancyHolds)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // A vacancy is named by its symbol where an element would be: the site holds no atom, and the read says so; a
    // vanadium site is read as one.
    const QStringList atoms{
        "Va1        2     3      0.4697    0.0       2/3       0.5",
        "Si1        1     3      0.4697    0.0       2/3       0.5",
        "Va2        2     6      0.4135    0.2669    0.1191    0.5",
        "V1         2     6      0.4135    0.2669    0.1191    0.5",
    };
    const StructureRead read = ReadPwdText(Pwd("154", "0", atoms, 4), {});
    ASSERT_EQ(read.Value.AtomCount(), 2);
    EXPECT_EQ(read.Value.Atoms[1].Label, "Si1");
    EXPECT_EQ(read.Value.Atoms[1].AtomicNumber, 14);
    EXPECT_EQ(read.Value.Atoms[2].AtomicNumber, 23);
    const QString told = "Vacant Sites Left Out - They Scatter Nothing [Va1, Va2]";
    EXPECT_EQ(read.State.Warnings, QStringList{told});
    EXPECT_TRUE(read.Value.Notes.endsWith(told)) << read.Value.Notes.toStdString();
    // Sites that vacancies alone hold leave no atom to read.
    EXPECT_THROW(ReadPwdText(Pwd("154", "0", {atoms[0], atoms[2]}, 2), {}), Error);
}

TEST(PwdFiles, TakeTheChargeOfTheTypeEntryThatNamesTheElement)
{
    ReadSFTable();
    const auto entry = [](const QString& species) {
        for (int k = 0; k < ScatFactorTable.Count(); ++k)
            if (ScatFactorTable[k].Species == species)
                return k;
        return -1;
    };
    const QString atom = "Fe1        3     1      0.1       0.2       0.3       0.5";
    for (const auto& [species, charge] : {std::pair("Fe+3", 3), std::pair("Mn+2", 0)}) {
        SCOPED_TRACE(species);
        const int k = entry(species);
        ASSERT_GE(k, 0);
        // Type 3 names the table entry k, counted from 1.
        const QString types = "  1  2" + QString::number(k + 1).rightJustified(3);
        const StructureRead read =
            ReadPwdText(Pwd("154", "0", {atom}, 1).replace("\n  1  2\n", "\n" + types + "\n"), {});
        ASSERT_EQ(read.Value.AtomCount(), 1);
        EXPECT_EQ(read.Value.Atoms[1].AtomicNumber, 26);
        EXPECT_EQ(read.Value.Atoms[1].Charge, charge);
    }
}

} // namespace
} // namespace kelo
