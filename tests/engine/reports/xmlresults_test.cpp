#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commands/idreport.h"
#include "engine/core/commands/listreports.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/commands/xml.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/fitting/fitlist.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/macroresults.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/startprofiles.h"
#include "engine/model/anodes.h"
#include "engine/model/macros.h"
#include "engine/model/peaks.h"
#include "engine/model/phasereport.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/card/formattedcard.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/phaselists.h"
#include "engine/refdb/samplecards.h"
#include "engine/refdb/userfiles/userfilelist.h"
#include "engine/reports/peakreport.h"
#include "engine/reports/xml/fitcontent.h"
#include "engine/reports/xml/peakcontent.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/formats/hitfile.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/workfile/workfile.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "engine/xmlfiles/phasecontent.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// With every option on that makes a written value differ from the stored one.
struct XmlResultsTest : testing::Test {
    XmlResultsTest()
    {
        LoadPDFIndex();
        LoadSilicon();
        PeakFind(false);
        PlotState.ZeroShift = 0.05F;
        PeakHeader.OptionBits |= PeakOption::NormalizeAreas;
        Prefs.SizeUnit = Prefs.DSpacingUnit = LengthUnit::Nanometre;
    }

    static void OverlayCards(int count)
    {
        ASSERT_TRUE(FindMineralName("quartz"));
        for (int number = 1; number <= count; ++number)
            ASSERT_TRUE(LoadOverlayCard(PhaseIdList[number]));
    }

    const QString Path = Scratch("results.xml");
};

} // namespace

TEST_F(XmlResultsTest, PeaksFitsAndOverlaysOfOneDocumentLoadBackEqual)
{
    FitProfileRec& fit = FitProfile.Add(InitFitProfile(ShapeChoice::Chosen, 1, 28.44F, 10100));
    fit.Fwhm = 0.2F;
    fit.Skewness = 0.5F;
    fit.AreaCounts = 106400;
    fit.Amorphous = true;
    OverlayCards(2);
    RefOverlay[2].IScale = 0.25F;
    RefOverlay[2].CrystalSize = 450;
    const auto peaks = PeakList;
    const auto profiles = FitProfile;
    const auto overlays = RefOverlay;
    for (const XmlContent content : {XmlContent::MarkedPeaks, XmlContent::FittedPeaks, XmlContent::ReferenceOverlays})
        ASSERT_TRUE(Command::SaveXmlFile(content, Path));

    PeakList.Clear();
    FitProfile.Clear();
    RefOverlay.Clear();
    for (const XmlResults kind : {XmlResults::Peaks, XmlResults::Fits, XmlResults::Overlays})
        ASSERT_TRUE(Command::LoadXmlResults(kind, Path));

    ASSERT_EQ(PeakList.Count(), 3);
    EXPECT_NEAR(PeakList[2].TwoTheta, peaks[2].TwoTheta, 0.001);
    EXPECT_EQ(PeakList[2].Height, peaks[2].Height);
    EXPECT_NEAR(PeakList[2].Area, peaks[2].Area, 3);
    EXPECT_NEAR(FitProfile[1].TwoTheta, 28.44, 0.001);
    EXPECT_NEAR(FitProfile[1].Fwhm, 0.2, 0.001);
    EXPECT_EQ(FitProfile[1].AreaCounts, profiles[1].AreaCounts);
    EXPECT_TRUE(FitProfile[1].Amorphous);
    ASSERT_EQ(OverlayCount(), 2);
    EXPECT_EQ(RefOverlay[2].Lines, overlays[2].Lines);
    EXPECT_EQ(RefOverlay[2].IScale, 0.25F);
    EXPECT_EQ(RefOverlay[2].CrystalSize, 450);
}

// An overlay's figure written in another locale's digits keeps the overlay's default, as a missing one does, and is
// said, where it was read as the whole number that its digits begin with: a d-scale of 0,9985 as none at all.
TEST_F(XmlResultsTest, OverlayFiguresThatAreNoNumberAreSaid)
{
    OverlayCards(2);
    RefOverlay[2].Shift2T = 0.25F;
    RefOverlay[2].DRatio = 0.9985F;
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::ReferenceOverlays, Path));
    const auto said = [](const QString& what) { return User().Statuses.filter(what); };

    RefOverlay.Clear();
    User().Statuses.clear();
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Overlays, Path));
    ASSERT_EQ(OverlayCount(), 2);
    EXPECT_FLOAT_EQ(RefOverlay[2].DRatio, 0.9985F);
    EXPECT_TRUE(said("That Are No Number").isEmpty()) << qPrintable(User().Statuses.join('\n'));

    QString text = QString::fromUtf8(BytesOf(Path));
    text.replace("<d-Scaling>0.9985</d-Scaling>", "<d-Scaling>0,9985</d-Scaling>");
    text.replace("<x-Offset>0.25</x-Offset>", "<x-Offset>0,25</x-Offset>");
    WriteScratch("results.xml", text.toUtf8());
    RefOverlay.Clear();
    User().Statuses.clear();
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Overlays, Path));
    ASSERT_EQ(OverlayCount(), 2);
    EXPECT_FLOAT_EQ(RefOverlay[2].DRatio, 1);
    EXPECT_FLOAT_EQ(RefOverlay[2].Shift2T, 0);
    const QStringList notes = said("That Are No Number");
    ASSERT_EQ(notes.size(), 1) << qPrintable(User().Statuses.join('\n'));
    EXPECT_TRUE(notes[0].endsWith("That Are No Number Were Not Read: d-Scaling, x-Offset")) << qPrintable(notes[0]);
}

// So is a card list's figure of merit, where a hit's of "12,3" had counted as one of 12.
TEST_F(XmlResultsTest, CardListFiguresThatAreNoNumberAreSaid)
{
    const QString path = WriteScratch(
        "cards.xml", "<QLV><Pattern id=\"p\"><Phase id=\"Quartz\"><Card>99-0001</Card><FOM>12,3</FOM></Phase>"
                     "<Phase id=\"Calcite\"><Card>99-0002</Card><FOM>45.6</FOM></Phase></Pattern></QLV>");
    User().Statuses.clear();
    const std::vector<CardEntry> cards = Command::ReadXmlCardList(path);
    ASSERT_EQ(cards.size(), 2U);
    EXPECT_EQ(cards[0].Fom, 0);
    EXPECT_EQ(cards[1].Fom, 456);
    EXPECT_EQ(User().Statuses.filter("That Are No Number"),
              QStringList{"Figures of [Quartz] That Are No Number Were Not Read: FOM"});
}

