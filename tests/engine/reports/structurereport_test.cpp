/*
 * Checks the printed report of a crystal structure, its atom table, the lists printed under its
 * head, the clipboard copy of the atoms and the text of the calculation settings. Most tests start
 * from a small rutile structure read from CIF text, change a few fields, and let a report draw
 * onto recording surfaces, which keep the figures with their texts and positions. Helpers then
 * turn those figures into lines of text, left edges or counts, so that the order of sections, page
 * breaks and column positions can be compared. Widths and row heights depend on the page, so tests
 * take them inside the drawing callback and compare afterwards. Two tests print to a PDF instead
 * and look at its page count.
 */
#include "engine/core/clipboard.h"
#include "engine/reports/structurereport.h"
#include "engine/structures/calcsettingstext.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/spacegroups.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kelo {
namespace {

// Gives two atoms, counted from 1: Atoms[1] is Ti1 and Atoms[2] is O1. The uncertainties are
// placed with care: Ti1 has one for its B only, O1 for x and y only, and so the tests can tell a
// row with empty uncertainties from a filled one. The CIF text leaves out the b axis; the tests
// expect it printed equal to a.
Structure Rutile(bool printEsd)
{
    StructRec options;
    // Goes in with the reader's options and so is set before the text is read. Tests that want
    // rows of uncertainties ask for it here.
    options.PrintEsd = printEsd;
    Structure s =
        ReadCifText("data_r\n_chemical_formula_sum 'Ti O2'\n_cell_length_a 4.5937(2)\n_cell_length_c 2.9587\n"
                    "_symmetry_space_group_name_H-M 'P 42/m n m'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                    "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_B_iso_or_equiv\nTi1 0 0 0 0.4(1)\n"
                    "O1 0.30479(8) 0.30479(8) 0 0.5\n",
                    options)
            .Value;
    s.Name = "Rutile";
    return s;
}

/// Rutile with `copies` further oxygen atoms, each with uncertainties of its coordinates.
Structure ManyAtoms(int copies, bool printEsd)
{
    // The result has copies + 2 atoms, so page tests can count on exact totals: 80 copies make 82
    // atoms.
    Structure s = Rutile(printEsd);
    for (int i = 0; i < copies; ++i) {
        // A copy of O1, so type, site, occupancy and B stay as they are there, and only label and
        // coordinates change.
        AtomRec atom = s.Atoms[2];
        // The labels go on after O1: i = 0 gives O2, and 80 copies end at O81. No label occurs
        // twice, which lets a test count how often an atom was printed.
        atom.Label = "O" + QString::number(i + 2);
        // x runs from 0 to 0.49 and starts again after 50 copies; y is negative for the test of
        // the minus sign.
        atom.Xyz = {0.01F * float(i % 50), -0.125F, 0.25F};
        atom.XyzEsd = {0.0002F, 0.0003F, 0};
        s.Atoms.Add(atom);
    }
    return s;
}

/// The texts of a sheet line by line from the top, each line from the left.
QList<QStringList> LinesOf(const RecordingSurface& sheet)
{
    // The outer key is the line, the inner one the left edge; both maps are sorted, so walking
    // them gives reading order whatever the order of drawing. Dividing y by 10 and rounding joins
    // texts of nearly the same height: 1232 and 1234 both become 123, while 1236 becomes 124. Of
    // two texts with the same line and the same x only the later one remains.
    std::map<long, std::map<double, QString>> lines;
    for (const DrawnFigure& text : sheet.Figures(Figure::Text))
        lines[std::lround(text.Points.front().y() / 10)][text.Points.front().x()] = text.Text;
    QList<QStringList> result;
    for (const auto& [y, line] : lines) {
        // Empty cells leave no mark here: a row holds just the texts that were drawn, so an index
        // into it is a column only when the cells before it are filled.
        QStringList texts;
        for (const auto& [x, text] : line)
            texts << text;
        result << texts;
    }
    return result;
}

// A missing text gives -1, which a test can tell from a position on the page by asking for at
// least 0.
double LeftOf(const RecordingSurface& sheet, const QString& text)
{
    const DrawnFigure* figure = sheet.FindText(text);
    return figure ? figure->Points.front().x() : -1;
}

// Counts whole texts that equal the given one, over all sheets together; "O1" does not count
// "O12".
int RowsOf(const Sheets& sheets, const QString& text)
{
    int count = 0;
    for (const RecordingSurface& sheet : sheets)
        count += int(sheet.Texts().count(text));
    return count;
}

TEST(StructureReport, TabulatesTheAtomsAsTheGridShowsThemWithTheirUncertainties)
{
    const Table plain = AtomTable(Rutile(false));
    ASSERT_EQ(plain.RowCount(), 2);
    EXPECT_EQ(plain.ColumnCount(), 9);
    // Cell 0, the row number, is left out; the eight others are label, type, site, occupancy, x,
    // y, z and B.
    EXPECT_EQ(plain.Rows[1].Cells.mid(1, 8), (QStringList{"O1", "O", "4", "1", "0.30479", "0.30479", "0", "0.5"}));

    const Table withEsd = AtomTable(Rutile(true));
    // The rows are Ti1, its uncertainties, O1, its uncertainties. Ti1 gets its second row although
    // only its B has one.
    ASSERT_EQ(withEsd.RowCount(), 4) << "each atom with an uncertainty has a row of them";
    // The uncertainty of B stays in the cell of the value, written in full: 0.4(1) in the file
    // means 0.1 in the last digit and becomes 0.4(0.1).
    EXPECT_EQ(withEsd.Rows[0].Cells[8], "0.4(0.1)");
    EXPECT_EQ(withEsd.Rows[3].Cells[1], "(esd)");
    // 0.30479(8) has five decimals, so the 8 stands for 0.00008. Unlike that of B, it goes to the
    // row below, in the column of x.
    EXPECT_EQ(withEsd.Rows[3].Cells[5], "0.00008");

    Structure aniso = Rutile(false);
    // Only O1 gets anisotropic values. Ti1 keeps none, which makes the table mix both kinds: cell
    // 8 of Ti1 has to say that it is a B, while cells 8 and 9 of O1 start its six components.
    aniso.Header.ThermalKind = ThermalKind::UAniso;
    aniso.Atoms[2].Aniso = {0.01F, 0.01F, 0.02F, 0, 0, 0};
    const Table both = AtomTable(aniso);
    EXPECT_EQ(both.Rows[0].Cells[8], "Biso = 0.4") << "an isotropic atom names its B";
    EXPECT_EQ(both.Rows[1].Cells[9], "0.01");
}

TEST(StructureReport, PrintsItsSectionsInOrder)
{
    Structure s = Rutile(true);
    s.Reference = "A. Author, J. Test 1 (2000) 1";
    s.Notes = "Grown from the melt";
    s.Editorial = "checked";
    const Sheets sheets = RecordReport([&s](ReportPage& page) {
        StructureSeries one;
        DrawStructureReport(page, s, one, "GCS#12");
    });
    // The lines are read from the first sheet, so the report has to fit on one.
    ASSERT_EQ(sheets.size(), 1U);
    const QList<QStringList> lines = LinesOf(sheets.front());
    ASSERT_GE(lines.size(), 11);
    EXPECT_EQ(lines[0], (QStringList{"Rutile", "GCS#12"}));
    EXPECT_EQ(lines[1], (QStringList{s.Formula, "Tetragonal: P42/mnm (136) [M=16]"}));
    ASSERT_EQ(lines[2].size(), 2);
    EXPECT_TRUE(lines[2][0].startsWith("CELL: 4.5937 x 4.5937 x 2.9587 <90.0 x 90.0 x 90.0>")) << lines[2][0];
    // The Pearson symbol counts the atoms in the cell: two Ti and four O, as in the site column
    // below, make the 6. It comes from the cell contents in the header, and is gone once CellAtoms
    // is 0.
    EXPECT_EQ(lines[2][1], "tP6");
    EXPECT_EQ(lines[3], QStringList{s.Reference});
    EXPECT_EQ(lines[4], QStringList{"Grown from the melt, checked"}) << "the notes with the editorial text";
    EXPECT_EQ(lines[5], (QStringList{"#", "ID", "S.F.", "Site", "Fill", "x", "y", "z", "Biso"}));
    EXPECT_EQ(lines[6], (QStringList{"1", "Ti1", "Ti", "2", "1", "0", "0", "0", "0.4(0.1)"}));
    // The row consists of its mark alone, because Ti1 has no uncertainties of coordinates and that
    // of its B is already in the line above.
    EXPECT_EQ(lines[7], (QStringList{"(esd)"}));
    EXPECT_EQ(lines[8], (QStringList{"2", "O1", "O", "4", "1", "0.30479", "0.30479", "0", "0.5"}));
    EXPECT_EQ(lines[9], (QStringList{"(esd)", "0.00008", "0.00008"}));
    // Then only the page stamp.
    for (qsizetype i = 10; i < lines.size(); ++i)
        EXPECT_FALSE(lines[i].contains("Ti1") || lines[i].contains("(esd)")) << i;

    // Without the cell contents, no Pearson symbol; without texts, the titles follow the head lines.
    s.Header.CellAtoms = 0;
    s.Reference.clear();
    s.Notes.clear();
    s.Editorial.clear();
    const Sheets bare = RecordReport([&s](ReportPage& page) {
        StructureSeries one;
        DrawStructureReport(page, s, one);
    });
    const QList<QStringList> bareLines = LinesOf(bare.front());
    EXPECT_EQ(bareLines[0].value(1), "Crystal Structure") << "without a label";
    EXPECT_EQ(bareLines[2].size(), 1);
    EXPECT_EQ(bareLines[3].value(0), "#");
}

TEST(StructureReport, DrawsItsFrameDashedAndCutsALongFormulaWithDots)
{
    Structure s = Rutile(false);
    // Sixty times six characters less the trimmed blank make 359, far more than fits beside the
    // space group.
    s.Formula = QString("Ti O2 ").repeated(60).trimmed();
    // Starts as a style the report is not expected to leave behind, so the check for Solid cannot
    // pass on the initial value.
    LineStyle after = LineStyle::Invisible;
    const Sheets sheets = RecordReport([&](ReportPage& page) {
        StructureSeries one;
        DrawStructureReport(page, s, one);
        after = page.FrameStyle;
    });
    EXPECT_EQ(after, LineStyle::Solid) << "the frames of other reports stay as they were";
    const RecordingSurface& sheet = sheets.front();
    const auto dashed = [](const DrawnFigure& f) { return f.Outline.Style == LineStyle::Dash; };
    EXPECT_GE(std::ranges::count_if(sheet.Figures(Figure::Line), dashed), 6) << "the rules of the head and the table";
    EXPECT_TRUE(std::ranges::any_of(sheet.Figures(Figure::Rect), dashed)) << "the outline";
    const QList<QStringList> lines = LinesOf(sheet);
    ASSERT_GE(lines.size(), 2);
    const QString formula = lines[1].value(0);
    EXPECT_TRUE(formula.endsWith("...") && formula.size() < s.Formula.size()) << formula;
    // Without its three dots the printed text must be the beginning of the formula: the end is
    // cut, not the middle.
    EXPECT_TRUE(s.Formula.startsWith(formula.chopped(3))) << formula;
    EXPECT_EQ(lines[1].value(1), "Tetragonal: P42/mnm (136) [M=16]") << "the group keeps its place";
}

TEST(StructureReport, ColumnsHaveTheWidthsOfTheirSampleTexts)
{
    const Structure s = Rutile(false);
    Sheets sheets;
    AtomColumnWidths iso;
    AtomColumnWidths aniso;
    AtomColumnWidths narrow;
    double numberRight = 0;
    sheets = RecordReport([&](ReportPage& page) {
        // The atom columns begin where the column of row numbers ends; 2 is the number of atoms,
        // as the report drawn below has.
        numberRight = page.Area().left() + page.NumColumnWidth(2);
        // The rule for a column: the width of its sample text plus a padding, times the scale,
        // rounded. Labels, site and occupancy use a padding of 120, numbers one of 90.
        const auto scaled = [&](const QString& sample, double padding, double scale) {
            return std::round((page.TextWidth(sample) + padding) * scale);
        };
        iso = AtomTableColumns(page, false, numberRight, page.Area().right());
        EXPECT_EQ(iso.Gap, 150);
        EXPECT_EQ(iso.Label, scaled("Mg99", 120, 1.2));
        EXPECT_EQ(iso.Multiplicity, scaled("192", 120, 1.2));
        EXPECT_EQ(iso.Occupancy, scaled("0.000", 120, 1.2));
        EXPECT_EQ(iso.Number, scaled("-0.00000", 90, 1.2));
        EXPECT_EQ(iso.Minus, page.TextWidth("-"));

        // Anisotropic columns share the page: at most 1.2 times the samples, and never below 0.9 with nine numbers
        // and then eight; past that they keep their size.
        const double unscaledTotal = 2 * (page.TextWidth("Mg99") + 120) + page.TextWidth("192") + 120 +
                                     page.TextWidth("0.000") + 120 + 9 * (page.TextWidth("-0.00000") + 90) + 150;
        // The right edge is placed so that, after the gap of 90, the space is a chosen multiple of
        // the unscaled width. Twice the width is held at a scale of 1.2, exactly once gives 1.0,
        // and half of it is under 0.9 even with one number column fewer, so the columns fall back
        // to 1.0. The nine numbers are three coordinates and six thermal components.
        aniso = AtomTableColumns(page, true, numberRight, numberRight + 90 + 2 * unscaledTotal);
        EXPECT_EQ(aniso.Gap, 90);
        EXPECT_EQ(aniso.Number, scaled("-0.00000", 90, 1.2));
        const AtomColumnWidths fitted = AtomTableColumns(page, true, numberRight, numberRight + 90 + unscaledTotal);
        EXPECT_EQ(fitted.Number, scaled("-0.00000", 90, 1.0));
        narrow = AtomTableColumns(page, true, numberRight, numberRight + 90 + 0.5 * unscaledTotal);
        EXPECT_EQ(narrow.Label, scaled("Mg99", 120, 1.0));

        StructureSeries one;
        DrawStructureReport(page, s, one);
    });
    // Label, type, site and occupancy one after the other; a gap; the titles of the coordinates and of B. In the
    // rows the gap stands before B, so that the titles stand a little right of the digits.
    const RecordingSurface& sheet = sheets.front();
    const double x0 = numberRight + iso.Gap;
    EXPECT_NEAR(LeftOf(sheet, "ID"), x0, 1);
    EXPECT_NEAR(LeftOf(sheet, "S.F."), x0 + iso.Label, 1);
    EXPECT_NEAR(LeftOf(sheet, "Site"), x0 + 2 * iso.Label, 1);
    EXPECT_NEAR(LeftOf(sheet, "Fill"), x0 + 2 * iso.Label + iso.Multiplicity, 1);
    // Title positions add up the columns before them. The extra 90 applies to the titles only: the
    // digits of x are expected at xAt - 90, whereas the value of B starts right under its title.
    const double xAt = x0 + 2 * iso.Label + iso.Multiplicity + iso.Occupancy + 90;
    EXPECT_NEAR(LeftOf(sheet, "x"), xAt, 1);
    EXPECT_NEAR(LeftOf(sheet, "z"), xAt + 2 * iso.Number, 1);
    EXPECT_NEAR(LeftOf(sheet, "Biso"), xAt + 3 * iso.Number, 1);
    EXPECT_NEAR(LeftOf(sheet, "0.30479"), xAt - 90, 1);
    EXPECT_NEAR(LeftOf(sheet, "0.5"), xAt + 3 * iso.Number, 1);
}

// A label longer than the sample text widens the label columns rather than being cut short.
TEST(StructureReport, ALongLabelIsPrintedWhole)
{
    // Isotropic and anisotropic tables compute their widths differently, so one kind of each is
    // drawn. A label cut short would not be found as a whole text, and LeftOf would give -1.
    for (const ThermalKind kind : {ThermalKind::Biso, ThermalKind::Beta}) {
        Structure s = Rutile(false);
        s.Header.ThermalKind = kind;
        s.Atoms[2].Label = "O12(bb)";
        const Sheets sheets = RecordReport([&s](ReportPage& page) {
            StructureSeries one;
            DrawStructureReport(page, s, one);
        });
        EXPECT_GE(LeftOf(sheets.front(), "O12(bb)"), 0) << int(kind);
    }
}

TEST(StructureReport, NegativeNumbersStandAMinusFurtherLeft)
{
    Structure s = ManyAtoms(1, false); // O2 at y = -0.125
    // With fractions off, the coordinate is printed as the decimal text that is looked up below.
    s.Header.ShowFractions = false;
    AtomColumnWidths widths;
    const Sheets sheets = RecordReport([&](ReportPage& page) {
        // The edges 0 and 1 are mere fillers. The comparison holds because the widths of the
        // isotropic columns do not depend on the space available.
        widths = AtomTableColumns(page, false, 0, 1);
        StructureSeries one;
        DrawStructureReport(page, s, one);
    });
    // O1's x stands in the column before.
    EXPECT_NEAR(LeftOf(sheets.front(), "-0.125"), LeftOf(sheets.front(), "0.30479") + widths.Number - widths.Minus, 1);
}

TEST(StructureReport, AnAtomKeepsItsUncertaintiesOnItsPage)
{
    const auto print = [](const Structure& s) {
        return RecordReport([&s](ReportPage& page) {
            StructureSeries one;
            DrawStructureReport(page, s, one);
        });
    };
    // 28 copies and the two atoms of rutile make thirty.
    const Sheets plain = print(ManyAtoms(28, false));
    EXPECT_EQ(plain.size(), 1U) << "thirty atoms without uncertainties take a row each";
    EXPECT_EQ(RowsOf(plain, "(esd)"), 0);

    const Structure many = ManyAtoms(80, true);
    const Sheets sheets = print(many);
    ASSERT_GE(sheets.size(), 2U);
    // Each of the 82 atoms must have its row of uncertainties exactly once: Ti1 for its B, the
    // others for their coordinates.
    EXPECT_EQ(RowsOf(sheets, "(esd)"), many.AtomCount());
    // Starts behind Ti1 and O1, at the first copy. A count of 1 over all sheets shows that no atom
    // is lost or repeated at a page break.
    for (int i = 3; i <= many.AtomCount(); ++i)
        EXPECT_EQ(RowsOf(sheets, many.Atoms[i].Label), 1) << i;
    for (const RecordingSurface& sheet : sheets) {
        const QList<QStringList> lines = LinesOf(sheet);
        // Below the column titles the first row is an atom, and the last one its uncertainties.
        const auto titles = std::ranges::find_if(lines, [](const QStringList& l) { return l.value(1) == "ID"; });
        ASSERT_NE(titles, lines.end());
        // A row of uncertainties right under the titles would belong to an atom on the page
        // before.
        EXPECT_NE((titles + 1)->value(0), "(esd)");
        EXPECT_TRUE(sheet.FindText("Rutile") && sheet.FindText("Tetragonal: P42/mnm (136) [M=16]"))
            << "every page has the head";
        // Searches from the foot of the page upwards, past the page stamp.
        const auto lastEsd = std::ranges::find_if(lines.rbegin(), lines.rend(),
                                                  [](const QStringList& l) { return l.value(0) == "(esd)"; });
        ASSERT_NE(lastEsd, lines.rend());
        // In a reversed range, one step back is the next line further down the page. That line is
        // an atom if its second text, after the number, begins with O. The first half of the
        // condition has to come first: at rbegin there is no line to step back to.
        EXPECT_TRUE(lastEsd == lines.rbegin() || !(lastEsd - 1)->value(1).startsWith("O"))
            << "no atom after the last uncertainties of a page";
    }
}

TEST(StructureReport, TheReferenceAndNotesStandOnTheFirstPageOnly)
{
    Structure s = ManyAtoms(120, false);
    s.Reference = "A. Author, J. Test 1 (2000) 1";
    const Sheets sheets = RecordReport([&s](ReportPage& page) {
        StructureSeries one;
        DrawStructureReport(page, s, one);
    });
    ASSERT_GE(sheets.size(), 2U);
    EXPECT_TRUE(sheets[0].FindText(s.Reference));
    EXPECT_FALSE(sheets[1].FindText(s.Reference));
    EXPECT_TRUE(sheets[1].FindText("Crystal Structure"));
}

TEST(StructureReport, NotesLongerThanThePageGoOnOverTheNextAboveTheAtoms)
{
    Structure s = Rutile(false);
    // Numbered sentences show where the text breaks: the first and the last can be looked for on
    // their pages.
    for (int k = 1; k <= 90; ++k)
        s.Notes += QString("Note %1 on the origin and the symmetry operators as the file gave them. ").arg(k);
    const Sheets sheets = RecordReport([&s](ReportPage& page) {
        StructureSeries one;
        DrawStructureReport(page, s, one);
    });
    ASSERT_EQ(sheets.size(), 2U);
    for (const RecordingSurface& sheet : sheets) {
        const std::vector<DrawnFigure> texts = sheet.Figures(Figure::Text);
        // Compares each text with those drawn before it, so every pair is tested once, and
        // requires it to lie wholly on the sheet. This catches notes running over the foot of the
        // page or into the atom table.
        for (auto text = texts.begin(); text != texts.end(); ++text) {
            EXPECT_TRUE(sheet.Bounds().contains(text->Bounds)) << text->Text;
            for (auto other = texts.begin(); other != text; ++other)
                EXPECT_FALSE(other->Bounds.intersects(text->Bounds)) << text->Text << " touches " << other->Text;
        }
    }
    // Joins the wrapped lines with blanks, so that a sentence broken at the end of a line is found
    // again. The word after the number matters in the searches: "Note 1" alone would also match
    // Note 10.
    const auto notesOn = [](const RecordingSurface& sheet) {
        QString notes;
        for (const QString& text : sheet.Texts())
            if (text.contains("Note ") || text.contains("operators"))
                notes += text + ' ';
        return notes;
    };
    EXPECT_TRUE(notesOn(sheets[0]).contains("Note 1 on")) << "they begin on the first page";
    EXPECT_FALSE(notesOn(sheets[0]).contains("Note 90 on"));
    EXPECT_TRUE(notesOn(sheets[1]).contains("Note 90 on the origin")) << "and end on the next";
    EXPECT_EQ(sheets[0].Texts().count("Ti1"), 0) << "the atoms stand below the notes";
    EXPECT_EQ(sheets[1].Texts().count("Ti1"), 1);
}

TEST(StructureReport, AReportThatIsNotTheLastLeavesRoomForTheNext)
{
    const Structure small = Rutile(false);
    const Sheets sheets = RecordReport([&small](ReportPage& page) {
        // The caller runs the series: with Last false the report leaves in ContinueY the height at
        // which the next may begin, and the same object must go into the next call. The last
        // report sets it back to 0, so the series starts afresh.
        StructureSeries series{.Last = false};
        DrawStructureReport(page, small, series);
        EXPECT_GT(series.ContinueY, page.Area().top());
        const double below = series.ContinueY;
        series.Last = true;
        DrawStructureReport(page, small, series);
        EXPECT_EQ(series.ContinueY, 0);
        EXPECT_GT(below, 0);
    });
    ASSERT_EQ(sheets.size(), 1U) << "two small structures share a page";
    // Both structures draw a full head of their own, even on a shared page.
    EXPECT_EQ(RowsOf(sheets, "Crystal Structure"), 2);

    // 42 atoms fit on a page, but not twice.
    const Structure large = ManyAtoms(40, false);
    const Sheets two = RecordReport([&](ReportPage& page) {
        StructureSeries series{.Last = false};
        DrawStructureReport(page, large, series);
        series.Last = true;
        DrawStructureReport(page, large, series);
    });
    EXPECT_EQ(two.size(), 2U) << "one that does not fit below begins a page of its own";
    EXPECT_EQ(two[1].Texts().count("Crystal Structure"), 1);
}

TEST(StructureReport, PrintsTheListsUnderTheStructuresHead)
{
    Structure rutile = Rutile(false);
    Table bonds{.Title = "Bonds", .Columns = {{" #"}, {"d"}}};
    bonds.AddRow({"1", "1.95"});
    const TableReport report = StructureListPages(rutile, bonds, StructureList::Bonds, "Bond Distances");
    // A band holds the texts of one line under the head, here the heading on the left and a remark
    // on the right. The numbers come from the settings in the structure's header, which are still
    // at their defaults.
    EXPECT_EQ(report.HeadBands.value(0),
              (QStringList{"Bond Distances (Bond: 0.0/3.0/0.25/10.0%)", "* Abnormal Distance"}));
    // The window's tab text names the list, without the mark of its access key.
    const TableReport lines = StructureListPages(rutile, bonds, StructureList::Lines, "&Lines", "FIZ#9");
    EXPECT_EQ(lines.HeadBands.value(0), (QStringList{"Lines", "[Diffractometer LP] [Biso] [F'+F'']"}));
    rutile.Reference = "A. Author, J. Test 1 (2000) 1";
    double numberRight[2] = {};
    double headHeight = 0;
    double gapBelow = 0;
    const Sheets sheets = RecordReport([&](ReportPage& page) {
        // 99 is the fixed size for the bond list, 1 the number of rows of the other.
        numberRight[0] = page.Area().left() + page.NumColumnWidth(99);
        numberRight[1] = page.Area().left() + page.NumColumnWidth(1);
        headHeight = page.ReportLineHeight(ReportLine::Head);
        gapBelow = page.ReportLineHeight(ReportLine::Row);
        DrawStructureLists(page, rutile, {report, lines});
    });
    ASSERT_EQ(sheets.size(), 1U) << "the second list follows below the first";
    const RecordingSurface& sheet = sheets.front();
    const QList<QStringList> page = LinesOf(sheet);
    ASSERT_GE(page.size(), 14);
    EXPECT_EQ(page[0], (QStringList{"Rutile", "Crystal Structure"}));
    EXPECT_EQ(page[1], (QStringList{rutile.Formula, "Tetragonal: P42/mnm (136) [M=16]"}));
    EXPECT_EQ(page[3], QStringList{rutile.Reference});
    EXPECT_EQ(page[4], report.HeadBands[0]);
    EXPECT_EQ(page[5], (QStringList{"#", "d"}));
    EXPECT_EQ(page[6], (QStringList{"1", "1.95"}));
    EXPECT_EQ(page[7], (QStringList{"Rutile", "FIZ#9"}));
    EXPECT_EQ(page[10], QStringList{rutile.Reference}) << "each list has the texts on its first page";
    EXPECT_EQ(page[11], lines.HeadBands[0]);
    EXPECT_EQ(page[13], (QStringList{"1", "1.95"}));
    const std::vector<DrawnFigure> texts = sheet.Figures(Figure::Text);
    // Both lists hold a 1.95; the search finds the one drawn first, that of the bonds.
    const auto firstRow = std::ranges::find(texts, QString("1.95"), &DrawnFigure::Text);
    const auto nextTitle = std::ranges::find(texts, QString("FIZ#9"), &DrawnFigure::Text);
    ASSERT_TRUE(firstRow != texts.end() && nextTitle != texts.end());
    EXPECT_GT(nextTitle->Points[0].y() - firstRow->Points[0].y(), gapBelow + 120) << "no empty row between them";
    EXPECT_LT(nextTitle->Points[0].y() - firstRow->Points[0].y(), 3 * gapBelow + 120);

    // The first stands on a shadow that ends below its last row, the second, on the same page, too.
    std::vector<double> shadowBottoms;
    // Shadows are told from the frames by their grey filling. They are collected in the order of
    // drawing, so index 0 belongs to the first list.
    for (const DrawnFigure& f : sheet.Figures(Figure::Rect))
        if (f.Inside.Visible() && f.Inside.Color == QColor(128, 128, 128))
            shadowBottoms.push_back(f.Bounds.bottom());
    ASSERT_EQ(shadowBottoms.size(), 2U);
    EXPECT_GT(shadowBottoms[0], firstRow->Points[0].y());
    EXPECT_LT(shadowBottoms[0], nextTitle->Points[0].y());
    // The last one, and its frame, end one empty row below its last row rather than at the foot of the page.
    const auto lastRow = std::ranges::find(std::ranges::find(texts, QString("FIZ#9"), &DrawnFigure::Text), texts.end(),
                                           QString("1.95"), &DrawnFigure::Text);
    ASSERT_TRUE(lastRow != texts.end());
    // The shadow reaches 60 below the frame, so taking that off gives the bottom of the frame.
    // Measured from the middle of the last row, half a row and an empty one make 1.5 row heights,
    // between the limits of 1 and 2.
    const double below = shadowBottoms[1] - 60 - lastRow->Points[0].y();
    EXPECT_GT(below, gapBelow) << "an empty row";
    EXPECT_LT(below, 2 * gapBelow) << "and no more";
    const double frameBottom = shadowBottoms[1] - 60;
    EXPECT_TRUE(std::ranges::any_of(sheet.Figures(Figure::Rect), [&](const DrawnFigure& f) {
        return !f.Inside.Visible() && std::abs(f.Bounds.bottom() - frameBottom) < 1;
    })) << "the frame ends there too";

    // The bond list numbers its rows in a column as wide as for 99; the others as for the rows they have.
    const auto ruledAt = [&sheet](double x) {
        // A vertical rule has both its ends at the given x, within 1.
        return std::ranges::any_of(sheet.Figures(Figure::Line), [x](const DrawnFigure& f) {
            return std::abs(f.Points[0].x() - x) < 1 && std::abs(f.Points[1].x() - x) < 1;
        });
    };
    // With equal widths, one rule would satisfy both checks and the difference between the lists
    // would go unnoticed.
    ASSERT_NE(numberRight[0], numberRight[1]);
    EXPECT_TRUE(ruledAt(numberRight[0]));
    EXPECT_TRUE(ruledAt(numberRight[1]));
    // A rule above each heading, below the reference.
    for (const QString& heading : {report.HeadBands[0][0], lines.HeadBands[0][0]}) {
        const DrawnFigure* text = sheet.FindText(heading);
        ASSERT_TRUE(text);
        // The text stands at the middle of its line, so half the height of a head line above it is
        // the upper edge, where the rule is expected.
        const double top = text->Points[0].y() - headHeight / 2;
        EXPECT_TRUE(std::ranges::any_of(sheet.Figures(Figure::Line), [top](const DrawnFigure& f) {
            return std::abs(f.Points[0].y() - f.Points[1].y()) < 1 && std::abs(f.Points[0].y() - top) < 30;
        })) << qPrintable(heading);
    }

    // A list that does not fit below the one before begins a page of its own.
    Table angles{.Title = "Angles", .Columns = {{" #"}, {"a"}}};
    for (int i = 1; i <= 200; ++i)
        angles.AddRow({QString::number(i), "109.5"});
    const Sheets apart = RecordReport([&](ReportPage& p) {
        DrawStructureLists(p, rutile, {report, StructureListPages(rutile, angles, StructureList::Bonds, "Angles")});
    });
    ASSERT_GE(apart.size(), 2U);
    // The angles could have begun below the bonds, but a list too long for the rest of the page
    // moves as a whole, head included.
    EXPECT_FALSE(apart[0].FindText("109.5"));
    EXPECT_EQ(LinesOf(apart[1])[0], (QStringList{"Rutile", "Crystal Structure"}));

    // A long list on its first page only, printed without asking.
    Table reflections{.Title = "Reflections", .Columns = {{" #"}, {"d"}}};
    for (int i = 1; i <= 2000; ++i)
        reflections.AddRow({QString::number(i), "1.0"});
    // Set before the pages are built and printed, so that both calls get a structure with the
    // option.
    rutile.Header.FirstPageOnly = true;
    ScriptedFeedback& user = User();
    // Messages of earlier tests would otherwise be counted as questions asked by this print.
    user.Messages.clear();
    const ScopedPdfPrinter pdf("structurelist");
    EXPECT_TRUE(
        PrintStructureLists(rutile, StructureList::Reflections,
                            {StructureListPages(rutile, reflections, StructureList::Reflections, "Reflections")}));
    EXPECT_EQ(pdf.Pages(), 1);
    EXPECT_TRUE(user.Messages.isEmpty()) << qPrintable(user.Messages.join(", "));
    const QByteArray bytes = BytesOf(pdf.Path);
    EXPECT_GT(bytes.size(), 1000);
}

TEST(StructureReport, PrintsItsPages)
{
    Structure s = ManyAtoms(80, true);
    s.Reference = "A. Author, J. Test 1 (2000) 1";
    s.Notes = "Grown from the melt\nA second line of notes";
    s.Header.CellAtoms = 6;
    {
        // The block ends this printer's scope before the next one is set up for the lists.
        const ScopedPdfPrinter pdf("structurereport");
        ASSERT_TRUE(PrintStructure(s));
        EXPECT_GE(pdf.Pages(), 2);
    }

    // The bond distances with the angles below them.
    Table distances{.Title = "Bonds", .Columns = {{" #"}, {"Atom"}, {"Atom"}, {"d"}}};
    // The two lists have different columns and still share a page: each brings its own table into
    // the same print.
    Table angles{.Title = "Angles", .Columns = {{" #"}, {"Atoms"}, {"Angle"}}};
    for (int i = 1; i <= 12; ++i) {
        distances.AddRow({QString::number(i), "Ti1", "O" + QString::number(i), "1.9" + QString::number(i % 10)});
        angles.AddRow({QString::number(i), "O1-Ti1-O" + QString::number(i), "90.0"});
    }
    const ScopedPdfPrinter pdf("structurebonds");
    ASSERT_TRUE(PrintStructureLists(s, StructureList::Bonds,
                                    {StructureListPages(s, distances, StructureList::Bonds, "Bond Distances"),
                                     StructureListPages(s, angles, StructureList::Bonds, "Bond Angles")}));
    EXPECT_EQ(pdf.Pages(), 1);
}

TEST(StructureReport, CopiesTheGridWithTabs)
{
    CopyAtomTable(ManyAtoms(1, false), "Rutile");
    const QString text = ClipboardText();
    // Rows are parted by CR LF, but the text ends with a lone CR. Splitting at CR LF thus yields
    // no empty last line, and the CR stays on the last row; that row is only checked for its
    // number of cells.
    EXPECT_TRUE(text.endsWith(u'\r') && !text.endsWith(u'\n'));
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 5) << "the header, the titles and three atoms";
    EXPECT_EQ(lines[0], "Rutile");
    // The copy has the columns of the printed table without the row numbers, hence eight cells.
    EXPECT_EQ(lines[1], "ID\tS.F.\tSite\tFill\tx\ty\tz\tBiso");
    EXPECT_EQ(lines[3], "O1\tO\t4\t1\t0.30479\t0.30479\t0\t0.5");
    EXPECT_EQ(lines[4].split(u'\t').size(), 8);
}

