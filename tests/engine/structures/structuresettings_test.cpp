/*
 * Tests how a structure's header and its window settings survive being written as text and read
 * back. Most tests pass a header and settings through StructSettingsLine, feed the line to
 * ReadStructSettings and compare the results with what went in. The last one works on the globals
 * CurrentStructure and StructSettings instead, and takes them through the program's files with the
 * save and load functions. It leaves its values in those globals.
 */
#include "engine/core/folders.h"
#include "engine/structures/structuresettings.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(StructureSettings, EveryValueComesBackFromItsLine)
{
    StructRec header;
    header.DisplayFlags = 17;
    header.ThermalKind = ThermalKind::UAniso;
    header.AnomalousCorr = false;
    header.GeometryKind = 3;
    header.OrientVector1 = {1, -1, 2};
    header.OrientVector2 = {0, 0, 1};
    header.BondLimits = {0.5F, 3.2F, 0.3F, 12};
    header.OrientCoeff1 = 0.85F;
    header.DefaultB = 0.002F;
    header.TwoThetaFrom = 5;
    header.TwoThetaTo = 120;
    header.Polarization = 0.8F;
    header.ThermalMode = ThermalMode::DefaultB;
    header.AnionFreeOption = true;
    header.PyramidPairing = true;
    StructWindowSettings settings;
    settings.ReflSortKey = 3;
    settings.Steps = {0.01F, 0.1F, 0.002F, 0.01F, 0.1F};
    settings.CountColumns = true;
    settings.PasteColumns[0] = {1, 4};
    settings.PasteColumns[13] = {9, 7};
    settings.RecallText = {"1234", "98765"};
    settings.ShowScatteringCurve = true;

    const QString line = StructSettingsLine(header, settings);
    // The line opens with its key, then the header's values in a fixed order: 17 is DisplayFlags.
    // Moving a value breaks lines already stored.
    EXPECT_TRUE(line.startsWith("G6XD= 17  0  0  3  3  0  0  0  3 ")) << line.toStdString();
    EXPECT_TRUE(line.contains(" .002 ")) << "no zero before the point";
    // simplified() folds each run of blanks into one, so the split gives the key and 78 values. A
    // value added to the line changes this count.
    EXPECT_EQ(line.simplified().split(u' ').size(), 1 + 78);

    StructRec readHeader;
    StructWindowSettings readSettings;
    ASSERT_TRUE(ReadStructSettings(line, true, readHeader, readSettings));
    EXPECT_EQ(readHeader, header);
    EXPECT_EQ(readSettings, settings);
}

TEST(StructureSettings, ListInputCrossesLinesAndStopsAtWhatItCannotRead)
{
    StructRec header;
    StructWindowSettings settings;
    QString line = StructSettingsLine(header, settings);
    line.replace(" 1  1  0 ", "\r\n 1 \r\n 1  0 ");
    StructRec readHeader;
    readHeader.AnomalousCorr = false;
    ASSERT_TRUE(ReadStructSettings(line, true, readHeader, settings));
    EXPECT_EQ(readHeader, header);

    StructRec cut;
    cut.GeometryKind = 2;
    // A line that ends early still counts as read: its two values replace DisplayFlags and
    // IonicBondsOnly, and later fields keep what the caller had put there. Only the wrong key
    // below makes the read fail.
    ASSERT_TRUE(ReadStructSettings("G6XD= 4  1 ", true, cut, settings));
    EXPECT_EQ(cut.DisplayFlags, 4);
    EXPECT_TRUE(cut.IonicBondsOnly);
    EXPECT_EQ(cut.GeometryKind, 2) << "not in the line";
    EXPECT_FALSE(ReadStructSettings("XRD= 4 1", true, cut, settings));
}

