/*
 * Checks the reading of CIF text into data blocks, each with single items and loops, and the
 * reading of uncertainties from numbers. The parser takes the whole text at once and either
 * returns all blocks or throws an error that names a line. Lookups go through a block and hide
 * differences in the spelling of names. The tests use small texts to fix where a value ends, which
 * values count as missing, and how line ends and the two versions of the format change the
 * reading.
 */
#include "platform/cif.h"
#include "platform/error.h"

#include <gtest/gtest.h>

using namespace kelo;

namespace {

TEST(Cif, BlocksHoldItemsAndLoopsUnderEitherStyleOfName)
{
    const std::vector<CifDataBlock> blocks = ParseCifFile("# a comment\n"
                                                          "data_first\n"
                                                          "_Cell.Length_A 5.4307(2)\n"
                                                          "_cell_length_b 5.43 (3)\n"
                                                          "_title 'it''s ok' # a quote inside\n"
                                                          "_note\n;\n  two\nlines\n;\n"
                                                          "loop_\n_pd_meas.2theta_scan _pd_meas_counts_total\n"
                                                          "10 ? 10.5 400 11 '?'\n"
                                                          "data_second\n_unknown ?\n_empty .\n_given 1\n");
    ASSERT_EQ(blocks.size(), 2U);
    const CifDataBlock& first = blocks[0];
    EXPECT_EQ(first.Name, "first");
    // Names match without regard to case, and a dot counts as an underscore, so _Cell.Length_A is
    // found here.
    ASSERT_TRUE(first.Item("_cell_length_a").has_value());
    EXPECT_EQ(first.Item("_cell_length_a")->Text, "5.4307(2)");
    EXPECT_EQ(first.Item("_cell_length_b")->Text, "5.43(3)"); // the uncertainty written apart is joined on
    // A quote closes the text only when white space follows it, so the pair in the middle stays as
    // written.
    EXPECT_EQ(first.Item("_title")->Text, "it''s ok");
    // The line break after the opening semicolon and the leading blanks are dropped, but the break
    // inside the text stays.
    EXPECT_EQ(first.Item("_note")->Text, "two\nlines");

    const std::vector<CifItemValue> angles = first.Values("_pd_meas_2theta_scan");
    // Six values over two names make three rows, although they stand on one line.
    ASSERT_EQ(angles.size(), 3U);
    EXPECT_EQ(angles[2].Text, "11");
    // The first name is absent, so the second supplies the column. A column that is missing only
    // in part is returned whole, gaps included.
    const std::vector<CifItemValue> counts = first.First({"_pd_meas_intensity_total", "_pd_meas_counts_total"});
    ASSERT_EQ(counts.size(), 3U);
    EXPECT_TRUE(counts[0].IsMissing());
    EXPECT_FALSE(counts[2].IsMissing()) << "a quoted ? is a text";

    const CifDataBlock& second = blocks[1];
    EXPECT_FALSE(second.Item("_unknown").has_value());
    EXPECT_TRUE(second.First({"_unknown", "_empty"}).empty());
    // A name whose only value is missing is passed over like an absent one.
    ASSERT_EQ(second.First({"_unknown", "_given"}).size(), 1U);
    EXPECT_TRUE(second.Values("_cell_length_a").empty());
}

TEST(Cif, WordsAfterABareValueOnItsLineBelongToIt)
{
    // The block is copied out of the temporary vector; a reference to front() would dangle after
    // this statement.
    const CifDataBlock block = ParseCifFile("data_x\n"
                                            "_symmetry_space_group_name_H-M P 21/c\n"
                                            "_chemical_name_mineral Quartz low # a comment\n"
                                            "_quoted 'one' two\n"
                                            "_a 1 _b 2\n"
                                            "_c 3\n4\n")
                                   .front();
    EXPECT_EQ(block.Item("_symmetry_space_group_name_h-m")->Text, "P 21/c");
    EXPECT_EQ(block.Item("_chemical_name_mineral")->Text, "Quartz low");
    EXPECT_EQ(block.Item("_quoted")->Text, "one") << "a quoted value is whole";
    EXPECT_EQ(block.Item("_a")->Text, "1") << "a data name on the same line begins its own item";
    EXPECT_EQ(block.Item("_b")->Text, "2");
    EXPECT_EQ(block.Item("_c")->Text, "3") << "a word of the next line is not the value's";
}

TEST(Cif, AnEndOfFileMarkOrZeroBytesAfterTheLastRowAreNoValues)
{
    // The count form of the constructor makes a string of three zero characters, which a literal
    // could not, as it would end at the first zero.
    for (const QString& end : {QString(QChar(0x1A)), QString(3, QChar(0))}) {
        const CifDataBlock block = ParseCifFile("data_x\nloop_\n_a\n_b\n1 2\n3 4\n" + end).front();
        ASSERT_EQ(block.Loops.size(), 1U);
        EXPECT_EQ(block.Loops[0].Rows.size(), 2U);
        EXPECT_EQ(block.Loops[0].UnfilledLine, 0) << "no row begun";
    }
}

TEST(Cif, MalformedFilesAreRefusedWithTheirLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"data_x\n_a\n;\nno end\n", "Text Field without End from Line 3"},
        {"data_x\n\n_a 'no end\n", "Quoted Text without End in Line 3"},
        {"_a 5\n", "before the First Data Block in Line 1"},
        {"just text\n", "No Data Block"},
        {"data_x\n_a\n", "without Value in Line 2"},
        {"data_x\nloop_\n1 2\n", "Loop without Data Names in Line 2"},
        {"#\\#CIF_2.0\ndata_x\n_a '''no\nend\n", "Text Field without End from Line 3"},
        {"#\\#CIF_2.0\ndata_x\n\n_a [1 [2 3]\n_b 4\n", "List or Table without End from Line 4"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ParseCifFile(text);
            ADD_FAILURE() << text;
        } catch (const Error& error) {
            EXPECT_TRUE(error.Description().contains(message)) << error.Description().toStdString();
        }
    }
    // A loop whose last row is incomplete is not refused. The full row 1 2 is kept, the 3 is left
    // out, and UnfilledLine gives the line of loop_, not that of the values.
    const std::vector<CifDataBlock> unfilled = ParseCifFile("data_x\nloop_\n_a _b\n1 2 3\n");
    EXPECT_EQ(unfilled[0].Loops[0].Rows.size(), 1U);
    EXPECT_EQ(unfilled[0].Loops[0].UnfilledLine, 2);
}

