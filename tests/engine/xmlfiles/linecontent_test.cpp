#include "engine/model/cards.h"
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
}

TEST(XmlLineLists, ALongerListThanALineListHoldsIsCutWithAWord)
{
    for (const int written : {MaxCardLines, MaxCardLines + 201}) {
        std::vector<LineRec> lines;
        for (int number = 0; number < written; ++number)
            lines.push_back({.D = 9.0F - 0.008F * float(number), .Intensity = 100 + number});
        XmlNode pattern{.Name = "Pattern"};
        pattern.SetAttr("id", "long");
        XmlSaveDIList(pattern, lines, {.Scale = 1});

        const XmlLineList read = ReadXmlLineLists(pattern).at(0);
        ASSERT_EQ(CountOf(read.Lines), MaxCardLines) << written;
        EXPECT_EQ(read.Beyond, written - MaxCardLines);
        EXPECT_FLOAT_EQ(read.Lines.back().D, lines[MaxCardLines - 1].D) << "the first lines are kept";

        User().Statuses.clear();
        const std::optional<OverlayRec> overlay = XmlDIOverlay(pattern, "long.xml");
        ASSERT_TRUE(overlay);
        EXPECT_EQ(CountOf(overlay->Lines), MaxCardLines);
        EXPECT_EQ(User().Statuses.join('\n'),
                  written > MaxCardLines ? "201 Line(s) Beyond the Limit of 999 not Read!" : "");
    }
}

} // namespace kelo