TEST(StructureSettings, PolarisationZeroStaysOnlyWithTheUsersWavelength)
{
    StructRec header;
    header.Polarization = 0;
    const QString line = StructSettingsLine(header, {});
    StructWindowSettings settings;
    StructRec fixed;
    // The second argument decides what a stored 0 becomes: with true it is read as 1, with false
    // it stays 0.
    ReadStructSettings(line, true, fixed, settings);
    EXPECT_EQ(fixed.Polarization, 1);
    StructRec user;
    ReadStructSettings(line, false, user, settings);
    EXPECT_EQ(user.Polarization, 0);
    EXPECT_EQ(settings.RecallText, (std::array<QString, 2>{})) << "an empty box is stored as 0 and read as empty";
}

TEST(StructureSettings, AGeometryOrMarchCoefficientBeyondTheWindowsChoicesIsReadAsItsStart)
{
    struct Case {
        int Geometry;
        float March;
        int ReadGeometry;
        float ReadMarch;
    };
    // The first two cases lie outside on either side and fall back to 1 for both values. The last
    // two, geometry 3 and 0 with 1.9 and 0.1, must come back unchanged.
    for (const Case c : {Case{7, 1.95F, 1, 1}, Case{-1, 0.05F, 1, 1}, Case{3, 1.9F, 3, 1.9F}, Case{0, 0.1F, 0, 0.1F}}) {
        StructRec header;
        header.GeometryKind = c.Geometry;
        header.OrientCoeff1 = c.March;
        header.OrientCoeff2 = c.March;
        StructRec read;
        StructWindowSettings settings;
        ASSERT_TRUE(ReadStructSettings(StructSettingsLine(header, {}), true, read, settings));
        EXPECT_EQ(read.GeometryKind, c.ReadGeometry) << c.Geometry;
        EXPECT_EQ(read.OrientCoeff1, c.ReadMarch) << c.March;
        EXPECT_EQ(read.OrientCoeff2, c.ReadMarch) << c.March;
    }
}

TEST(StructureSettings, TheFilesKeepSettingsAndTheFirstSixteenRecallNumbers)
{
    CurrentStructure.Header.TwoThetaTo = 77;
    StructSettings.BeamAngle = 12.5F;
    // Newest goes first, so of 1 to 20 the file keeps 20 down to 5.
    for (int i = 1; i <= 20; ++i)
        RememberRecallNumber(RecallBox::Gcs, QString::number(i));
    RememberRecallNumber(RecallBox::Fiz, " 555 ");
    RememberRecallNumber(RecallBox::Gcs, "20");
    SaveStructSettings();
    SaveRecentNumbers();
    const QStringList saved = ReadLines(ProgFileName("csn"));
    // Sixteen numbers of the first box and one of the second. Each line holds the box's index, a
    // tab and the number, trimmed of the blanks it was entered with.
    EXPECT_EQ(saved.size(), 17);
    EXPECT_EQ(saved.first(), " 0 \t20");
    EXPECT_EQ(saved.last(), " 1 \t555");

    // Neither line may add to the two lists: one names box 2, the other has no tab to split at.
    AppendLines(ProgFileName("csn"), {" 2 \t123", "no tab"});
    // Clears the values in memory, so that the 77 and 12.5 expected below can come only from the
    // files.
    CurrentStructure.Header.TwoThetaTo = 0;
    StructSettings = {};
    LoadStructSettings();
    LoadRecentNumbers();
    EXPECT_EQ(CurrentStructure.Header.TwoThetaTo, 77);
    EXPECT_EQ(StructSettings.BeamAngle, 12.5F);
    EXPECT_EQ(StructSettings.RecentNumbers[0].size(), 16);
    EXPECT_EQ(StructSettings.RecentNumbers[1], QStringList{"555"});
    LoadRecentNumbers(); // the window opened again
    EXPECT_EQ(StructSettings.RecentNumbers[0].size(), 16) << "each number once";
    EXPECT_EQ(StructSettings.RecentNumbers[1], QStringList{"555"});
}

} // namespace
} // namespace kelo