// A fitted profile is written where the list shows it, under the display zero shift, and its centroid as the list's
// column gives it, without the shift; a painted peak's ends and centroid carry the shift.
TEST_F(XmlResultsTest, AFitsAndAPaintsPositionsAreWrittenAsTheirListsShowThem)
{
    FitProfileRec& fit = FitProfile.Add(InitFitProfile(ShapeChoice::Chosen, 1, 28.44F, 10100));
    fit.Fwhm = 0.2F;
    fit.Skewness = 0.5F;
    fit.AreaCounts = 106400;
    PaintRec& paint = PaintList.Add({});
    paint.LeftAngle = 28.2F;
    paint.RightAngle = 28.7F;
    paint.CentroidAngle = 28.45F;
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::FittedPeaks, Path));
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::PaintedPeaks, Path));
    const auto document = OpenXmlDocument(Path);
    ASSERT_TRUE(document);
    const XmlNode* fitted = document->Find("Pattern")->Find("PeakFit")->Find("Peak");
    const XmlNode* painted = document->Find("Pattern")->Find("PeakPaint")->Find("Peak");
    ASSERT_TRUE(fitted && painted);

    const QStringList row = FitTable(FitListScope::CurrentScan).Row(1).Cells;
    const float centroid = SkewedPeakValue(SkewedValue::Position, FitProfile[1]);
    ASSERT_GT(std::abs(centroid - 28.44F), 0.01F) << "the skew moves the centroid off the place";
    EXPECT_EQ(fitted->TextOf("Centroid-A"), row[int(FitColumn::Centroid)]);
    EXPECT_EQ(fitted->TextOf("Centroid-A"), Format2Theta(centroid));
    EXPECT_NEAR(Val(fitted->TextOf("Angle")), 28.49, 0.0005);
    EXPECT_EQ(Val(fitted->TextOf("d")), Val(DSpacingText(28.49F)));
    EXPECT_EQ(painted->TextOf("LeftAngle"), Format2Theta(28.25F));
    EXPECT_EQ(painted->TextOf("RightAngle"), Format2Theta(28.75F));
    EXPECT_EQ(painted->TextOf("Centroid-A"), Format2Theta(28.5F));
    EXPECT_EQ(painted->TextOf("Centroid-d"), DSpacingText(28.5F));

    // Read back, the fit stands where it stood.
    FitProfile.Clear();
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Fits, Path));
    ASSERT_EQ(FitProfile.Count(), 1);
    EXPECT_NEAR(FitProfile[1].TwoTheta, 28.44, 0.001);
    EXPECT_NEAR(SkewedPeakValue(SkewedValue::Position, FitProfile[1]), centroid, 0.001);
}

TEST_F(XmlResultsTest, ATaskMacrosProfilesLoadBackAsMeasuredAndNotWithoutTheirPlaces)
{
    FitProfileRec& fit = FitProfile.Add(InitFitProfile(ShapeChoice::Chosen, 1, 28.44F, 10100));
    fit.BackCounts = 100;
    fit.Fwhm = 0.2F;
    fit.AreaCounts = 106400;
    const auto saveResults = [this](int items) {
        PeakCharOptions.CharProfileFit = true;
        PeakCharOptions.CharItems = items;
        DropMacroResults();
        OutputFitResults(CollectResults::Yes);
        return XmlSaveMacroResults(Path);
    };

    // By default a macro gives the areas alone: no profile can be placed, and the fit in hand stays.
    ASSERT_TRUE(saveResults(CharItem::Area));
    EXPECT_FALSE(Command::LoadXmlResults(XmlResults::Fits, Path));
    ASSERT_EQ(FitProfile.Count(), 1);
    EXPECT_EQ(FitProfile[1].TwoTheta, 28.44F);

    ASSERT_TRUE(saveResults(CharItem::Area | CharItem::Height | CharItem::Background | CharItem::Location));
    FitProfile.Clear();
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Fits, Path));
    ASSERT_EQ(FitProfile.Count(), 1);
    EXPECT_NEAR(FitProfile[1].TwoTheta, 28.44, 0.001);
    EXPECT_EQ(FitProfile[1].TopCounts, 10100) << "a macro writes the height above the background";
    EXPECT_EQ(FitProfile[1].BackCounts, 100);
    EXPECT_NEAR(FitProfile[1].AreaCounts, 106400, 3);
}

TEST_F(XmlResultsTest, AFitOverAllScansLoadsBackThatOfTheCurrentAndSaysWhatItLeaves)
{
    FitProfile.Add(InitFitProfile(ShapeChoice::Chosen, 1, 28.44F, 10100)).Fwhm = 0.2F;
    OverlaidScans = {CurrentScan, CurrentScan};
    for (Pattern& scan : OverlaidScans) {
        scan.ScanFits.Profiles = {FitProfile[1], FitProfile[1]};
        scan.ScanFits.Profiles[1].TwoTheta = 47.3F;
    }
    StressSet.StressFitted = true;
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::FittedPeaks, Path));
    ASSERT_EQ(OpenXmlDocument(Path)->Descendants("Peak").size(), 5U);

    FitProfile.Clear();
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Fits, Path));
    ASSERT_EQ(FitProfile.Count(), 1) << "the profiles of the other scans are not the current one's";
    EXPECT_NEAR(FitProfile[1].TwoTheta, 28.44, 0.001);
    EXPECT_EQ(User().LastStatus(), "4 Fitted Profile(s) of Overlaid Scans not Loaded!");
}

TEST_F(XmlResultsTest, AFitOverAllScansGivesEachScansDSpacingsAtItsOwnWavelength)
{
    FitProfile.Add(InitFitProfile(ShapeChoice::Chosen, 1, 28.44F, 10100)).Fwhm = 0.2F;
    OverlaidScans = {CurrentScan};
    OverlaidScans[0].Anode = 1; // molybdenum
    OverlaidScans[0].ScanFits.Profiles = {FitProfile[1]};
    StressSet.StressFitted = true;
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::FittedPeaks, Path));
    const auto document = OpenXmlDocument(Path);
    ASSERT_TRUE(document);
    const auto peaks = document->Descendants("Peak");
    ASSERT_EQ(peaks.size(), 2U);
    const auto dOf = [](const XmlNode* peak) {
        const XmlNode* d = peak->Find("d");
        return d ? d->Text.section(u' ', 0, 0).toDouble() : 0.0;
    };
    // At one angle, the d-spacings stand as the wavelengths do.
    ASSERT_GT(dOf(peaks[0]), 0);
    EXPECT_NEAR(dOf(peaks[1]) / dOf(peaks[0]), AnodeTable[1].KAlpha1 / AnodeTable[0].KAlpha1, 0.001);
}

