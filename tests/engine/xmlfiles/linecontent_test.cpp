#include "engine/model/prefs.h"
#include "engine/xmlfiles/linecontent.h"
#include "platform/xmlnode.h"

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

} // namespace kelo
