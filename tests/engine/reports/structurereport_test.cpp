#include "engine/core/clipboard.h"
#include "engine/reports/structurereport.h"
#include "engine/structures/calcsettingstext.h"
#include "engine/structures/files/cifreader.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

Structure Rutile(bool printEsd)
{
    StructRec options;
    options.PrintEsd = printEsd;
    return ReadCifText("data_r\n_chemical_formula_sum 'Ti O2'\n_cell_length_a 4.5937(2)\n_cell_length_c 2.9587\n"
                       "_symmetry_space_group_name_H-M 'P 42/m n m'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                       "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_B_iso_or_equiv\nTi1 0 0 0 0.4(1)\n"
                       "O1 0.30479(8) 0.30479(8) 0 0.5\n",
                       options)
        .Value;
}

TEST(StructureReport, TabulatesTheAtomsWithTheirUncertainties)
{
    const Table plain = AtomTable(Rutile(false));
    ASSERT_EQ(plain.RowCount(), 2);
    EXPECT_EQ(plain.ColumnCount(), 9);
    EXPECT_EQ(plain.Rows[1].Cells.mid(1, 7), (QStringList{"O1", "O", "4", "1", "0.30479", "0.30479", "0"}));

    const Table withEsd = AtomTable(Rutile(true));
    ASSERT_EQ(withEsd.RowCount(), 4) << "each atom with an uncertainty has a row of them";
    EXPECT_EQ(withEsd.Rows[0].Cells.last(), "0.4(0.1)");
    EXPECT_EQ(withEsd.Rows[3].Cells[1], "(esd)");
    EXPECT_EQ(withEsd.Rows[3].Cells[5], "0.00008");

    ScriptedFeedback& user = User();
    user.Messages.clear();
    CopyAtomTable(Rutile(false), "Rutile");
    const QString text = ClipboardText();
    EXPECT_TRUE(text.contains("Rutile"));
    EXPECT_TRUE(text.contains("O1\tO\t4\t1\t0.30479\t0.30479\t0\t0.5")) << text.toStdString();
}

TEST(StructureReport, IsPrinted)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    const TableReport report = StructurePages(Rutile(true));
    EXPECT_EQ(report.HeadBands.size(), 2);
    EXPECT_EQ(report.HeadBands[0].value(1), "Tetragonal: P42/mnm (136) [M=16]");
    EXPECT_TRUE(report.HeadBands[1].value(0).startsWith("CELL: 4.5937 x 4.5937 x 2.9587 <90.0 x 90.0 x 90.0>"));
    const Sheets sheets = RecordTable(report);
    ASSERT_EQ(sheets.size(), 1);
    const QStringList texts = sheets.front().Texts();
    EXPECT_TRUE(texts.contains("(esd)"));
    EXPECT_TRUE(texts.contains("Ti1"));
}

TEST(StructureReport, PrintsTheListsUnderTheirHeadings)
{
    const Structure rutile = Rutile(false);
    Table bonds{.Title = "Bonds", .Columns = {{" #"}, {"d"}}};
    bonds.AddRow({"1", "1.95"});
    const TableReport report = StructureListPages(rutile, bonds, StructureList::Bonds, "Bond Distances");
    ASSERT_EQ(report.HeadBands.size(), 3);
    EXPECT_EQ(report.HeadBands[2], (QStringList{"Bond Distances (Bond: 0.0/3.0/0.25/10.0%)", "* Abnormal Distance"}));
    const TableReport lines = StructureListPages(rutile, bonds, StructureList::Lines, "Lines");
    EXPECT_EQ(lines.HeadBands[2].value(1), "[Diffractometer LP] [Biso] [F'+F'']");
    EXPECT_EQ(RecordTable(report).size(), 1);
}

TEST(CalcSettingsText, NamesTheOptionsThatApply)
{
    StructRec h;
    EXPECT_EQ(CalcSettingsText(h, false), "[Diffractometer LP] [Biso] [F'+F'']");
    h.Polarization = 0.8F;
    EXPECT_EQ(CalcSettingsText(h, false), "[Diffractometer LP] [Biso] [F'+F''] [PC=0.8]");
    h.GeometryKind = 0;
    EXPECT_EQ(CalcSettingsText(h, true), "CALC: [Omit LP Correction] [Biso] [F'+F'']");
    h.GeometryKind = 1;
    h.Polarization = 1;
    h.OrientationCorr = true;
    h.OrientCoeff1 = 0.8F;
    h.OrientVector1 = {0, 0, 1};
    EXPECT_EQ(CalcSettingsText(h, false), "[Diffractometer LP] [Biso] [F'+F''] [O1=0.8(001)]");
}

} // namespace
} // namespace kelo