TEST_F(XmlResultsTest, AFitThatHaltedShortOfItsMinimumSaysSoWhenItLoadsBackAndWhenItIsSavedAgain)
{
    FitProfileRec& fit = FitProfile.Add(InitFitProfile(ShapeChoice::Chosen, 1, 28.44F, 10100));
    fit.Fwhm = 0.2F;
    fit.GroupNo = 1;
    FitSetup.FitGroups[1] = {.BackTerms = 1, .RangeFrom = 27, .RangeTo = 30};
    FitSetup.FitGroups[1].HaltedShort = {28.44F, 12};
    PublishFits();
    const QStringList halted = ProfileFitDoubts();
    ASSERT_EQ(halted.size(), 1);
    ASSERT_TRUE(halted[0].contains("Halted Short of Their Minimum")) << halted[0];
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::FittedPeaks, Path));

    EraseFits();
    ASSERT_TRUE(ProfileFitDoubts().isEmpty());
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Fits, Path));
    ASSERT_EQ(FitCount(), 1);
    EXPECT_EQ(FitProfile[1].GroupNo, 0) << "the document holds no fit windows";
    EXPECT_EQ(ProfileFitDoubts(), halted);
    EXPECT_EQ(User().LastStatus(), halted[0]);
    EXPECT_EQ(CurrentScan.ScanFits.Doubt, halted[0]) << "kept with the fit, as a work file keeps it";
    // Profiles added by hand beside leave the profile that brought the doubt as it came: it stays, said once.
    ASSERT_TRUE(AddFitProfileAt(35));
    ASSERT_TRUE(AddFitProfileAt(40));
    EXPECT_EQ(ProfileFitDoubts(), halted);
    EXPECT_EQ(CurrentScan.ScanFits.Doubt, halted[0]);
    // So do they as they are erased, or set by hand, again.
    ASSERT_EQ(FitProfile[3].TwoTheta, 40);
    EditFit(3, FitColumn::Height, float(FitProfile[3].NetHeight() + 100));
    EraseFit(2);
    ASSERT_EQ(FitCount(), 2);
    EXPECT_EQ(ProfileFitDoubts(), halted);
    EXPECT_EQ(CurrentScan.ScanFits.Doubt, halted[0]);
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Fits, Path));
    ASSERT_EQ(FitCount(), 1);

    const QString again = Scratch("again.xml");
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::FittedPeaks, again));
    const std::optional<XmlNode> document = OpenXmlDocument(again);
    ASSERT_TRUE(document);
    QStringList notes;
    for (const XmlNode* note : document->Find("Pattern")->Find("PeakFit")->All("Note"))
        notes << note->Text;
    EXPECT_TRUE(notes.contains(halted[0])) << notes.join('\n').toStdString();

    // A window of another range fitted again leaves the profiles that brought the doubt as they came: it stays, also
    // once that window's profile is gone again.
    FitProfileRec& other = FitProfile.Add(InitFitProfile(ShapeChoice::Chosen, 2, 47.3F, 5000));
    other.GroupNo = 2;
    FitSetup.FitGroups[2] = {.BackTerms = 1, .RangeFrom = 45, .RangeTo = 50};
    PublishFits();
    EXPECT_THAT(ProfileFitDoubts(), testing::Contains(halted[0]));
    EXPECT_TRUE(CurrentScan.ScanFits.Doubt.contains(halted[0]));
    // A work file saved so and read back keeps what the profiles brought.
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("brought.sav")));
    ASSERT_TRUE(ReadWorkFile(Scratch("brought.sav")));
    ASSERT_EQ(FitCount(), 2);
    PublishFits();
    EXPECT_THAT(ProfileFitDoubts(), testing::Contains(halted[0]));
    EraseFit(2);
    EXPECT_EQ(ProfileFitDoubts(), halted);
    EXPECT_EQ(CurrentScan.ScanFits.Doubt, halted[0]);

    // A value set by hand makes it another fit than the one that halted, as it does in a fit window.
    ASSERT_TRUE(EditFit(1, FitColumn::TwoTheta, FitProfile[1].TwoTheta + PlotState.ZeroShift + 0.01F));
    EXPECT_TRUE(ProfileFitDoubts().isEmpty());
    EXPECT_TRUE(CurrentScan.ScanFits.Doubt.isEmpty());

    // Gone with the fit that it was said of.
    EraseFits();
    FitProfile.Add(InitFitProfile(ShapeChoice::Chosen, 1, 47.3F, 5000));
    PublishFits();
    EXPECT_TRUE(ProfileFitDoubts().isEmpty());

    // A profile file read in place of the profiles that brought the doubt brings none of it.
    ASSERT_TRUE(SaveProfileFile(Scratch("sound.pft")));
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Fits, Path));
    ASSERT_EQ(ProfileFitDoubts(), halted);
    ASSERT_TRUE(ReadProfileFile(Scratch("sound.pft")));
    ASSERT_EQ(FitCount(), 1);
    EXPECT_TRUE(ProfileFitDoubts().isEmpty()) << ProfileFitDoubts().join('\n').toStdString();
    EXPECT_TRUE(CurrentScan.ScanFits.Doubt.isEmpty()) << CurrentScan.ScanFits.Doubt.toStdString();
}

TEST_F(XmlResultsTest, AFitsSumsAreUnknownWhileAProfileAwaitsItsArea)
{
    FitProfile.Add(InitFitProfile(ShapeChoice::Chosen, 1, 28.44F, 10100)).AreaCounts = 3000;
    FitProfile.Add(InitFitProfile(ShapeChoice::Chosen, 2, 47.3F, 5100)).AreaCounts = 1000;
    FitProfile[2].Amorphous = true;
    const auto summary = [this](const QString& name) {
        EXPECT_TRUE(Command::SaveXmlFile(XmlContent::FittedPeaks, Path));
        return OpenXmlDocument(Path)->Descendants("PeakFit").at(0)->TextOf(name);
    };
    EXPECT_EQ(summary("Total-Area"), "4000");
    EXPECT_EQ(summary("Crystallinity"), "75.0%");

    // As after an edit of its width, or a profile added since the fit.
    FitProfile[2].AreaCounts = 0;
    EXPECT_EQ(summary("Total-Area"), "?");
    EXPECT_EQ(summary("Crystallinity"), "?");
}

