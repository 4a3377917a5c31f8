#include "engine/core/folders.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/windows.h"
#include "engine/model/openoptions.h"
#include "engine/model/overlays.h"
#include "engine/refdb/import/listdescription.h"
#include "engine/refdb/import/listimport.h"
#include "engine/refdb/overlaystore.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QFile>

#include <functional>

namespace kelo {
namespace {

std::vector<OverlayRec> ParseDILists(const QStringList& text, const DIListDesc& description)
{
    DIListsRead read;
    ReadDILists(text, description, read);
    return read.Sets;
}

TEST(ListImport, ReadsSetAfterSetByKeywordsAndColumns)
{
    const QStringList text{"Phase: First", "  D(A)  I  hkl", "1.5 20 2 0 0", "1.5 30 1 1 1",  "- Page 2 -",
                           "3.0,50,1,0,0", "1.1 1 3 0 0",    "END",          "Phase: Second", "d(A)",
                           "2.5\t999",     "2.0\t333",       "END"};
    const auto sets = ParseDILists(
        text, {.MoreOK = true, .Cutoff = 1, .Title = "phase:", .Listing = "d(A)", .Header = "page", .ListEnd = "end"});
    ASSERT_EQ(sets.size(), 2U);
    EXPECT_EQ(sets[0].Name + sets[1].Name, "FirstSecond");
    EXPECT_EQ(sets[0].Lines, (std::vector<LineRec>{{.D = 3, .Intensity = 5000, .H = 1},
                                                   {.D = 1.5, .Intensity = 5000, .H = 1, .K = 1, .L = 1}}));
    EXPECT_EQ(sets[1].Lines.at(1).Intensity, 3333);
    EXPECT_EQ(ParseDILists({"Phase:\u00a0Card 10\u20130173", "3.0 50", "2.0 40"}, {.Title = "phase: ", .Listing = "1"})
                  .at(0)
                  .Name,
              "Card 10\u20130173");
    // Keywords copied from such a file find their lines.
    const auto copied = ParseDILists({"Card 10\u20130173", "d(A)\u00a0I", "3.0 50", "2.0 40"},
                                     {.HKLOK = false, .Title = "10\u2013", .Listing = "d(A)\u00a0I"});
    ASSERT_EQ(copied.size(), 1U);
    EXPECT_EQ(copied[0].Name, "0173");
    EXPECT_EQ(copied[0].LineCount(), 2);

    EXPECT_THROW(ParseDILists(text, {}), Error);
    EXPECT_THROW(ParseDILists({"3.0 50 100 0 0", "2.0 50 1 0 0"}, {.Listing = "1"}), Error);
    EXPECT_THROW(ParseDILists({"3.0 50"}, {.Listing = "1"}), Error);
    // Only in a line of the list: a note's numbers are no indices.
    EXPECT_EQ(
        ParseDILists({"3.0 50 1 0 0", "Lines 1 to 120 of 120", "2.0 50 1 0 0"}, {.Listing = "1"}).at(0).Lines.size(),
        2U);
}

TEST(ListImport, MeasuredPeakListsReadLineForLineInTheLayoutsOfLaboratories)
{
    SKIP_WITHOUT_SHARED_DATA();
    struct Peak {
        QString TwoTheta, Counts;
        QString D() const { return FormatFixed(1.54056 / 2 / std::sin(Val(TwoTheta) * M_PI / 360), 5); }
    };
    using Writer = std::function<QStringList(const std::vector<Peak>&)>;
    struct Layout {
        const char* Name;
        DIListDesc Description;
        bool ByTwoTheta;
        Writer Write;
    };
    // A table with a title, a stated wavelength, a caption, blank lines and notes below, its blanks non-breaking in
    // part; a list by falling d with the esd of each d and page breaks that repeat the caption; and one exported
    // where the decimal sign is a comma.
    const std::vector<Layout> layouts{
        {"table",
         {.HKLOK = false, .Dsp2TH = true, .Angles = {2, 8}, .Intensity = {4, 8}, .Listing = "No."},
         true,
         [](const std::vector<Peak>& peaks) {
             QStringList text{"Sample 7 (lab measurement)", "Wavelength: 1.54056 A", "",
                              "No.\u00a0 2Theta  d(A)  I  FWHM"};
             for (std::size_t i = 0; i < peaks.size(); ++i) {
                 text << QString("%1\u00a0 %2  %3  %4  0.08")
                             .arg(i + 1)
                             .arg(peaks[i].TwoTheta, peaks[i].D(), peaks[i].Counts);
                 if (i % 10 == 9)
                     text << "";
             }
             return text << "* FWHM in degrees 2-theta" << QString("Total: %1 lines").arg(peaks.size());
         }},
        {"falling d",
         {.HKLOK = false, .Listing = "d(A)", .Header = "page"},
         false,
         [](const std::vector<Peak>& peaks) {
             QStringList text{"d(A)       I"};
             for (std::size_t i = 0; i < peaks.size(); ++i) {
                 text << peaks[i].D() + "(3)  " + peaks[i].Counts;
                 if (i % 15 == 14)
                     text << "--- page 2 ---"
                          << "d(A)       I";
             }
             return text;
         }},
        {"decimal comma",
         {.HKLOK = false, .Dsp2TH = true, .Angles = {2, 8}, .Intensity = {4, 8}, .Listing = "1"},
         true,
         [](const std::vector<Peak>& peaks) {
             QStringList text{"Nr;2Theta;d;I"};
             for (std::size_t i = 0; i < peaks.size(); ++i)
                 text << QString("%1;%2;%3;%4")
                             .arg(i + 1)
                             .arg(peaks[i].TwoTheta, peaks[i].D(), peaks[i].Counts)
                             .replace('.', ',');
             return text;
         }},
    };
    for (const char* list : {"alumina_lab", "cimetidine_lab", "erythromycin_synchrotron"}) {
        std::vector<Peak> peaks;
        double strongest = 0;
        for (const QString& line : ReadLines(SharedData(QString("indexing/%1.peaks").arg(list)))) {
            const QStringList items = line.split(' ', Qt::SkipEmptyParts);
            if (items.size() >= 2) {
                peaks.push_back({items[0], items[1]});
                strongest = std::max(strongest, Val(items[1]));
            }
        }
        ASSERT_GT(peaks.size(), 10U) << list;
        for (const Layout& layout : layouts) {
            std::vector<LineRec> expected;
            for (const Peak& peak : peaks)
                expected.push_back({.D = layout.ByTwoTheta ? TwoThetaToD(Val(peak.TwoTheta)) : float(Val(peak.D())),
                                    .Intensity = ToInt(Val(peak.Counts) * 10000 / strongest)});
            std::ranges::sort(expected, std::greater(), &LineRec::D);
            const auto sets = ParseDILists(layout.Write(peaks), layout.Description);
            ASSERT_EQ(sets.size(), 1U) << list << ", " << layout.Name;
            EXPECT_EQ(sets[0].Lines, expected) << list << ", " << layout.Name;
        }
    }
}

TEST(ListImport, AWeakLineThatTheCutoffKeepsHasAnIntensity)
{
    for (const float cutoff : {0.F, 0.001F}) {
        const auto lines =
            ParseDILists({"3.0 30001", "2.0 1", "1.5 0"}, {.HKLOK = false, .Cutoff = cutoff, .Listing = "1"})
                .at(0)
                .Lines;
        EXPECT_EQ(lines, (std::vector<LineRec>{{.D = 3, .Intensity = 10000}, {.D = 2, .Intensity = 1}})) << cutoff;
    }
    EXPECT_EQ(ParseDILists({"3.0 30001", "2.0 1", "1.5 2"}, {.HKLOK = false, .Cutoff = 0.004F, .Listing = "1"})
                  .at(0)
                  .LineCount(),
              2);
}

TEST(ListImport, ShortLinesAndTakenColumns)
{
    // A line is short without its trailing blanks, and is then not counted among the lines that the list states.
    const auto sized =
        ParseDILists({"n=2", "d(A)", "3.0 50 1 0 0", "7      ", "2.0 40 1 1 0"}, {.Listing = "d(A)", .ListSize = "n="});
    ASSERT_EQ(sized.size(), 1U);
    ASSERT_EQ(sized[0].Lines.size(), 2U);
    EXPECT_FLOAT_EQ(sized[0].Lines[1].D, 2.0F);

    // Nor is a caption: the list begins after the line of its size and still holds both its lines.
    const auto captioned =
        ParseDILists({"Quartz", "2 lines", "  d     I   h k l", "----", "3.0 50 1 0 0", "2.0 40 1 1 0"},
                     {.Title = "1", .Header = "page", .ListSize = "2"});
    ASSERT_EQ(captioned.size(), 1U);
    EXPECT_EQ(captioned[0].Name, "Quartz");
    EXPECT_EQ(captioned[0].Lines.size(), 2U);

    // Without intensities, lines of one spacing merge into one as strong as the others.
    const auto unweighed = ParseDILists({"3.0", "2.0", "2.0", "1.5"}, {.INTOK = false, .HKLOK = false, .Listing = "1"});
    ASSERT_EQ(unweighed.size(), 1U);
    EXPECT_EQ(unweighed[0].Lines,
              (std::vector<LineRec>{
                  {.D = 3, .Intensity = 10000}, {.D = 2, .Intensity = 10000}, {.D = 1.5F, .Intensity = 10000}}));

    // Two fields in one column: the intensity wins over the indices, which then read 0.
    const auto shared = ParseDILists({"d(A)", "3.0 50 1 0 0", "2.0 40 1 1 0"}, {.Indices = {2, 4}, .Listing = "d(A)"});
    ASSERT_EQ(shared.size(), 1U);
    EXPECT_EQ(shared[0].Lines.at(0).Intensity, 5000);
    EXPECT_FALSE(shared[0].HasHKL);
}

TEST(ListImport, AFieldEndsAtABlankAndAPositionMayHaveADecimalComma)
{
    const DIListDesc byCharacters{
        .CColumn = false, .Angles = {1, 8}, .Intensity = {7, 5}, .Indices = {12, 2}, .Listing = "d(A)"};
    const DIListDesc byTabs{.Listing = "d(A)"};
    const DIListDesc twoColumns{.HKLOK = false, .Listing = "d(A)"};
    const DIListDesc angleLast{.HKLOK = false, .Angles = {2, 8}, .Intensity = {1, 8}, .Listing = "d(A)"};
    const DIListDesc hklFirst{.Angles = {4, 8}, .Intensity = {5, 8}, .Indices = {1, 4}, .Listing = "d(A)"};
    struct Case {
        QStringList Lines;
        const DIListDesc& Description;
        std::vector<LineRec> Read;
    };
    const std::vector<Case> cases{
        // Fields wider than their columns: the next column's digits are not part of the number.
        {{"1.234 100  1 0 0", "2.345  50  1 1 0"},
         byCharacters,
         {{.D = 2.345F, .Intensity = 5000, .H = 1, .K = 1}, {.D = 1.234F, .Intensity = 10000, .H = 1}}},
        {{"1,234 100  1 0 0", "2,345 50,5  1 1 0"},
         byCharacters,
         {{.D = 2.345F, .Intensity = 5050, .H = 1, .K = 1}, {.D = 1.234F, .Intensity = 10000, .H = 1}}},
        {{"1,234\t100\t1 0 0", "2,345\t50,5\t1 1 0"},
         byTabs,
         {{.D = 2.345F, .Intensity = 5050, .H = 1, .K = 1}, {.D = 1.234F, .Intensity = 10000, .H = 1}}},
        // Blanks separate the items, so the comma between digits is a decimal comma.
        {{"1,234 100 1 0 0", "2,345 50,5 1 1 0"},
         byTabs,
         {{.D = 2.345F, .Intensity = 5050, .H = 1, .K = 1}, {.D = 1.234F, .Intensity = 10000, .H = 1}}},
        // Commas that separate stay separators: in a line with a decimal point, two in one item, or where the blanks
        // alone would leave the line short of its columns.
        {{"1.5,20,2,0,0", "3.0,50 1,0,0"},
         byTabs,
         {{.D = 3, .Intensity = 5000, .H = 1}, {.D = 1.5F, .Intensity = 2000, .H = 2}}},
        {{"3,50 1,0,0", "2,40 1,1,0"},
         byTabs,
         {{.D = 3, .Intensity = 5000, .H = 1}, {.D = 2, .Intensity = 4000, .H = 1, .K = 1}}},
        {{"30,100 1 0 0", "20,50 1 1 0"},
         byTabs,
         {{.D = 30, .Intensity = 10000, .H = 1}, {.D = 20, .Intensity = 5000, .H = 1, .K = 1}}},
        // After the last tab as before it, whichever column stands last.
        {{"2,345\t50,5", "1,234\t100"},
         twoColumns,
         {{.D = 2.345F, .Intensity = 5050}, {.D = 1.234F, .Intensity = 10000}}},
        {{"50,5\t2,345", "100\t1,234"},
         angleLast,
         {{.D = 2.345F, .Intensity = 5050}, {.D = 1.234F, .Intensity = 10000}}},
        {{"3.345\t12,345", "2.500\t1,234.5"},
         twoColumns,
         {{.D = 3.345F, .Intensity = 10000}, {.D = 2.5F, .Intensity = 1000}}},
        {{"3.0\t50\t1,1,0", "2.0\t100\t2,0,0"},
         byTabs,
         {{.D = 3, .Intensity = 5000, .H = 1, .K = 1}, {.D = 2, .Intensity = 10000, .H = 2}}},
        {{"3.0\t50\t1,0,1", "2.0|100|1,-1,2"},
         byTabs,
         {{.D = 3, .Intensity = 5000, .H = 1, .L = 1}, {.D = 2, .Intensity = 10000, .H = 1, .K = -1, .L = 2}}},
        // Semicolons and bars separate items as tabs do.
        {{"1,234;100;1;0;0", "2,345;50,5;1;1;0"},
         byTabs,
         {{.D = 2.345F, .Intensity = 5050, .H = 1, .K = 1}, {.D = 1.234F, .Intensity = 10000, .H = 1}}},
        {{"3,4797|45,5|0|1|2", "2,5508|100|1|0|4"},
         byTabs,
         {{.D = 3.4797F, .Intensity = 4550, .K = 1, .L = 2}, {.D = 2.5508F, .Intensity = 10000, .H = 1, .L = 4}}},
        // After a blank a bar is an empty item of its own.
        {{"1.234 100 | 1 0 0", "2.0 50 1 1 0"},
         byTabs,
         {{.D = 2, .Intensity = 5000, .H = 1, .K = 1}, {.D = 1.234F, .Intensity = 10000, .K = 1}}},
        // Only before the first blank: after it a semicolon begins a note, or ends the line.
        {{"3.0 100 1 0 0 ; strongest", "2.0 50 1 1 0;", "1,5; 20; 2; 0; 0"},
         byTabs,
         {{.D = 3, .Intensity = 10000, .H = 1},
          {.D = 2, .Intensity = 5000, .H = 1, .K = 1},
          {.D = 1.5F, .Intensity = 2000, .H = 2}}},
        // Beside a decimal point, a comma before three digits separates thousands, and the other way round; an angle
        // has no thousands.
        {{"3,345 1.000 1 0 0", "2,500 500 1 1 0"},
         byTabs,
         {{.D = 3.345F, .Intensity = 10000, .H = 1}, {.D = 2.5F, .Intensity = 5000, .H = 1, .K = 1}}},
        {{"3.345 1,000 1 0 0", "2.500 500 1 1 0"},
         byTabs,
         {{.D = 3.345F, .Intensity = 10000, .H = 1}, {.D = 2.5F, .Intensity = 5000, .H = 1, .K = 1}}},
        {{"3,345 1.000 1 0 0", "2,500   500 1 1 0"},
         byCharacters,
         {{.D = 3.345F, .Intensity = 10000, .H = 1}, {.D = 2.5F, .Intensity = 5000, .H = 1, .K = 1}}},
        {{"3,345\t1.000\t1 0 0", "2,500\t500\t1 1 0"},
         byTabs,
         {{.D = 3.345F, .Intensity = 10000, .H = 1}, {.D = 2.5F, .Intensity = 5000, .H = 1, .K = 1}}},
        {{"3.345 1,000 1 0 0", "2.500   500 1 1 0"},
         byCharacters,
         {{.D = 3.345F, .Intensity = 10000, .H = 1}, {.D = 2.5F, .Intensity = 5000, .H = 1, .K = 1}}},
        // Thousands before decimals.
        {{"3.345 12,345.6 1 0 0", "2.500 1,234.5 1 1 0"},
         byTabs,
         {{.D = 3.345F, .Intensity = 10000, .H = 1}, {.D = 2.5F, .Intensity = 1000, .H = 1, .K = 1}}},
        {{"3.345\t12,345.6\t1 0 0", "2.500\t1,234.5\t1 1 0"},
         byTabs,
         {{.D = 3.345F, .Intensity = 10000, .H = 1}, {.D = 2.5F, .Intensity = 1000, .H = 1, .K = 1}}},
        // Indices that run together where one is negative.
        {{"3.0 100 1-1 0", "2.0 50 2 0-2"},
         byTabs,
         {{.D = 3, .Intensity = 10000, .H = 1, .K = -1}, {.D = 2, .Intensity = 5000, .H = 2, .L = -2}}},
        {{"1-1 0 3.0 100", "2 0-2 2.0 50"},
         hklFirst,
         {{.D = 3, .Intensity = 10000, .H = 1, .K = -1}, {.D = 2, .Intensity = 5000, .H = 2, .L = -2}}},
        // Non-breaking and thin spaces are blanks, and a minus sign or a dash before an index is its sign.
        {{"3.4797\u00a045\u00a00 \u22121 2", "2.5508\u202f100\u20091 0 \u20134"},
         byTabs,
         {{.D = 3.4797F, .Intensity = 4500, .K = -1, .L = 2}, {.D = 2.5508F, .Intensity = 10000, .H = 1, .L = -4}}},
        {{"3.479\u00a0\u00a045  0\u00a0\u22121\u00a02", "2.551 100  1 0 \u20134"},
         byCharacters,
         {{.D = 3.479F, .Intensity = 4500, .K = -1, .L = 2}, {.D = 2.551F, .Intensity = 10000, .H = 1, .L = -4}}},
        // Indices in brackets; a caption whose words begin with digits is no line.
        {{"2Theta d I h k l", "3.0 100 (1 1 1)", "2.0 50 [2 0 0]"},
         byTabs,
         {{.D = 3, .Intensity = 10000, .H = 1, .K = 1, .L = 1}, {.D = 2, .Intensity = 5000, .H = 2}}},
    };
    for (const Case& c : cases) {
        const auto sets = ParseDILists(QStringList{"d(A)"} + c.Lines, c.Description);
        ASSERT_EQ(sets.size(), 1U) << qPrintable(c.Lines.join('|'));
        EXPECT_EQ(sets[0].Lines, c.Read) << qPrintable(c.Lines.join('|'));
    }

    // A line that a star marks is a line of the list; a footnote is none, also where the list has no intensities.
    const auto marked =
        ParseDILists({"d(A)", "*3.4797 45 0 1 2", "2.5508 100 1 0 4", "1) broad"}, {.Listing = "d(A)"}).at(0);
    EXPECT_EQ(marked.Lines, (std::vector<LineRec>{{.D = 3.4797F, .Intensity = 4500, .K = 1, .L = 2},
                                                  {.D = 2.5508F, .Intensity = 10000, .H = 1, .L = 4}}));
    DIListsRead noted;
    ReadDILists({"d(A)", "3.4797", "*2.5508", "1) broad", "2) not indexed"},
                {.INTOK = false, .HKLOK = false, .Listing = "1"}, noted);
    ASSERT_EQ(noted.Sets.size(), 1U);
    EXPECT_EQ(noted.Sets[0].Lines.size(), 2U);
    EXPECT_FLOAT_EQ(noted.Sets[0].Lines.back().D, 2.5508F);
    // A star before a blank begins a note, also where the list is read by character positions.
    DIListsRead starred;
    ReadDILists({"d(A)", "3.4797", "*2.5508", "* 3 lines not indexed"},
                {.INTOK = false, .HKLOK = false, .CColumn = false, .Angles = {1, 8}, .Listing = "1"}, starred);
    ASSERT_EQ(starred.Sets.size(), 1U);
    EXPECT_EQ(starred.Sets[0].Lines.size(), 2U);

    // Without intensities a caption read as 2-theta would be a line of its own, at 2 degrees.
    DIListsRead captioned;
    ReadDILists({"2Theta(deg) d(A)", "2θ", "2-Theta", "25.0 3.559", "35.0A 2.561"},
                {.INTOK = false, .HKLOK = false, .Dsp2TH = true, .Listing = "1"}, captioned);
    ASSERT_EQ(captioned.Sets.size(), 1U);
    EXPECT_EQ(captioned.Sets[0].Lines.size(), 2U);
}

TEST(ListImport, AFaultInALaterSetKeepsTheSetsBeforeIt)
{
    const QStringList first{"d(A)", "3.0 50 1 0 0", "2.0 40 1 1 0", "END"};
    const DIListDesc byKeyword{.MoreOK = true, .Listing = "d(A)", .ListEnd = "end"};
    const DIListDesc skippingTwo{.MoreOK = true, .Listing = "d(A)", .ListSize = "n=", .ListEnd = "2"};
    struct Case {
        QStringList Text;
        const DIListDesc& Description;
        bool Fails;
    };
    const std::vector<Case> cases{
        {first + QStringList{"d(A)", "2.5 50 100 0 0", "1.5 40 1 1 1"}, byKeyword, true}, // an index over 99
        {QStringList{"n=2", "d(A)", "3.0 50 1 0 0", "2.0 40 1 1 0"}, skippingTwo, true},  // no lines left to skip
        {QStringList{"n=2", "d(A)", "3.0 50 1 0 0", "2.0 40 1 1 0", "one", "two"}, skippingTwo, false},
    };
    for (const Case& c : cases) {
        DIListsRead read;
        if (c.Fails)
            EXPECT_THROW(ReadDILists(c.Text, c.Description, read), Error) << qPrintable(c.Text.join('|'));
        else
            ReadDILists(c.Text, c.Description, read);
        ASSERT_EQ(read.Sets.size(), 1U) << qPrintable(c.Text.join('|'));
        EXPECT_EQ(read.Sets[0].Lines.size(), 2U);
    }

    // The file is reported, and its first set is overlaid.
    const QString path = WriteScratch("two.lst", cases[0].Text.join('\n').toUtf8());
    const int overlays = OverlayCount();
    EXPECT_FALSE(ImportDIList(path, byKeyword));
    EXPECT_EQ(OverlayCount(), overlays + 1);
    EXPECT_EQ(User().LastMessage(), "Unable to Read [two.lst]");

    // With no room for another overlay the import has not succeeded.
    const QString one = WriteScratch("one.lst", first.join('\n').toUtf8());
    while (OverlayCount() < MaxOverlays)
        ASSERT_TRUE(AddOverlay(*ParseDILists(first, byKeyword).begin()));
    EXPECT_FALSE(ImportDIList(one, byKeyword));
    EXPECT_EQ(User().LastMessage(), "List Full - Max 99 Overlays Allowed!");
}

TEST(ListImport, ASetOfASingleLineIsLeftOutAndTheSetsAfterItAreRead)
{
    const DIListDesc byKeyword{.HKLOK = false, .MoreOK = true, .Title = "phase:", .Listing = "d(A)", .ListEnd = "end"};
    const DIListDesc bySize{
        .HKLOK = false, .MoreOK = true, .Title = "phase:", .Listing = "d(A)", .ListSize = "n=", .ListEnd = "1"};
    const DIListDesc byTitle{.HKLOK = false, .MoreOK = true, .Title = "phase:", .Listing = "d(A)"};
    struct Case {
        QStringList Text;
        const DIListDesc& Description;
        QString Names;
    };
    const std::vector<Case> cases{
        {{"Phase: A", "d(A)", "3.0 50", "2.0 40", "END", "Phase: B", "d(A)", "2.5 50", "END", "Phase: C", "d(A)",
          "1.8 50", "1.2 30", "END"},
         byKeyword,
         "AC"},
        // Its lines dropped by the cut-off but one.
        {{"Phase: A", "d(A)", "3.0 50", "2.0 40", "END", "Phase: B", "d(A)", "2.5 50", "2.2 0", "END", "Phase: C",
          "d(A)", "1.8 50", "1.2 30", "END"},
         byKeyword,
         "AC"},
        {{"Phase: A", "n=2", "d(A)", "3.0 50", "2.0 40", "--", "Phase: B", "n=1", "d(A)", "2.5 50", "--", "Phase: C",
          "n=2", "d(A)", "1.8 50", "1.2 30", "--"},
         bySize,
         "AC"},
        // The last set short of the lines after it, as the end of the file.
        {{"Phase: A", "n=2", "d(A)", "3.0 50", "2.0 40", "--", "Phase: B", "n=1", "d(A)", "2.5 50"}, bySize, "A"},
        // Without an end keyword, the next phase identifier ends a set.
        {{"Phase: A", "d(A)", "3.0 50", "2.0 40", "Phase: B", "d(A)", "2.5 50", "2.2 40"}, byTitle, "AB"},
        {{"Phase: A", "n=2", "d(A)", "3.0 50", "2.0 40", "--", "Phase: B", "n=5", "d(A)", "2.5 50", "2.2 40",
          "Phase: C", "n=2", "d(A)", "1.8 50", "1.2 30", "--"},
         bySize,
         "ABC"},
        // A list size of 0 ends the search.
        {{"Phase: A", "n=2", "d(A)", "3.0 50", "2.0 40", "--", "Phase: B", "n=0", "d(A)", "2.5 50", "--", "Phase: C",
          "n=2", "d(A)", "1.8 50", "1.2 30", "--"},
         bySize,
         "A"},
    };
    for (const Case& c : cases) {
        QString names;
        for (const OverlayRec& set : ParseDILists(c.Text, c.Description))
            names += set.Name;
        EXPECT_EQ(names, c.Names) << qPrintable(c.Text.join('|'));
    }

    // No lines to skip after a set: the list goes on past lines with a nought in them.
    EXPECT_EQ(ParseDILists({"d(A)", "3.0 50", "2.0 40", "1.5 30"}, {.HKLOK = false, .Listing = "d(A)", .ListEnd = "0"})
                  .at(0)
                  .Lines.size(),
              3U);

    // Nor a title: the next list's start.
    const auto sets = ParseDILists({"d(A)", "3.0 50", "2.0 40", "d(A)", "2.5 50", "2.2 40", "", "d(A)", "1.8 50"},
                                   {.HKLOK = false, .MoreOK = true, .Listing = "d(A)"});
    ASSERT_EQ(sets.size(), 2U);
    EXPECT_FLOAT_EQ(sets[1].Lines.at(0).D, 2.5F);
}

TEST(ListImport, AListLongerThanASetCanHoldIsCutAndSaysSo)
{
    const auto list = [](int lines, const QStringList& after) {
        QStringList text{"d(A)"};
        for (int i = 0; i < lines; ++i)
            text << QString("%1 50").arg(10 - i * 0.005, 0, 'f', 3);
        return text + after;
    };
    const DIListDesc description{.HKLOK = false, .Listing = "d(A)", .ListEnd = "end"};
    struct Case {
        QStringList Text;
        int CutSets;
    };
    const std::vector<Case> cases{
        {list(1200, {}), 1},
        {list(MaxCardLines, {}), 0},
        {list(MaxCardLines, {"END", "1.0 50"}), 0},
        {list(MaxCardLines, {"   ", "Total"}), 0},
    };
    for (const Case& c : cases) {
        DIListsRead read;
        ReadDILists(c.Text, description, read);
        ASSERT_EQ(read.Sets.size(), 1U);
        EXPECT_EQ(read.Sets[0].Lines.size(), std::size_t(MaxCardLines));
        EXPECT_EQ(read.CutSets, c.CutSets) << c.Text.size() << " lines";
    }

    // The lines that a set can hold are overlaid, and the user learns of the others.
    const QString path = WriteScratch("long.lst", cases[0].Text.join('\n').toUtf8());
    const int overlays = OverlayCount();
    EXPECT_FALSE(ImportDIList(path, description));
    EXPECT_EQ(OverlayCount(), overlays + 1);
    EXPECT_EQ(User().LastMessage(), "[long.lst] Lists More Lines Than a Phase Can Hold: Only the First 999 Overlaid!");
}

TEST(ListImport, ALineWhoseIntensityIsNoNumberIsLeftOutAndSaysSo)
{
    const QStringList text{"d(A)", "3.0 50", "2.5 vs", "2.0", "1.8 0", "1.5 <1", "Total 5 lines", "1.2 40"};
    DIListsRead read;
    ReadDILists(text, {.HKLOK = false, .Listing = "d(A)"}, read);
    ASSERT_EQ(read.Sets.size(), 1U);
    EXPECT_EQ(read.Sets[0].Lines, (std::vector<LineRec>{{.D = 3, .Intensity = 5000}, {.D = 1.2F, .Intensity = 4000}}));
    EXPECT_EQ(read.UnreadIntensities, 3) << "vs, none and <1; an intensity of 0 is one";

    // By character positions too; without an intensity column every line is as strong as the others.
    DIListsRead byPlace;
    ReadDILists({"d(A)", "3.000  50", "2.500    ", "2.000  30"},
                {.HKLOK = false, .CColumn = false, .Angles = {1, 5}, .Intensity = {8, 3}, .Listing = "d(A)"}, byPlace);
    ASSERT_EQ(byPlace.Sets.size(), 1U);
    EXPECT_EQ(byPlace.Sets[0].Lines.size(), 2U);
    EXPECT_EQ(byPlace.UnreadIntensities, 1);
    DIListsRead without;
    ReadDILists(text, {.INTOK = false, .HKLOK = false, .Listing = "d(A)"}, without);
    EXPECT_EQ(without.UnreadIntensities, 0);
    EXPECT_EQ(without.Sets.at(0).Lines.size(), 6U);

    const QString path = WriteScratch("vs.lst", text.join('\n').toUtf8());
    EXPECT_TRUE(ImportDIList(path, {.HKLOK = false, .Listing = "d(A)"}));
    EXPECT_EQ(User().LastMessage(), "[vs.lst] Has 3 Line(s) Whose Intensity Is No Number: Left Out of the Overlay!");

    // Intensities in words: no set, and the user learns why.
    User().Messages.clear();
    EXPECT_FALSE(
        ImportDIList(WriteScratch("words.lst", "d(A)\n3.0 vs\n2.5 s\n2.0 m\n"), {.HKLOK = false, .Listing = "d(A)"}));
    EXPECT_EQ(User().Messages,
              (QStringList{"Unable to Read [words.lst]",
                           "[words.lst] Has 3 Line(s) Whose Intensity Is No Number: Left Out of the Overlay!"}));
}

TEST(ListImport, ASetNoneOfWhoseLinesTheWavelengthReachesSaysSo)
{
    // Spacings in nanometres, read as Angstrom, lie below half the wavelength: the overlay would show nothing.
    User().Messages.clear();
    const int before = OverlayCount();
    EXPECT_TRUE(ImportDIList(WriteScratch("nm.lst", "d(nm) I\n0.3342 100\n0.4255 22\n0.1817 14\n"),
                             {.HKLOK = false, .Listing = "d(nm)"}));
    EXPECT_EQ(OverlayCount(), before + 1) << "it stays, to be shown at a longer wavelength";
    EXPECT_EQ(User().LastMessage(),
              "None of the 3 d-I Lines of [nm.lst] Lies Within 2-Theta 0-180 Degrees at the Wavelength in Use");

    // One line in reach shows, and says nothing.
    User().Messages.clear();
    EXPECT_TRUE(
        ImportDIList(WriteScratch("part.lst", "d(A) I\n3.342 100\n0.4255 22\n"), {.HKLOK = false, .Listing = "d(A)"}));
    EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join(" / ").toStdString();

    // The sets of one file out of reach are named in one message, not one each.
    User().Messages.clear();
    const DIListDesc byKeyword{.HKLOK = false, .MoreOK = true, .Title = "phase:", .Listing = "d(A)", .ListEnd = "end"};
    EXPECT_TRUE(
        ImportDIList(WriteScratch("sets.lst", "Phase: A\nd(A)\n0.33 50\n0.42 40\nEND\nPhase: Q\nd(A)\n3.34 100\n"
                                              "4.26 20\nEND\nPhase: B\nd(A)\n0.25 50\n0.18 30\n0.21 9\nEND\n"),
                     byKeyword));
    EXPECT_EQ(User().Messages, QStringList{"None of the 5 d-I Lines of [A, B] Lies Within 2-Theta 0-180 Degrees at the "
                                           "Wavelength in Use"});
}

TEST(ListImport, LinesOfOneSpacingMergeAndTheDescriptionFileHasItsSize)
{
    const QStringList text{"Quartz", "d(A) I h k l", "4.257 22 1 0 0", "3.343 60 0 1 1", "3.343 140 1 0 1"};
    const auto sets = ParseDILists(text, {.Listing = "d(A)"});
    ASSERT_EQ(sets.size(), 1U);
    ASSERT_EQ(sets[0].Lines.size(), 2U);
    EXPECT_EQ(sets[0].Lines[0].Intensity, 1100);
    EXPECT_EQ(sets[0].Lines[1].Intensity, 10000);
    EXPECT_EQ(sets[0].Lines[1].Hkl(), (Miller{1, 0, 1}));

    const DIListDesc description{.Reserved = {1, 2, 3}, .Listing = "d(A)"};
    ASSERT_TRUE(WriteDescription(Scratch("lists.dff"), description));
    EXPECT_EQ(BytesOf(Scratch("lists.dff")).size(), 335);
    EXPECT_EQ(ReadDescription(Scratch("lists.dff"))->Reserved, description.Reserved);

    // A keyword that the file cannot hold as it is says so, for it finds no line once it is read back.
    ASSERT_TRUE(WriteDescription(Scratch("theta.dff"), {.Listing = "2θ (°)"}));
    EXPECT_EQ(ReadDescription(Scratch("theta.dff"))->Listing.trimmed(), "2? (°)");
    EXPECT_EQ(User().LastStatus(),
              "[theta.dff] Saved with '?' for the Characters θ, Which a Description File Cannot Hold");
}

TEST(ListImport, TheWindowImportsByCharacterPositionsAndKeepsTheDescription)
{
    const QString path = WriteScratch("si.txt", "N=2\n28.442100\n47.302 55\n99.999 99\n");
    InNextDialog([&] {
        Click("ResetOK");
        Type("ListSize", "n=");
        Type("Listing", "2");
        for (const char* box : {"CColumn", "HKLOK", "Dsp2TH(1)"})
            Click(box);
        Type("Angles(1)", "6");
        Type("Intensity(0)", "7");
        Type("FileExt", "text");
        EXPECT_EQ(TextOf("FileExt"), "*.ext");

        User().Files = {path};
        Click("ViewAdd");
        User().Texts = {"angles"};
        Click("SaveOK");
        EXPECT_EQ(TextOf("fList"), "angles");
        Shoot("xDIList");

        // The file button passes over a file that has gone.
        QFile::rename(path, path + ".gone");
        const qsizetype messages = User().Messages.size();
        Click("ViewOne");
        EXPECT_EQ(User().Messages.size(), messages);
        QFile::rename(path + ".gone", path);
        Click("QuitOK");
    });
    ShowWindow(WindowId::xDIList);

    ASSERT_EQ(RefOverlay[1].LineCount(), 2);
    EXPECT_NEAR(RefOverlay[1].Lines[1].D, 1.9201, 1e-4);
    EXPECT_EQ(RefOverlay[1].Lines[1].Intensity, 5500);

    const QByteArray saved = BytesOf(AllUsersDir + "angles.dff");
    EXPECT_EQ(saved.size(), 335);
    EXPECT_EQ(saved.first(8), QByteArray("G5\1\0\0\0\1\0", 8));
    EXPECT_EQ(ReadDescription(AllUsersDir + "angles.dff").value().FileExt, "*.txt");
}

TEST(ListImport, TheWindowStartsFromTheDefaultsOrFromTheDescriptionLastSaved)
{
    const auto openAnd = [](const std::function<void()>& work) {
        InNextDialog([&] {
            work();
            Click("QuitOK");
        });
        ShowWindow(WindowId::xDIList);
    };
    // Without a saved description, what was typed is gone at the next opening.
    openAnd([] { Type("Title", "Phase:"); });
    openAnd([] {
        EXPECT_EQ(TextOf("Title"), "");
        EXPECT_EQ(TextOf("fList"), "Current Settings");
        EXPECT_FALSE(IsEnabled("KillOK"));
        Type("Title", "Phase:");
        User().Texts = {"kept"};
        Click("SaveOK");
    });
    // With one, the window opens with it chosen, and keeps what is in use.
    openAnd([] {
        EXPECT_EQ(TextOf("fList"), "kept");
        EXPECT_EQ(TextOf("Title"), "Phase:");
        EXPECT_TRUE(IsEnabled("KillOK"));
    });
}

// The description last in use that cannot be read now, as one damaged since, is not shown in use, and one chosen from
// the list is not taken: each says so, where the window showed it chosen over the built-in description.
TEST(ListImport, ADescriptionThatCannotBeReadIsNotShownInUse)
{
    ASSERT_TRUE(WriteDescription(AllUsersDir + "good.dff", {.Title = "Phase:"}));
    QFile bad(AllUsersDir + "bad.dff");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(335, 'x'));
    bad.close();
    DefinitionFiles.LineList = "bad.dff";
    User().Statuses.clear();
    InNextDialog([] {
        EXPECT_EQ(TextOf("fList"), "Current Settings");
        Click("QuitOK");
    });
    ShowWindow(WindowId::xDIList);
    EXPECT_EQ(User().Statuses.count("d-I List Description Cannot Be Read [bad.dff] - Not in Use"), 1)
        << qPrintable(User().Statuses.join('\n'));
    DefinitionFiles.LineList.clear();
}

} // namespace
} // namespace kelo