TEST(Cif, FilesOfTheSecondVersionHoldTextsInTripleQuotesListsAndTables)
{
    // The same items could not be read this way without the mark put before them below, which
    // selects the second version.
    const QString items = "data_x\n"
                          "_publ_section_title '''A title\nover 'two' lines'''\n"
                          "_audit_list [1 'a b' [2 3]]\n"
                          "_audit_table {'a':1 'b':\"x ] y\"}\n"
                          "_cell_length_a 4.5937\n"
                          "loop_\n_a _b\n\"\"\"one\"\"\" [1 2]\n2 {'c':3}\n";
    const std::vector<CifDataBlock> blocks = ParseCifFile("#\\#CIF_2.0\n" + items);
    ASSERT_EQ(blocks.size(), 1U);
    const CifDataBlock& block = blocks[0];
    EXPECT_EQ(block.Item("_publ_section_title")->Text, "A title\nover 'two' lines");
    // Lists and tables are kept as their written text, brackets and inner quotes included; they
    // are not taken apart.
    EXPECT_EQ(block.Item("_audit_list")->Text, "[1 'a b' [2 3]]");
    // The bracket inside the quoted text does not close anything.
    EXPECT_EQ(block.Item("_audit_table")->Text, "{'a':1 'b':\"x ] y\"}");
    EXPECT_EQ(block.Item("_cell_length_a")->Text, "4.5937");
    ASSERT_EQ(block.Loops.size(), 1U);
    ASSERT_EQ(block.Loops[0].Rows.size(), 2U);
    EXPECT_EQ(block.Loops[0].Rows[0][0].Text, "one");
    EXPECT_EQ(block.Loops[0].Rows[1][1].Text, "{'c':3}");
    // A file of the first version reads its quotes as it always did.
    EXPECT_EQ(ParseCifFile("data_x\n_a '''b'\n")[0].Item("_a")->Text, "''b");
}

TEST(Cif, LinesMayEndInLfCrLfOrCr)
{
    // The comments matter here: a reader that ended them only at LF would lose the rest of a file
    // written with CR.
    const QString text = "# from an old computer\ndata_x\n_a 1 # one\n_b\n;\nfirst\nsecond\n;\nloop_\n_c\n# values\n"
                         "2 3\n4\n";
    for (const QString& end : {QString("\n"), QString("\r\n"), QString("\r")}) {
        SCOPED_TRACE(end == "\r" ? "CR" : end == "\n" ? "LF" : "CR LF");
        QString written = text;
        written.replace("\n", end);
        const std::vector<CifDataBlock> blocks = ParseCifFile(written);
        ASSERT_EQ(blocks.size(), 1U);
        EXPECT_EQ(blocks[0].Item("_a")->Text, "1");
        // Line ends are made equal before comparing, so the text may hold the file's own line ends
        // or LF.
        EXPECT_EQ(QString(blocks[0].Item("_b")->Text).replace(end, "\n"), "first\nsecond");
        ASSERT_EQ(blocks[0].Values("_c").size(), 3U);
        EXPECT_EQ(blocks[0].Values("_c")[2].Text, "4");
        try {
            ParseCifFile(written + "_d 'no end" + end);
            ADD_FAILURE();
        } catch (const Error& error) {
            EXPECT_TRUE(error.Description().contains("in Line 14")) << error.Description().toStdString();
        }
    }
}

TEST(Cif, UncertaintiesAreInUnitsOfTheLastDigit)
{
    // The digits in brackets are scaled by the last decimal place: 1.5(12) gives 12 * 0.1 = 1.2.
    // With a decimal point of their own they are taken as they stand, and without a number before
    // them or digits inside the result is 0.
    const std::pair<const char*, double> cases[] = {
        {"5.4309(2)", 0.0002}, {"123(11)", 11}, {"1.5(12)", 1.2}, {"5.43(0.02)", 0.02},
        {"5.43", 0},           {"(3)", 0},      {"7()", 0},
    };
    for (const auto& [text, uncertainty] : cases)
        EXPECT_DOUBLE_EQ(CifUncertainty(QString(text)), uncertainty) << text;
}

} // namespace