TEST_F(XmlResultsTest, AHeightNoteCountsForThePeaksAfterItAndAListStopsAtItsLimitWithAWord)
{
    XmlNode search{.Name = "PeakSearch"};
    const auto addPeak = [&search] {
        XmlNode& peak = search.Add("Peak");
        peak.Add("Angle", "30");
        peak.Add("Height", "900");
        peak.Add("Background", "100");
    };
    addPeak();
    search.Add("Note", "Peak height includes background");
    for (int number = 0; number < 600; ++number)
        addPeak();

    ASSERT_TRUE(ReadXmlPeakResults(search));
    ASSERT_EQ(PeakList.Count(), MaxPeaks);
    EXPECT_EQ(PeakList[1].Height, 1000);
    EXPECT_EQ(PeakList[2].Height, 900);
    EXPECT_EQ(PeakList[MaxPeaks].Height, 900);
    EXPECT_EQ(User().LastStatus(), "101 Peak(s) Beyond the Limit of 500 not Loaded!");

    // So do the profiles of a fit, past those without a place.
    XmlNode fit{.Name = "PeakFit"};
    fit.Add("Peak").Add("Height", "900");
    for (int number = 0; number < 600; ++number) {
        XmlNode& peak = fit.Add("Peak");
        peak.Add("Angle", "30");
        peak.Add("Height", "900");
        peak.Add("FWHM", "0.1");
    }
    ASSERT_TRUE(LoadXmlProfileFits(fit));
    EXPECT_EQ(FitProfile.Count(), MaxFitProfiles);
    EXPECT_EQ(User().LastStatus(), "100 Fitted Profile(s) Beyond the Limit of 500 not Loaded!");

    // A note that names a file whose name holds the words of a note counts for nothing.
    for (const char* file : {"Peak height includes background.raw", "Peak areas normalized to scan stepsize.raw"}) {
        XmlNode named{.Name = "PeakSearch"};
        named
            .Add("Note",
                 QString("The Listed Peaks Were Found on [%1], Not on [b.raw]: Find the Peaks of [b.raw] First!")
                     .arg(file))
            .SetAttr("file", file);
        XmlNode& peak = named.Add("Peak");
        peak.Add("Angle", "30");
        peak.Add("Height", "900");
        peak.Add("Area", "500");
        peak.Add("Background", "100");
        ASSERT_TRUE(ReadXmlPeakResults(named)) << file;
        EXPECT_EQ(PeakList[1].Height, 1000) << file;
        EXPECT_EQ(PeakList[1].Area, 500) << file;
    }

    // A list within its limit says nothing of one.
    search.Children.resize(MaxPeaks);
    User().Statuses.clear();
    ASSERT_TRUE(ReadXmlPeakResults(search));
    EXPECT_EQ(PeakList.Count(), MaxPeaks - 1);
    EXPECT_FALSE(User().Statuses.join('\n').contains("Limit")) << qPrintable(User().Statuses.join('\n'));
}

TEST_F(XmlResultsTest, PeaksWithoutAnAngleThatIsANumberAreNotPutAtOneWithAWord)
{
    XmlNode search{.Name = "PeakSearch"};
    for (const char* angle : std::initializer_list<const char*>{"30", nullptr, "28,44", "31.5(2)", ""}) {
        XmlNode& peak = search.Add("Peak");
        if (angle)
            peak.Add("Angle", angle);
        peak.Add("Height", "900");
    }
    User().Statuses.clear();
    ASSERT_TRUE(ReadXmlPeakResults(search));
    ASSERT_EQ(PeakList.Count(), 2);
    EXPECT_FLOAT_EQ(PeakList[1].TwoTheta, 30);
    EXPECT_FLOAT_EQ(PeakList[2].TwoTheta, 31.5);
    EXPECT_TRUE(User().Statuses.contains("3 Peak(s) Without an Angle That Is a Number not Loaded!"))
        << qPrintable(User().Statuses.join('\n'));
    EXPECT_TRUE(User().Statuses.filter("That Are No Number Were Not Read").isEmpty());

    // A width in those digits is not one of 0: the peak takes the width that the search measures from its area and
    // net height, as one saved without its width does, and the status line says which figures were not read.
    XmlNode widths{.Name = "PeakSearch"};
    for (const char* width : {"0.120", "0,12"}) {
        XmlNode& peak = widths.Add("Peak");
        peak.Add("Angle", "30");
        peak.Add("Height", "900 (100.0%)");
        peak.Add("Area", "120 (100.0%)");
        peak.Add("Background", "100");
        peak.Add("FWHM", width);
    }
    User().Statuses.clear();
    ASSERT_TRUE(ReadXmlPeakResults(widths));
    ASSERT_EQ(PeakList.Count(), 2);
    EXPECT_FLOAT_EQ(PeakList[1].FWHM, 0.12F);
    EXPECT_GT(PeakList[2].FWHM, 0);
    EXPECT_EQ(PeakList[2].Height, PeakList[1].Height);
    EXPECT_TRUE(User().Statuses.contains("Figures of 1 Peak(s) That Are No Number Were Not Read: FWHM"))
        << qPrintable(User().Statuses.join('\n'));

    // So are fitted profiles, whose angle may carry its deviation.
    XmlNode fit{.Name = "PeakFit"};
    for (const char* angle : std::initializer_list<const char*>{"30.1 (0.01)", nullptr, "28,44 (0.01)"}) {
        XmlNode& peak = fit.Add("Peak");
        if (angle)
            peak.Add("Angle", angle);
        peak.Add("Height", "900");
        peak.Add("FWHM", "0.1");
    }
    User().Statuses.clear();
    ASSERT_TRUE(LoadXmlProfileFits(fit));
    ASSERT_EQ(FitProfile.Count(), 1);
    EXPECT_FLOAT_EQ(FitProfile[1].TwoTheta, 30.1F);
    EXPECT_TRUE(User().Statuses.contains("2 Fitted Profile(s) Without an Angle That Is a Number not Loaded!"))
        << qPrintable(User().Statuses.join('\n'));
    EXPECT_TRUE(User().Statuses.filter("That Are No Number Were Not Read").isEmpty());

    // A width or skewness in those digits keeps the profile's default, and is said, where the width was 0.
    XmlNode commas{.Name = "PeakFit"};
    for (const char* width : {"0.100 (0.001)", "0,12 (0,01)"}) {
        XmlNode& peak = commas.Add("Peak");
        peak.Add("Angle", "30.1 (0.01)");
        peak.Add("Height", "900 (30)");
        peak.Add("FWHM", width);
        peak.Add("ShapeMix", "1.500p");
        peak.Add("Skewness", QString(width).startsWith("0,") ? "0,5" : "0.000");
    }
    User().Statuses.clear();
    ASSERT_TRUE(LoadXmlProfileFits(commas));
    ASSERT_EQ(FitProfile.Count(), 2);
    EXPECT_GT(FitProfile[2].Fwhm, 0);
    EXPECT_FLOAT_EQ(FitProfile[2].Fwhm, InitFitProfile(ShapeChoice::Chosen, 2, 30.1F, 0).Fwhm);
    EXPECT_FLOAT_EQ(FitProfile[1].Exponent, 1.5F);
    EXPECT_TRUE(
        User().Statuses.contains("Figures of 1 Fitted Profile(s) That Are No Number Were Not Read: FWHM, Skewness"))
        << qPrintable(User().Statuses.join('\n'));
}

