/*
 * Writes line lists into XML nodes, or builds such nodes by hand, and reads them back through
 * ReadXmlLineLists to compare d-spacings and intensities. The reader rescales intensities so that
 * the strongest line gets XmlLineList::Top, which the expected numbers fix at 10000. Lines that
 * cannot be taken in are counted in the list read, and XmlDIOverlay turns those counts into status
 * texts. The preference and the peak header set here are shared state that the tests do not put
 * back.
 */
#include "engine/model/cards.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/xmlfiles/linecontent.h"
#include "platform/convert.h"
#include "platform/xmlnode.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {

TEST(XmlLineLists, AWeakLineComesBackWhateverTheDecimalsOfIntensities)
{
    const std::vector<LineRec> lines{{.D = 3.1355F, .Intensity = 10000}, {.D = 1.9201F, .Intensity = 3}};
    for (const int decimals : {0, 1, 2}) {
        Prefs.DecimalPlaces.Intensity = decimals;
        XmlNode pattern{.Name = "Pattern"};
        XmlSaveDIList(pattern, lines, {.Scale = 100.0F / XmlLineList::Top});

        const std::vector<LineRec> read = ReadXmlLineLists(pattern).at(0).Lines;
        ASSERT_EQ(read.size(), 2U) << decimals;
        EXPECT_EQ(read[0].Intensity, XmlLineList::Top);
        EXPECT_EQ(read[1].Intensity, 3) << decimals;
        EXPECT_NEAR(read[1].D, 1.9201, 1e-4);
    }
    // Below half a step of the scale the line is still there, at the least intensity.
    XmlNode pattern{.Name = "Pattern"};
    // On the scale of the list read, the weak line is 1 x 10000 / 30001 = 0.33, which would round
    // to 0.
    XmlSaveDIList(pattern, std::vector<LineRec>{{.D = 3.1355F, .Intensity = 30001}, {.D = 1.9201F, .Intensity = 1}},
                  {.Scale = 100.0F / 30001});
    const std::vector<LineRec> read = ReadXmlLineLists(pattern).at(0).Lines;
    ASSERT_EQ(read.size(), 2U);
    EXPECT_EQ(read[1].Intensity, 1);
}

TEST(XmlLineLists, PeaksSavedWithoutTheirHeightsOrAreasGiveTheirLinesTheOther)
{
    struct Case {
        bool ByArea;
        std::vector<const char*> Measures; // that the peaks of the list give
        std::vector<int> Expected;
    };
    // Heights of 800 and 200 scale to 10000 and 2500, areas of 1000 and 2000 to 5000 and 10000, so
    // the result tells which measure was used. In the last two cases the measure that AreaScaling
    // asks for is absent and the other takes its place. The percentages agree with the numbers
    // before them, 200 being 25 % of 800, so a pass does not show which of the two was read.
    const Case cases[] = {
        {false, {"Height", "Area"}, {10000, 2500}},
        {true, {"Height", "Area"}, {5000, 10000}},
        {false, {"Area"}, {5000, 10000}},
        {true, {"Height"}, {10000, 2500}},
    };
    for (const Case& c : cases) {
        PeakHeader.AreaScaling = c.ByArea;
        XmlNode search{.Name = "PeakSearch"};
        for (const auto& [d, height, area] :
             {std::tuple{"3.1", "800 (100.0%)", "1000 (50.0%)"}, std::tuple{"2.1", "200 (25.0%)", "2000 (100.0%)"}}) {
            XmlNode& peak = search.Add("Peak").SetAttr("d", d);
            for (const char* measure : c.Measures)
                peak.Add(measure, QString(measure) == "Height" ? height : area);
        }
        const std::vector<XmlLineList> lists = ReadXmlLineLists(search);
        ASSERT_EQ(lists.size(), 1U);
        std::vector<int> intensities;
        for (const LineRec& line : lists[0].Lines)
            intensities.push_back(line.Intensity);
        EXPECT_EQ(intensities, c.Expected) << c.ByArea << " " << c.Measures.size();
    }
}

TEST(XmlLineLists, TheUnitNoteAloneGivesNanometres)
{
    // The unit note, with or without the size unit after it, gives d in nanometres; a note that names a file whose name
    // holds the word, as that of peaks kept from another pattern, leaves the unit as it is.
    struct Case {
        const char* Note;
        double D;
    };
    // The lists below give d as 0.31. One nanometre is 10 angstroms, so it must come back as 3.1
    // where the note gives the unit of d as nanometre, and unchanged elsewhere.
    const Case cases[] = {
        {"d-Spacing Unit: Nanometer", 3.1},
        {"d-Spacing Unit: Nanometer, Crystallite Size Unit: Angstrom", 3.1},
        {"d-Spacing Unit: Angstrom, Crystallite Size Unit: Nanometer", 0.31},
        {"The Listed Peaks Were Found on [Nanometer.raw], Not on [b.raw]: Find the Peaks of [b.raw] First!", 0.31},
        {"The Listed Peaks Were Found on [x Nanometer, y.raw], Not on [b.raw]: Find the Peaks of [b.raw] First!", 0.31},
    };
    for (const char* name : {"PeakSearch", "MergedLines"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.Note);
            XmlNode list{.Name = name};
            list.Add("Note", c.Note);
            // Compared as a QString, since == between two char pointers compares addresses and not
            // text.
            if (QString(name) == "PeakSearch")
                list.Add("Peak").SetAttr("d", "0.31").Add("Height", "800 (100.0%)");
            else {
                XmlNode& line = list.Add("Line");
                line.Add("d", "0.31");
                line.Add("Intensity", "100");
            }
            const std::vector<XmlLineList> lists = ReadXmlLineLists(list);
            ASSERT_EQ(lists.size(), 1U);
            ASSERT_EQ(lists[0].Lines.size(), 1U);
            EXPECT_NEAR(lists[0].Lines[0].D, c.D, 1e-5);
        }
    }
}