TEST(CalcSettingsText, NamesTheOptionsThatApply)
{
    // The same settings are changed step by step, so each expected text builds on the changes
    // before it.
    StructRec h;
    EXPECT_EQ(CalcSettingsText(h, false), "[Diffractometer LP] [Biso] [F'+F'']");
    h.Polarization = 0.8F;
    EXPECT_EQ(CalcSettingsText(h, false), "[Diffractometer LP] [Biso] [F'+F''] [PC=0.8]");
    h.GeometryKind = 0;
    // Polarization is still 0.8, but without the LP correction it does not apply and its entry
    // disappears. The flag puts "CALC: " in front.
    EXPECT_EQ(CalcSettingsText(h, true), "CALC: [Omit LP Correction] [Biso] [F'+F'']");
    h.GeometryKind = 1;
    // At 1 the polarization is not named, so only the entry for the orientation is added:
    // coefficient 0.8 along the vector 0 0 1, written as (001).
    h.Polarization = 1;
    h.OrientationCorr = true;
    h.OrientCoeff1 = 0.8F;
    h.OrientVector1 = {0, 0, 1};
    EXPECT_EQ(CalcSettingsText(h, false), "[Diffractometer LP] [Biso] [F'+F''] [O1=0.8(001)]");
}

} // namespace
} // namespace kelo