TEST_F(XmlResultsTest, PeaksOfAListSavedWithoutAColumnSayThatTheyLackIt)
{
    const auto peaks = PeakList;
    const auto saveAndLoad = [this](int hidden) {
        PeakHeader.OptionBits =
            (PeakHeader.OptionBits & ~(PeakOption::HidePeak | PeakOption::HideArea | PeakOption::HideBackground)) |
            hidden;
        EXPECT_TRUE(Command::SaveXmlFile(XmlContent::MarkedPeaks, Path));
        User().Statuses.clear();
        EXPECT_TRUE(Command::LoadXmlResults(XmlResults::Peaks, Path));
        return User().Statuses.join('\n');
    };
    // Saved whole, they come back as they were and nothing is said.
    EXPECT_FALSE(saveAndLoad(0).contains("not in the Document"));
    ASSERT_EQ(PeakList.Count(), peaks.Count());
    EXPECT_EQ(PeakList[2].Height, peaks[2].Height);
    EXPECT_EQ(PeakList[2].Background, peaks[2].Background);

    struct Case {
        int Hidden;
        const char* Status;
    };
    const Case cases[] = {
        {PeakOption::HidePeak, "Height of the Peaks not in the Document: Read as 0!"},
        {PeakOption::HideBackground | PeakOption::HideArea,
         "Area, Background of the Peaks not in the Document: Read as 0!"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(saveAndLoad(c.Hidden).contains(c.Status)) << c.Status;
}

// Saved without the widths, which only the FWHM option writes, the peaks take those that the search measures from
// their areas and heights; without their areas either, the note says that the widths are missing too.
TEST_F(XmlResultsTest, PeaksOfAListSavedWithoutTheirWidthsTakeThoseOfTheirAreasAndHeights)
{
    ASSERT_GE(PeakList.Count(), 3);
    const auto peaks = PeakList;
    ASSERT_GT(peaks[1].FWHM, 0.01F);
    const auto saveAndLoad = [this](int options) {
        PeakHeader.OptionBits =
            (PeakHeader.OptionBits & ~(PeakOption::EstimateFwhm | PeakOption::EstimateSize | PeakOption::HideArea)) |
            options;
        EXPECT_TRUE(Command::SaveXmlFile(XmlContent::MarkedPeaks, Path));
        User().Statuses.clear();
        EXPECT_TRUE(Command::LoadXmlResults(XmlResults::Peaks, Path));
        return User().Statuses.join('\n');
    };
    EXPECT_FALSE(saveAndLoad(PeakOption::EstimateFwhm).contains("not in the Document"));
    const auto saved = PeakList;
    for (int peak = 1; peak <= peaks.Count(); ++peak)
        EXPECT_NEAR(saved[peak].FWHM, peaks[peak].FWHM, 0.0015) << peak;

    EXPECT_FALSE(saveAndLoad(0).contains("not in the Document"));
    for (int peak = 1; peak <= peaks.Count(); ++peak)
        EXPECT_NEAR(PeakList[peak].FWHM, peaks[peak].FWHM, 0.01 * peaks[peak].FWHM) << peak;

    EXPECT_TRUE(saveAndLoad(PeakOption::HideArea).contains("Area, FWHM of the Peaks not in the Document: Read as 0!"))
        << qPrintable(User().Statuses.join('\n'));
    EXPECT_EQ(PeakList[1].FWHM, 0);
}

// The settings that found the peaks go with them in their reports and documents: those that the user changes before
// the next search are not theirs until that search, nor those that stand when a document's list is read.
TEST_F(XmlResultsTest, ThePeaksNameTheSettingsThatFoundThemThoughTheyWereChangedSince)
{
    const auto threshold = [this] {
        EXPECT_TRUE(Command::SaveXmlFile(XmlContent::MarkedPeaks, Path));
        const XmlNode root = OpenXmlDocument(Path).value();
        return root.Descendants("PeakSearch").at(0)->Find("Threshold")->Text;
    };
    const QString found = PeakSearchLine();
    const QString foundThreshold = threshold();
    PeakHeader.Sigmas = 7.5F;
    PeakHeader.Cutoff = 2;
    PeakHeader.Filter = 5;
    const QString changed = CurrentPeakSearchLine();
    ASSERT_TRUE(changed.contains("Threshold=7.5")) << qPrintable(changed);
    EXPECT_EQ(PeakSearchLine(), found);
    EXPECT_EQ(threshold(), foundThreshold);
    ASSERT_TRUE(SavePID(Scratch("found.pid")));
    EXPECT_TRUE(ReadLines(Scratch("found.pid")).contains(found));

    PeakFind(false);
    EXPECT_EQ(PeakSearchLine(LineLabel::Without), changed);
    EXPECT_NE(threshold(), foundThreshold);

    // A list read from a document is named by the settings that the document gives, and leaves those that stand; one
    // whose document lacks a setting, by those that stand.
    PeakHeader.Sigmas = 4;
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Peaks, Path));
    EXPECT_EQ(PeakSearchLine(LineLabel::Without), changed);
    EXPECT_TRUE(CurrentPeakSearchLine().contains("Threshold=4.0")) << qPrintable(CurrentPeakSearchLine());
    QString text = QString::fromUtf8(BytesOf(Path));
    text.remove(QRegularExpression("<Threshold[^>]*>[^<]*</Threshold>"));
    WriteScratch("results.xml", text.toUtf8());
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Peaks, Path));
    EXPECT_EQ(PeakSearchLine(LineLabel::Without), CurrentPeakSearchLine());
}

TEST_F(XmlResultsTest, FewerOverlaysLeaveNoneOfAnEarlierSave)
{
    OverlayCards(3);
    Command::SaveXmlFile(XmlContent::ReferenceOverlays, Path);
    RemoveRefOverlay(1);
    Command::SaveXmlFile(XmlContent::ReferenceOverlays, Path);
    EXPECT_EQ(OpenXmlDocument(Path)->Descendants("d-I-Overlay").size(), 2U);
}

TEST_F(XmlResultsTest, AnOverlayScaledFarDownComesBackWithItsScale)
{
    OverlayCards(3);
    const std::array scales{0.00002F, 0.00004F, 0.25F};
    for (int number = 1; number <= 3; ++number)
        RefOverlay[number].IScale = scales[number - 1];
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::ReferenceOverlays, Path));
    RefOverlay.Clear();

    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Overlays, Path));
    ASSERT_EQ(OverlayCount(), 3);
    for (int number = 1; number <= 3; ++number)
        EXPECT_FLOAT_EQ(RefOverlay[number].IScale, scales[number - 1]) << number;
    const XmlNode document = OpenXmlDocument(Path).value();
    const auto written = document.Descendants("d-I-Overlay");
    EXPECT_EQ(written.at(0)->TextOf("y-Scaling"), "0.00002") << "in the plain form that any reader takes";
    EXPECT_EQ(written.at(2)->TextOf("y-Scaling"), "0.25");
}

