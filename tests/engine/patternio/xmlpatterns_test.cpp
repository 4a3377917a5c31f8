#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/patternio/patternfile.h"
#include "engine/xmlfiles/patterncontent.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <gmock/gmock.h>

#include <numeric>

namespace kelo {
namespace {

Pattern Ramp(const QString& title, const QString& file)
{
    Pattern scan{{.FileName = file, .Title = title, .StartAngle = 5, .StepSize = 0.0131303F, .DwellTime = -2}};
    scan.Counts.resize(9001);
    std::iota(scan.Counts.begin(), scan.Counts.end(), 100000);
    scan.UpdateExtent();
    return scan;
}

} // namespace

TEST(XmlPatterns, ComeBackFromEachFormOfData)
{
    CurrentScan = Ramp("Quartz <run 2>", "a.raw");
    for (const auto& [asText, perRow] : {std::pair{false, 0}, {true, 0}, {true, 7}}) {
        Prefs.XmlAsciiData = asText;
        Prefs.XmlPointsPerTag = perRow;
        User().Answers = {Answer::Yes};
        ASSERT_TRUE(XmlSavePattern(Scratch("a.xml"), PatternKind::Measured, WorkCounts));

        const PatternFile file = ReadPatternFile(Scratch("a.xml"));
        ASSERT_EQ(file.Scans.size(), 1U);
        EXPECT_EQ(file.Scans[0].Scan.Counts, WorkCounts);
        EXPECT_EQ(file.Scans[0].Scan.Title, CurrentScan.Title);
        EXPECT_EQ(file.Scans[0].Scan.DwellTime, -2);
        EXPECT_NEAR(file.Scans[0].Scan.EndAngle, CurrentScan.EndAngle, 1e-4);
    }
    User().Answers = {Answer::No};
    EXPECT_FALSE(XmlSavePattern(Scratch("a.xml"), PatternKind::Measured, WorkCounts));
}

TEST(XmlPatterns, ScansWithOneTitleStayApartAndTheUserMayPickOne)
{
    CurrentScan = Ramp("Same", "a.raw");
    OverlaidScans = {Ramp("Same", "b.raw"), Ramp("Other", "c.raw")};
    OverlaidScans[0].CountOffset = 50;
    ASSERT_TRUE(XmlSaveAllScans(Scratch("a.xml")));

    const PatternFile all = ReadPatternFile(Scratch("a.xml"));
    ASSERT_EQ(all.Scans.size(), 3U);
    EXPECT_EQ(all.Scans[1].Scan.CountOffset, 50);

    User().Choices = {2};
    const PatternFile one = ReadPatternFile(Scratch("a.xml"), PatternFormat::Xml, Choosing::AskUser);
    ASSERT_EQ(one.Scans.size(), 1U);
    EXPECT_EQ(one.Scans[0].Scan.Title, "Other");
}

TEST(Xrdml, FixedAxesLabelTheScanAndAnyWhiteSpaceSeparates)
{
    const QString path =
        WriteScratch("a.xrdml", R"(<xrdMeasurements><sample><id>Foil</id></sample><xrdMeasurement><scan><dataPoints>
        <positions axis="Omega"><startPosition>5</startPosition><endPosition>6</endPosition></positions>
        <positions axis="2Theta"><startPosition>10</startPosition><endPosition>12</endPosition></positions>
        <positions axis="Phi"><commonPosition>45.6</commonPosition></positions>
        <intensities>1
2	3</intensities></dataPoints></scan></xrdMeasurement></xrdMeasurements>)");
    const Pattern scan = ReadPatternFile(path).Scans.at(0).Scan;
    EXPECT_EQ(scan.Title, "Foil @Phi=45.6");
    EXPECT_EQ(scan.Phi, 46);
    EXPECT_EQ(scan.EndAngle, 12);
    EXPECT_THAT(scan.Counts, testing::ElementsAre(1, 2, 3));
}

} // namespace kelo