TEST(XmlLineLists, ALongerListThanALineListHoldsIsCutWithAWord)
{
    // The first list just fits and must give no count beyond and no status. The second has 999 +
    // 201 = 1200 lines.
    for (const int written : {MaxCardLines, MaxCardLines + 201}) {
        std::vector<LineRec> lines;
        // At the last of 1200 lines d is still 9 - 0.007 x 1199 = 0.607, so none is lost for want
        // of a positive d. Intensity grows along the list, so the strongest lines are the ones
        // cut: the limit goes by position, not by strength.
        for (int number = 0; number < written; ++number)
            lines.push_back({.D = 9.0F - 0.007F * float(number), .Intensity = 100 + number});
        XmlNode pattern{.Name = "Pattern"};
        pattern.SetAttr("id", "long");
        XmlSaveDIList(pattern, lines, {.Scale = 1});

        const XmlLineList read = ReadXmlLineLists(pattern).at(0);
        ASSERT_EQ(CountOf(read.Lines), MaxCardLines) << written;
        EXPECT_EQ(read.Beyond, written - MaxCardLines);
        EXPECT_FLOAT_EQ(read.Lines.back().D, lines[MaxCardLines - 1].D) << "the first lines are kept";

        // Emptied first, so that the comparison below sees just what XmlDIOverlay reports.
        User().Statuses.clear();
        const std::optional<OverlayRec> overlay = XmlDIOverlay(pattern, "long.xml");
        ASSERT_TRUE(overlay);
        EXPECT_EQ(CountOf(overlay->Lines), MaxCardLines);
        EXPECT_EQ(User().Statuses.join('\n'),
                  written > MaxCardLines ? "201 Line(s) Beyond the Limit of 999 not Read!" : "");
    }
}

TEST(XmlLineLists, LinesWithoutADSpacingOrAnIntensityThatIsANumberAreLeftOutWithAWord)
{
    // Of seven lines three have no d-spacing that can be read, one of them the strongest and one written with a
    // decimal comma, which is no d of 2; one has an intensity in those digits, which is no intensity of 5.
    struct Case {
        const char* Element;
        const char* Item;
        const char* IntensityChild; // none: the item's text
        bool DInChild;
    };
    const Case cases[] = {
        {"d-I-List", "Peak", nullptr, false},
        {"PeakSearch", "Peak", "Height", false},
        {"Reflections", "Reflection", "Intensity", true},
    };
    for (const auto& [element, item, intensityChild, dInChild] : cases) {
        // Builds a line in the shape of the element under test: the intensity is the item's own
        // text or a child, and d is an attribute or a child.
        const auto add = [&](XmlNode& list, const char* d, const char* intensity) {
            XmlNode& line = list.Add(item, intensityChild ? QString() : QString(intensity));
            if (intensityChild)
                line.Add(intensityChild, intensity);
            if (dInChild)
                line.Add("d", d);
            else
                line.SetAttr("d", d);
        };
        XmlNode pattern{.Name = "Pattern"};
        pattern.SetAttr("id", "sample");
        XmlNode& list = pattern.Add(element);
        add(list, "3.3436", "400");
        add(list, "?", "1000");
        add(list, "-1", "900");
        add(list, "2.1281", "200");
        add(list, "1.8176", "100");
        add(list, "2,9461", "800");
        add(list, "2.5000", "5,2");

        const XmlLineList read = ReadXmlLineLists(pattern).at(0);
        ASSERT_EQ(read.Lines.size(), 3U) << element;
        EXPECT_EQ(read.WithoutD, 3) << element;
        EXPECT_EQ(read.IntensityUnread, 1) << element;
        // The line of 1000 that has no readable d takes no part in the scaling: 400 becomes 10000
        // and 100 becomes 2500. Were it counted, the 400 would come out as 4000.
        EXPECT_EQ(read.Lines[0].Intensity, XmlLineList::Top) << element << ": the strongest line read is 100 %";
        EXPECT_EQ(read.Lines[2].Intensity, 2500) << element;

        if (QString(element) == "d-I-List") {
            User().Statuses.clear();
            ASSERT_TRUE(XmlDIOverlay(pattern, "sample.xml"));
            EXPECT_EQ(User().Statuses.join('\n'),
                      "3 Line(s) Without a d-Spacing not Read! 1 Line(s) Whose Intensity Is No Number not Read!");
            // Nor is an RIR in those digits one of their whole number: the list has none, and says so.
            for (const auto& [written, rir] : {std::pair("3.40", 3.4F), {"3,40", 0.0F}}) {
                list.SetAttr("RIR", written);
                const XmlLineList withRir = ReadXmlLineLists(pattern).at(0);
                EXPECT_FLOAT_EQ(withRir.RIR, rir) << written;
                // An RIR of 0 means that none was read. The text must name it in that case and
                // keep quiet about it for 3.40.
                EXPECT_EQ(LinesNotReadText(withRir).contains("Its RIR [3,40] Is No Number: not Read!"), rir == 0)
                    << written;
            }
        }
    }
}

} // namespace kelo