TEST_F(XmlResultsTest, AnOverlayOfADocumentsListComesBackFromItAndOneThatCannotIsNoLoadedResult)
{
    // An overlay of the pattern's own peaks, whose d-I file is the document that holds them.
    ASSERT_TRUE(XmlSavePeaksAsDIList(Path));
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::LineList, Path));
    ASSERT_EQ(OverlayCount(), 1);
    RefOverlay[1].Shift2T = 0.02F;
    RefOverlay[1].Name = "My peaks"; // renamed in the overlay list: the document's one list is still its own
    const OverlayRec saved = RefOverlay[1];
    const QString overlays = Scratch("overlays.xml");
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::ReferenceOverlays, overlays));
    RefOverlay.Clear();

    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Overlays, overlays));
    ASSERT_EQ(OverlayCount(), 1);
    EXPECT_EQ(RefOverlay[1].Lines, saved.Lines);
    EXPECT_EQ(RefOverlay[1].Name + RefOverlay[1].FileName, "My peaksresults.xml");
    EXPECT_FLOAT_EQ(RefOverlay[1].Shift2T, 0.02F);

    // A line of the list that has no d-spacing is said when the loading has ended.
    ASSERT_TRUE(WriteIntoXml(
        Path, [](XmlNode& root) { root.Find("Pattern")->Find("d-I-List")->Add("Peak", "50%").SetAttr("d", "?"); }));
    RefOverlay.Clear();
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Overlays, overlays));
    EXPECT_EQ(RefOverlay[1].Lines, saved.Lines);
    EXPECT_EQ(User().LastStatus(), "1 Line(s) Without a d-Spacing not Read!");

    // Listed as a phase while another pattern is shown, and by a bare name that the output folder holds, the overlay
    // takes the list that it is named after.
    const QString title = std::exchange(CurrentScan.Title, "Silicon standard");
    ASSERT_TRUE(XmlSavePeaksAsDIList(InOutputFolder("named.xml")));
    CurrentScan.Title = "Another sample";
    const OverlayRec listed{.FileName = "named.xml", .Name = "Silicon standard"};
    RefOverlay.Clear();
    ASSERT_EQ(OverlayPhaseList(std::span(&listed, 1)), 1);
    EXPECT_EQ(RefOverlay[1].Lines, saved.Lines);

    // Beside the list of the pattern now shown, which has other lines, it still takes its own; one of a name that no
    // list has takes none, and says so: the list shown is another pattern's.
    const auto peaks = PeakList;
    PeakList[1].TwoTheta += 1;
    ASSERT_TRUE(XmlSavePeaksAsDIList(InOutputFolder("named.xml")));
    PeakList = peaks;
    const OverlayRec renamed{.FileName = "named.xml", .Name = "Renamed"};
    for (const auto& [entry, expected] : {std::pair{listed, 1}, std::pair{renamed, 0}}) {
        RefOverlay.Clear();
        User().Statuses.clear();
        ASSERT_EQ(OverlayPhaseList(std::span(&entry, 1)), expected) << qPrintable(entry.Name);
        if (expected == 1) {
            EXPECT_EQ(RefOverlay[1].Lines, saved.Lines);
        }
    }
    EXPECT_EQ(User().LastStatus(), "No d-I List of [Renamed] in [named.xml] - Overlay not Loaded!");
    CurrentScan.Title = title;

    // Without that document, there is nothing to read the lines from.
    RefOverlay.Clear();
    ASSERT_TRUE(QFile::remove(Path));
    EXPECT_FALSE(Command::LoadXmlResults(XmlResults::Overlays, overlays));
    EXPECT_EQ(OverlayCount(), 0);
    EXPECT_EQ(User().LastStatus(), "Can't Find [" + Path + "]");

    // Nor for a card that the database lacks.
    const OverlayRec absent{.IsCard = true, .Id = TryPDFNum("98-9999").value()};
    EXPECT_EQ(OverlayPhaseList(std::span(&absent, 1)), 0);
    EXPECT_EQ(User().LastStatus(), "PDF 98-9999 not in Index Files");
}

/// A saved list names a card by its number, which the user's own files give to another card once the first is deleted;
/// and two user files may each have a card of one number. The listed card comes back, from whichever file holds it.
TEST_F(XmlResultsTest, AnOverlayOfAUserCardWhoseNumberWentToAnotherCardComesBackOnlyAsTheListedOne)
{
    AddThreeCards();
    for (const int number : {2, 3})
        ASSERT_TRUE(LoadOverlayCard({.Id = {0, number}}));
    const QString report = Scratch("list.pdf");
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::ReferenceOverlays, Path));
    ASSERT_TRUE(Command::SaveDIL(report));

    UserfileList list;
    list.LoadUserfile(0);
    const std::array gamma{list.FindInList({0, 3})};
    list.Erase(gamma);
    ASSERT_TRUE(list.SaveUserfile(UserfileList::Target::Same));
    ASSERT_TRUE(AutoAdd(0, SamplePattern("Delta", "SrCO3", 3.5F)));
    ASSERT_EQ(ReadPattern({.Id = {0, 3}})->Name, "Delta");

    const std::vector<OverlayRec> rows = ReadOverlayList(report);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[1].Listed.Name + " | " + rows[1].Listed.Formula, "Gamma | CaCO3");
    EXPECT_EQ(rows[1].Listed.LineCount, 2);

    const auto load = [&](const QString& path) {
        RefOverlay.Clear();
        User().Statuses.clear();
        return path == Path ? Command::LoadXmlResults(XmlResults::Overlays, path)
                            : OverlayPhaseList(ReadOverlayList(path)) > 0;
    };
    for (const QString& path : {Path, report}) {
        ASSERT_TRUE(load(path));
        ASSERT_EQ(OverlayCount(), 1) << qPrintable(path);
        EXPECT_EQ(RefOverlay[1].Name, "Alpha");
        EXPECT_EQ(User().LastStatus(),
                  "PDF 00-0003 Is [SrCO3 - Delta] Now, not [CaCO3 - Gamma] as Listed - not Loaded!");
    }

    // A card edited where it stands keeps its name and formula, and comes back with the lines that it has now.
    ReferencePattern edited = SamplePattern("Alpha");
    edited.Id = {0, 2};
    edited.Lines.push_back({.D = 2.5F, .Intensity = 30});
    ReferencePattern delta = ReadPattern({.Id = {0, 3}}).value();
    WriteUserfile("USERFILE", std::array{EncodeCard(edited, 1), EncodeCard(delta, 2)});
    for (const QString& path : {Path, report}) {
        ASSERT_TRUE(load(path));
        ASSERT_EQ(OverlayCount(), 1) << qPrintable(path);
        EXPECT_EQ(RefOverlay[1].LineCount(), 3);
    }

    // Kept in a file of its own, the listed card is taken from there.
    ReferencePattern kept = SamplePattern("Gamma");
    kept.Id = {0, 3};
    WriteUserfile("KEPT", std::array{EncodeCard(kept, 1)});
    for (const QString& path : {Path, report}) {
        ASSERT_TRUE(load(path));
        ASSERT_EQ(OverlayCount(), 2) << qPrintable(path);
        EXPECT_EQ(RefOverlay[2].Name, "Gamma");
        EXPECT_EQ(RefOverlay[2].Db, "KEPT");
        EXPECT_FLOAT_EQ(RefOverlay[2].Lines[1].D, 3.035F);
    }
}

TEST_F(XmlResultsTest, OnlyThePeakSearchNamesThePeaksScansAndItsPeaksLoadBackToThem)
{
    AddOverlaidScan(SiliconScan());
    PatternRecs(2).ScanShift = 0.1F;
    PeakList.Add({.TwoTheta = 60, .Height = 900, .Background = 50, .Tag = 1});
    const int count = PeakList.Count();
    const QRegularExpression scanAttribute(R"(\sp=")");
    // The identifications leave the other scan's peak out, as their lists do.
    for (const PeakContent content : {PeakContent::IdExtended, PeakContent::IdCompact}) {
        const QString path = Scratch(QString("id%1.xml").arg(int(content)));
        ASSERT_TRUE(XmlSavePeaks(path, content));
        EXPECT_FALSE(QString(BytesOf(path)).contains(scanAttribute));
        EXPECT_EQ(OpenXmlDocument(path)->Descendants("Peak").size(), size_t(count - 1)) << int(content);
    }

    ASSERT_TRUE(XmlSavePeaks(Path, PeakContent::Search));
    EXPECT_TRUE(QString(BytesOf(Path)).contains(scanAttribute));
    PeakList.Clear();
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Peaks, Path));
    ASSERT_EQ(PeakList.Count(), count);
    EXPECT_EQ(PeakList[1].Tag, 0);
    EXPECT_EQ(PeakList[count].Tag, 1);
    EXPECT_NEAR(PeakList[count].TwoTheta, 60, 0.001);
    EXPECT_NE(User().LastStatus(), "1 Peak(s) of Overlaid Scans not Loaded!");

    // Read back with the pattern alone, the overlaid scan's peak has no scan to go to: it is left, with a word.
    OverlaidScans.clear();
    PeakList.Clear();
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Peaks, Path));
    EXPECT_EQ(PeakList.Count(), count - 1);
    EXPECT_EQ(User().LastStatus(), "1 Peak(s) of Overlaid Scans not Loaded!");
}

TEST_F(XmlResultsTest, PeaksReadAsLinesWhateverTheirCounts)
{
    PeakList[1].Height = 5000000;
    ASSERT_TRUE(XmlSavePeaks(Path, PeakContent::Search) && XmlSavePeaksAsDIList(Path));
    const auto lists = ReadXmlLineLists(OpenXmlDocument(Path).value());
    ASSERT_EQ(lists.size(), 2U);
    for (const XmlLineList& list : lists) {
        EXPECT_NEAR(list.Lines.at(0).TwoTheta, 28.49, 0.002);
        EXPECT_EQ(list.Lines.at(0).Intensity, XmlLineList::Top);
    }
}

TEST_F(XmlResultsTest, TheReportAndAPhaseListingComeBack)
{
    OverlayCards(1);
    const CardEntry card = ReadOverlayCard(1).value();
    ReportClient.EMail = "lab@example.org";
    ReportNote = "Ground <twice>";
    ASSERT_TRUE(Command::XmlSaveIDReport(Path));
    ReportClient = {};
    ReportNote.clear();
    RefOverlay.Clear();

    ASSERT_TRUE(Command::ReadXmlIDReport(Path));
    EXPECT_EQ(ReportClient.EMail, "lab@example.org");
    EXPECT_EQ(ReportNote, "Ground <twice>");
    EXPECT_EQ(OverlayCount(), 1);

    // Read with another pattern current, as the stored report of the pattern that the document holds.
    {
        const QScopedValueRollback other(CurrentScan.FileName, QString("other.raw"));
        const QScopedValueRollback title(CurrentScan.Title, QString("Another pattern"));
        const QScopedValueRollback folder(CurrentScan.Folder);
        ReportClient = {};
        RefOverlay.Clear();
        ASSERT_TRUE(Command::ReadXmlIDReport(Path));
        EXPECT_EQ(ReportClient.EMail, "lab@example.org");
        EXPECT_EQ(OverlayCount(), 1);

        // The document beside another pattern of its name holds no report of that pattern.
        CurrentScan.FileName = FilePart(SetFileExt(Path, "raw"));
        CurrentScan.Folder = FolderPart(Path);
        EXPECT_FALSE(Command::ReadXmlIDReport(Path));
    }

    ASSERT_TRUE(XmlSavePhaseList(Scratch("list.xml"), std::span(&card, 1)));
    EXPECT_EQ(CardsOfListFile(Scratch("list.xml")).at(0).Name, card.Name);

    // What the list gave its card comes back with it, not what the database has.
    CardEntry typed = card;
    typed.Name = "Mine";
    typed.Formula = "Al2 O3 wet";
    typed.Summary.Z = 7;
    ASSERT_TRUE(XmlSavePhaseList(Scratch("typed.xml"), std::span(&typed, 1)));
    const std::vector<CardEntry> read = CardsOfListFile(Scratch("typed.xml"));
    ASSERT_EQ(read.size(), 1U);
    EXPECT_EQ(read[0].Name + " | " + read[0].Formula, "Mine | Al2 O3 wet");
    EXPECT_FLOAT_EQ(read[0].Summary.Z, 7);
    EXPECT_FLOAT_EQ(read[0].Summary.RIR, card.Summary.RIR);

    // Overlaid from the list, and saved and loaded back as the pattern's overlays, the card keeps them too.
    RefOverlay.Clear();
    ASSERT_EQ(OverlayPhaseList(ReadOverlayList(Scratch("typed.xml"))), 1);
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::ReferenceOverlays, Path));
    RefOverlay.Clear();
    ASSERT_TRUE(Command::LoadXmlResults(XmlResults::Overlays, Path));
    ASSERT_EQ(OverlayCount(), 1);
    EXPECT_EQ(RefOverlay[1].Name + " | " + RefOverlay[1].Formula, "Mine | Al2 O3 wet");
}

/// The starter database is never added to: its card is the one listed however the overlay or entry was named since or
/// whatever lines it was given.
TEST_F(XmlResultsTest, AStarterCardRenamedWithOtherLinesComesBackAsListed)
{
    OverlayCards(1);
    ASSERT_EQ(RefOverlay[1].Id.Set, StarterSet);
    RefOverlay[1].Name = "Mine";
    RefOverlay[1].Lines.pop_back();
    const QString report = Scratch("starter.pdf");
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::ReferenceOverlays, Path));
    ASSERT_TRUE(Command::SaveDIL(report));
    CardEntry listed = PhaseIdList[1];
    listed.Name = "Mine";
    --listed.LineCount;
    const QString hits = WriteScratch("starter.plf", EncodeHitBlock(HitBlock::CardList, {listed}));
    for (const QString& path : {Path, report}) {
        RefOverlay.Clear();
        User().Statuses.clear();
        ASSERT_TRUE(path == Path ? Command::LoadXmlResults(XmlResults::Overlays, path)
                                 : OverlayPhaseList(ReadOverlayList(path)) > 0)
            << qPrintable(path);
        EXPECT_EQ(OverlayCount(), 1);
        EXPECT_FALSE(User().Statuses.join(' ').contains("as Listed")) << qPrintable(User().Statuses.join(' '));
    }
    EXPECT_EQ(CardsOfListFile(hits).size(), 1U);
    EXPECT_TRUE(FormatCard(listed, 0));
    // It is the overlay's card, as the list's entry is.
    User().Statuses.clear();
    EXPECT_FALSE(LoadOverlayCard(listed));
    EXPECT_EQ(User().LastStatus(), "PDF " + CardPDFNum(listed) + " Already on List!");
    EXPECT_EQ(OverlayCount(), 1);
}

/// A user file may hold a copy of a starter card, edited there: once the file is gone the list's entry is not taken for
/// the starter card of its number.
TEST_F(XmlResultsTest, AUserCardOfAFileThatIsGoneIsNotTheStarterCardOfItsNumber)
{
    OverlayCards(1);
    CardEntry own = PhaseIdList[1];
    ASSERT_EQ(own.Id.Set, StarterSet);
    own.Db = "Gone";
    own.Name = "Mine";
    own.Formula = "Xy2 Q";
    own.LineCount += 2;
    const QString hits = WriteScratch("own.plf", EncodeHitBlock(HitBlock::CardList, {own}));
    User().Statuses.clear();
    EXPECT_TRUE(CardsOfListFile(hits).empty());
    EXPECT_TRUE(User().LastStatus().endsWith("not [Xy2 Q - Mine] as Listed - not Loaded!"))
        << qPrintable(User().LastStatus());
    EXPECT_FALSE(NoteIfAnotherCard(own).isEmpty());
}

TEST_F(XmlResultsTest, AListingKeepsTheScalesOfItsCards)
{
    ASSERT_TRUE(FindMineralName("quartz"));
    std::vector<CardEntry> cards{PhaseIdList[1], PhaseIdList[2]};
    cards[0].IScale = 0.5F;
    cards[1].IScale = 0.004F; // written "<1%"
    User().Texts = {"Scaled"};
    ASSERT_TRUE(XmlSavePhaseList(Scratch("scaled.xml"), cards, {.Attach = false, .WithScores = true}));
    const std::vector<CardEntry> read = CardsOfListFile(Scratch("scaled.xml"));
    ASSERT_EQ(read.size(), 2U);
    EXPECT_FLOAT_EQ(read[0].IScale, 0.5F);
    EXPECT_FLOAT_EQ(read[1].IScale, 0.01F) << "the nearest that the listing tells";
}

TEST_F(XmlResultsTest, OfADocumentWithSeveralPhaseListsTheUserChoosesOne)
{
    ASSERT_TRUE(FindMineralName("quartz"));
    ASSERT_GE(PhaseIdList.Count(), 2);
    const CardEntry first = PhaseIdList[1];
    const CardEntry second = PhaseIdList[2];
    const QString path = Scratch("lists.xml");
    User().Texts = {"Morning", "Evening"};
    ASSERT_TRUE(XmlSavePhaseList(path, std::span(&first, 1), {.Attach = false}));
    User().ChoiceRequests.clear();
    EXPECT_EQ(CardsOfListFile(path).size(), 1U); // one list: nothing to ask
    EXPECT_TRUE(User().ChoiceRequests.empty());
    ASSERT_TRUE(XmlSavePhaseList(path, std::span(&second, 1), {.Attach = false}));

    User().Choices = {1};
    const std::vector<CardEntry> chosen = CardsOfListFile(path);
    ASSERT_EQ(User().ChoiceRequests.size(), 1U);
    const ChoiceRequest& asked = User().ChoiceRequests.front();
    EXPECT_EQ(asked.Prompt, "Select One of the Phase Lists to Read (lists.xml)");
    EXPECT_FALSE(asked.OffersAll);
    ASSERT_EQ(asked.Entries.size(), 2);
    EXPECT_TRUE(asked.Entries[0].startsWith("Morning - ")) << asked.Entries[0].toStdString();
    EXPECT_TRUE(asked.Entries[1].endsWith(" (1)")) << asked.Entries[1].toStdString();
    ASSERT_EQ(chosen.size(), 1U);
    EXPECT_EQ(chosen[0].Id.Key(), second.Id.Key());

    EXPECT_TRUE(CardsOfListFile(path).empty()); // cancelled: nothing read
}

TEST_F(XmlResultsTest, PhaseListsOfPatternsWithoutATitleAreNamedByTheirFiles)
{
    // A pattern without a title is written with an empty id: its file names its overlays, and a title still wins.
    const QString patterns = WriteScratch("patterns.xml", R"(<?xml version='1.0'?>
<QLV version="1.0"><Pattern id="" type="Measured"><FileName>/lab/sand.xy</FileName>
<d-I-Overlay n="1" id="Quartz" Date="1 Dec 2026 10:00:00"><Name>PDF#99-0001</Name></d-I-Overlay></Pattern>
<Pattern id="Sand, ground twice" type="Measured"><FileName>/lab/sand2.xy</FileName>
<d-I-Overlay n="1" id="Quartz" Date="2 Dec 2026 10:00:00"><Name>PDF#99-0001</Name></d-I-Overlay>
<d-I-Overlay n="2" id="Calcite"><Name>PDF#99-0002</Name></d-I-Overlay></Pattern></QLV>)");
    User().Choices = {1};
    EXPECT_EQ(ReadOverlayList(patterns).size(), 2U);
    ASSERT_EQ(User().ChoiceRequests.size(), 1U);
    EXPECT_EQ(User().ChoiceRequests.back().Entries,
              QStringList({"sand.xy - 1 Dec 2026 10:00:00 (1)", "Sand, ground twice - 2 Dec 2026 10:00:00 (2)"}));
}

} // namespace kelo
