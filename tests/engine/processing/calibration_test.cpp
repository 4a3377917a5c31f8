#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/quantities/functions.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/model/anodes.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/calibration/calibcurves.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/calibration/displacement.h"
#include "engine/processing/calibration/standards.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/maths/scalar.h"
#include "platform/safesave.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/shareddata.h"

#include <QFile>
#include <gmock/gmock.h>

namespace kelo {
namespace {

/// The peak that each line takes.
std::vector<int> Matched(const std::vector<float>& lineAngles, const std::vector<float>& peakAngles)
{
    ReflList lines;
    NumberedList<PeakRec> peaks;
    for (const float angle : lineAngles)
        lines.Add({.TwoThetaCalc = angle});
    for (const float angle : peakAngles)
        peaks.Add({.TwoTheta = angle});
    MatchLines(lines, peaks, {}, 0.25F);
    std::vector<int> matched;
    for (const ReflRec& line : lines)
        matched.push_back(IsUsed(line) ? line.PeakIndex : 0);
    return matched;
}

TEST(LineMatching, APeakGoesToTheNearerLine)
{
    EXPECT_EQ(Matched({30, 30.2F}, {30.05F}), (std::vector{1, 0}));
    EXPECT_EQ(Matched({30, 30.2F}, {30.15F}), (std::vector{0, 1}));
    EXPECT_EQ(Matched({30, 30.2F}, {29.8F, 30.15F}), (std::vector{1, 2}));
    EXPECT_EQ(Matched({29.8F, 30, 30.2F}, {29.8F, 30.15F}), (std::vector{1, 0, 2}));
    EXPECT_EQ(Matched({30, 40, 50}, {30.25F, 40}), (std::vector{0, 2, 0}));
}

TEST(Calibration, TakesAZeroOffsetOutAgainstSilicon)
{
    LoadSilicon(0.10);
    AutoCalibrate();
    EXPECT_EQ(CalibStdName, "Silicon (SRM 640f)");
    EXPECT_EQ(CalibSet.MatchCount, 3);
    EXPECT_NEAR(CalibSet.Coef[0], -0.100, 0.0005);

    AcceptDerived();
    EXPECT_NEAR(AngleOfTop(), 28.44, 1e-3);
    EXPECT_TRUE(PeakList.Empty());
    EXPECT_EQ(User().LastStatus(), "Pattern Theta-Calibrated [Zero Offset = -0.1(deg)]");
}

TEST(Calibration, ARelabelledAnodeMovesTheLinesOfTheFitToTheNewWavelengthAndFitsThemThere)
{
    // Silicon's peaks 0.1 degree above copper's lines, then named as measured at a wavelength that puts the line of 111
    // on its peak; the calibration window is closed.
    LoadSilicon(0.10);
    AutoCalibrate();
    ASSERT_NEAR(CalibSet.Coef[0], -0.100, 0.0005);
    const float spacing111 = HalfLambda() / std::sin(float(Scalar::Theta(Refl[1].TwoThetaCalc)));
    const int lines = Refl.Count();

    PlotState.ZeroShift = 0.05F; // announced as another wavelength, it leaves the lines be
    Notify(Changed::Wavelength);
    PlotState.ZeroShift = 0;
    EXPECT_NEAR(CalibSet.Coef[0], -0.100, 0.0005);

    SetUserWavelength(2 * spacing111 * std::sin(float(Scalar::Theta(28.54))));
    SetAnode(UserAnode);
    RelabelCurrentPattern(0);
    ASSERT_TRUE(CalibrationFitted());
    EXPECT_EQ(Refl.Count(), lines);
    EXPECT_NEAR(Refl[1].TwoThetaCalc, 28.54, 0.002) << "the line of 111 where the new wavelength puts it";
    const float offset = CalibSet.Coef[0];
    EXPECT_GT(offset, 0.03) << "its peak is on it, and the others below their lines";
    EXPECT_TRUE(IsPending(DerivedKind::Calibration));

    // A peak edit fits again to the lines at the new wavelength, not to those of copper.
    AfterPeakChange();
    EXPECT_NEAR(CalibSet.Coef[0], offset, 0.0005);
    EXPECT_NEAR(Refl[1].TwoThetaCalc, 28.54, 0.002);

    SetAnode(0);
    RelabelCurrentPattern(UserAnode);
    EXPECT_NEAR(CalibSet.Coef[0], -0.100, 0.0005) << "back at copper's lines";
    FillAnodeTable(true);
}

TEST(Calibration, LinesReadWithAnotherPatternOfTheSameAnodeFollowTheNextWavelength)
{
    LoadSilicon(0.10);
    AutoCalibrate();
    const ReflList lines = Refl;
    const CalibSetRec settings = CalibSet;
    const auto peaks = PeakList;
    const float spacing111 = HalfLambda() / std::sin(float(Scalar::Theta(Refl[1].TwoThetaCalc)));
    // Another pattern at the same anode, whose work brings its own peaks and fit, as a work file read gives.
    Pattern other = SiliconScan(0.10);
    other.FileName = "other.xy";
    InstallPattern(std::move(other));
    Refl = lines;
    CalibSet = settings;
    PeakList = peaks;

    SetUserWavelength(2 * spacing111 * std::sin(float(Scalar::Theta(28.54))));
    SetAnode(UserAnode);
    RelabelCurrentPattern(0);
    ASSERT_TRUE(CalibrationFitted());
    EXPECT_NEAR(Refl[1].TwoThetaCalc, 28.54, 0.002) << "the line of 111 where the new wavelength puts it";
    EXPECT_GT(CalibSet.Coef[0], 0.03);
    SetAnode(0);
    RelabelCurrentPattern(UserAnode);
    FillAnodeTable(false);
}

TEST(Calibration, FitsAParabolaWithoutTheOutlierAndTheLinesOutOfRange)
{
    ReflList lines;
    NumberedList<PeakRec> peaks;
    for (float angle = 20; angle <= 130; angle += 10) {
        lines.Add({.TwoThetaCalc = angle});
        peaks.Add({.TwoTheta = angle - 1e-5F * angle * angle + (angle == 70 ? 0.2F : 0)});
    }
    lines.Add(lines[1]);
    CalibSetRec settings{.PolyOrder = 2, .RangeFrom = 25, .RangeTo = 140};
    ASSERT_TRUE(CalibrationCurve(settings, lines, peaks));
    EXPECT_EQ(lines.Count(), 12);
    EXPECT_EQ(lines[1].State, ReflState::Excluded);
    EXPECT_EQ(lines[6].State, ReflState::Excluded);
    EXPECT_NEAR(settings.Coef[2], 1e-5, 1e-7);
}

TEST(Calibration, ACurveThroughAsManyLinesAsTermsHasNoKnownEsd)
{
    // Lines that a curve of each order meets exactly, as their peaks lie off the line by a parabola; one line more
    // than the terms leaves a scatter, as many leave none to tell.
    struct Case {
        int Order;
        int Lines;
        bool Known;
    };
    for (const Case c : {Case{1, 2, false}, Case{2, 3, false}, Case{1, 3, true}, Case{2, 4, true}}) {
        ReflList lines;
        NumberedList<PeakRec> peaks;
        for (int i = 0; i < c.Lines; ++i) {
            const float angle = 30.0F + 25.0F * float(i);
            lines.Add({.TwoThetaCalc = angle});
            peaks.Add({.TwoTheta = angle + 0.05F - 2e-5F * angle * angle + (i == 1 ? 0.01F : 0)});
        }
        CalibSet = {.PolyOrder = c.Order, .RangeFrom = 10, .RangeTo = 140};
        ASSERT_TRUE(CalibrationCurve(CalibSet, lines, peaks)) << c.Order << " " << c.Lines;
        EXPECT_EQ(CalibSet.MatchCount, c.Lines);
        EXPECT_EQ(FitEsdText() != "?", c.Known) << c.Order << " " << c.Lines << ": " << FitEsdLine().toStdString();
        EXPECT_FALSE(FitEsdLine().contains("0.0(")) << FitEsdLine().toStdString();
    }
    CalibSet = {};
}

TEST(Calibration, SaysWhereItsFiguresCannotBeRight)
{
    // A scan of 10 to 90 degrees and an error window of 0.3 degree: the curve's correction at its largest; the scatter
    // of its lines about it, against half of what as many lines matched at random would show about as many terms
    // (0.087 degree for many lines, 0.061 for three about a line); and a curve with no line to spare.
    Pattern scan = GaussianScan({{30, 1000}}, 10, 90);
    struct Case {
        const char* Name;
        int Order;
        std::array<float, 3> Coef;
        float StdDev;
        int Lines;
        QStringList Doubts; // the start of each
        int Rejected = 0;   // of the lines, the last left out by the outlier test
    };
    const std::vector<Case> cases{
        {"zero offset", 0, {-0.1F, 0, 0}, 0.01F, 10, {}},
        {"at the window", 0, {0.3F, 0, 0}, 0.02F, 10, {}},
        {"a line within", 1, {0.05F, -0.003F, 0}, 0.08F, 30, {}},
        {"a parabola beyond at the end",
         2,
         {0.0F, 0, -1e-4F},
         0.01F,
         10,
         {"Calibration Curve Corrects -0.81° at 90.0°, Beyond the Error Window, and Is Held to ±0.3° There"}},
        {"an offset beyond", 0, {0.5F, 0, 0}, 0.01F, 10, {"Calibration Curve Corrects 0.5° at 10.0°"}},
        {"lines at random", 0, {0.1F, 0, 0}, 0.15F, 10, {"Matched Lines Scatter About the Calibration Curve by 0.15°"}},
        {"three lines about a line",
         1,
         {0.05F, -0.001F, 0},
         0.065F,
         3,
         {"Calibration Curve Is Uncertain by ±2.54° (3 ESDs) at 90.0°, Beyond Its Lines of 20.0-30.0°",
          "Matched Lines Scatter About the Calibration Curve by 0.065°"}},
        {"four lines about a line", 1, {0.05F, -0.001F, 0}, 0.065F, 4, {"Calibration Curve Is Uncertain by ±"}},
        {"a zero offset from one line", 0, {0.05F, 0, 0}, 0, 1, {"Calibration Curve Rests on 1 Matched Line(s)"}},
        {"a parabola through three lines", 2, {0.01F, 0, 0}, 0, 3, {"Calibration Curve Rests on 3 Matched Line(s)"}},
        {"a stored curve", 0, {0.05F, 0, 0}, 0.2F, 0, {}},
        {"half of the lines left out", 1, {0.05F, -0.001F, 0}, 0.001F, 10, {}, 5},
        {"most of the lines left out",
         1,
         {0.05F, -0.001F, 0},
         0.001F,
         10,
         {"Outlier Test Left Out 6 of 10 Matched Lines in the Range"},
         6},
    };
    for (const Case& c : cases) {
        const CalibSetRec settings{.PolyOrder = c.Order,
                                   .ErrorWindow = 0.3F,
                                   .RangeFrom = 15,
                                   .RangeTo = 80,
                                   .StdDev = c.StdDev,
                                   .Coef = c.Coef};
        ReflList lines;
        for (int i = 0; i < c.Lines; ++i) {
            const ReflState state = i >= c.Lines - c.Rejected ? ReflState::Excluded : ReflState::Used;
            const float angle = 20.0F + 5.0F * float(i);
            // A line left out lies well off the curve.
            const float deviation = state == ReflState::Excluded ? PolyValue(c.Order, angle, c.Coef) + 0.05F : 0;
            lines.Add({.TwoThetaCalc = angle, .DeltaTwoTheta = deviation, .PeakIndex = i + 1, .State = state});
        }
        lines.Add({.TwoThetaCalc = 88, .State = ReflState::Unmatched}); // a line of the standard without a peak
        // Lines matched beyond the range of the fit, which the outlier test did not leave out.
        for (const float angle : {12.0F, 84.0F, 86.0F})
            lines.Add({.TwoThetaCalc = angle, .PeakIndex = 20, .State = ReflState::Excluded});
        const QStringList doubts = CalibrationDoubts(settings, scan, lines);
        ASSERT_EQ(doubts.size(), c.Doubts.size()) << c.Name << ": " << doubts.join('\n').toStdString();
        for (qsizetype i = 0; i < doubts.size(); ++i)
            EXPECT_TRUE(doubts[i].startsWith(c.Doubts[i])) << c.Name << ": " << doubts[i].toStdString();
    }
}

TEST(Calibration, SaysThatItsOutlierTestLeftOutMostLinesWhereTheyLieOffTheCurve)
{
    // A zero offset of 0.05 degree through the peaks of 10 strong lines, fitted to 0.0003 degree, and of 12 weak or
    // overlapping ones whose peaks are known less well, 9 of them within 0.008 degree of the curve and 3 up to 0.04
    // degree off: the outlier test leaves out all the weak ones. On a pattern of steps of 0.02 degree the 9 are as near
    // the curve as such peaks can tell, and the curve is sound; on steps of 0.002 degree, or with the weak lines six
    // times as far off, most lines were dropped for the fit.
    const std::array<float, 12> weak{0.002F, -0.003F, 0.004F, -0.005F, 0.006F, -0.007F,
                                     0.008F, -0.002F, 0.005F, 0.02F,   -0.03F, 0.04F};
    struct Case {
        float Step;
        float Scale; // of the weak lines' distances
        bool Doubted;
    };
    for (const Case c : {Case{0.02F, 1, false}, Case{0.002F, 1, true}, Case{0.02F, 6, true}}) {
        ReflList lines;
        NumberedList<PeakRec> peaks;
        std::size_t nextWeak = 0;
        for (int i = 0; i < 22; ++i) {
            const float angle = 20.0F + 3.0F * float(i);
            const bool strong = i % 2 == 0 && i < 20;
            const float off = strong ? (i % 4 == 0 ? 0.0003F : -0.0003F) : c.Scale * weak.at(nextWeak++);
            lines.Add({.TwoThetaCalc = angle});
            peaks.Add({.TwoTheta = angle - 0.05F - off, .TwoThetaESD = strong ? 1e-7F : 1e-4F});
        }
        CalibSetRec settings{.PolyOrder = 0, .OutlierFactor = 2, .RangeFrom = 10, .RangeTo = 90};
        ASSERT_TRUE(CalibrationCurve(settings, lines, peaks));
        EXPECT_NEAR(settings.Coef[0], 0.05F, 0.001F);
        const auto left = std::ranges::count(lines, ReflState::Excluded, &ReflRec::State);
        ASSERT_EQ(left, 12) << c.Step << " " << c.Scale;
        const QString doubts =
            CalibrationDoubts(settings, GaussianScan({{30, 1000}}, 10, 90, c.Step), lines).join('\n');
        EXPECT_EQ(doubts.contains("Outlier Test Left Out 12 of 22 Matched Lines in the Range"), c.Doubted)
            << c.Step << " " << c.Scale << ": " << doubts.toStdString();
    }
}

TEST(Calibration, SaysWhereItsCurveIsNotKnownBeyondItsLines)
{
    // Lines every 5 degrees with deviations of a parabola, scattered by 0.005 degree, on a scan of 10 to 140 degrees:
    // fitted from 20 to 45 degrees the parabola is uncertain by far more than the error window at 140; fitted over the
    // whole scan, or by a straight line from 20 to 80, it is not.
    const Pattern scan = GaussianScan({{30, 1000}}, 10, 140);
    const std::array<float, 4> scatter{0.005F, -0.005F, -0.004F, 0.004F};
    struct Case {
        int Order;
        float To;
        bool Doubted;
    };
    for (const Case c : {Case{2, 45, true}, Case{2, 135, false}, Case{1, 80, false}, Case{0, 45, false}}) {
        ReflList lines;
        NumberedList<PeakRec> peaks;
        for (float angle = 20; angle <= c.To; angle += 5) {
            lines.Add({.TwoThetaCalc = angle});
            const float deviation = 0.05F - 1e-5F * angle * angle + scatter[std::size_t(peaks.Count()) % 4];
            peaks.Add({.TwoTheta = angle - deviation});
        }
        CalibSetRec settings{.PolyOrder = c.Order, .OutlierFactor = 6, .RangeFrom = 10, .RangeTo = 140};
        ASSERT_TRUE(CalibrationCurve(settings, lines, peaks)) << c.Order << " " << c.To;
        const QString doubts = CalibrationDoubts(settings, scan, lines).join('\n');
        EXPECT_EQ(doubts.contains("Calibration Curve Is Uncertain by"), c.Doubted)
            << c.Order << " " << c.To << ": " << doubts.toStdString();
        if (c.Doubted) {
            EXPECT_TRUE(doubts.contains("(3 ESDs) at 140.0°, Beyond Its Lines of 20.0-45.0°")) << doubts.toStdString();
        }
    }
}

TEST(Calibration, SaysWhenTheLinesOfTheStandardFindNoMorePeaksThanLinesAtRandomWould)
{
    // Ten lines of a standard from 20 to 74 degrees among 40 peaks over 10 to 90 at an error window of 0.3 degree: a
    // line at random finds a peak with a chance of 26 %, and ten such lines find up to 5 (2.6 and twice their spread of
    // 1.4).
    Pattern scan = GaussianScan({{30, 1000}}, 10, 90);
    const struct {
        const char* Name;
        int Found; // of the ten lines
        int Strength = 0;
        int Lines = 10;
        bool Doubted = false;
    } cases[] = {
        {"all found", 10},
        {"six found", 6},
        {"five found", 5, 0, 10, true},
        {"two found", 2, 0, 10, true},
        {"two found of an overlay's lines", 2, 40},
        {"no line found of four", 0, 0, 4},
    };
    NumberedList<PeakRec> peaks;
    for (int p = 0; p < 40; ++p)
        peaks.Add({.TwoTheta = 10.5F + 2.0F * float(p)});
    peaks.Add({.TwoTheta = 50.1F, .Tag = 1}); // of another scan
    const CalibSetRec settings{.ErrorWindow = 0.3F, .RangeFrom = 0, .RangeTo = 180};
    for (const auto& c : cases) {
        ReflList lines;
        for (int i = 0; i < c.Lines; ++i)
            lines.Add({.TwoThetaCalc = 20.0F + 6.0F * float(i),
                       .Strength = c.Strength,
                       .PeakIndex = i < c.Found ? i + 1 : 0,
                       .State = i < c.Found ? ReflState::Used : ReflState::Unmatched});
        const QString doubt = FewStandardLinesDoubt(settings, scan, lines, peaks);
        if (c.Doubted)
            EXPECT_EQ(doubt,
                      QString("Only %1 of 10 Lines of the Standard in the Range Found a Peak, No More Than Lines "
                              "at Random Would Among These 40 Peaks - Check Standard!")
                          .arg(c.Found))
                << c.Name;
        else
            EXPECT_EQ(doubt, "") << c.Name;
    }
}

TEST(Calibration, DoubtsAStandardWhoseLinesTheMeasuredPatternLacks)
{
    // The round robin's mixture of corundum, zincite and fluorite: LaB6's lines find 5 of its 83 peaks, and a straight
    // line through them scatters too little to be doubted by that alone. Corundum's own lines are found.
    SKIP_WITHOUT_SHARED_DATA();
    const PatternFile file = ReadPatternFile(SharedData("patterns/iucr/cpd-1e.xy"));
    ASSERT_TRUE(file);
    InstallPattern(file.Scans.front().Scan);
    CalibSet.PolyOrder = 1;
    CalibSet.ErrorWindow = 0.3F;
    CalibSet.OutlierFactor = 2;
    CalibSet.RangeFrom = CurrentScan.StartAngle;
    CalibSet.RangeTo = CurrentScan.EndAngle;
    for (const int standard : {1, 2}) {
        CalibSet.SRMIndex = standard;
        AutoCalibrate();
        ASSERT_TRUE(CalibrationFitted()) << standard;
        const QStringList doubts = CurrentCalibrationDoubts();
        const bool doubted = std::ranges::any_of(doubts, [](const QString& doubt) {
            return doubt.startsWith("Only ") && doubt.endsWith(" - Check Standard!");
        });
        EXPECT_EQ(doubted, CalibStdName.startsWith("LaB6"))
            << CalibStdName.toStdString() << ": " << doubts.join('\n').toStdString();
        // Applied as a macro applies it, which clears the peaks: the calibrated pattern says the same.
        SwapCali(DerivedKind::Calibration);
        EXPECT_EQ(User().LastStatus().contains("Lines of the Standard in the Range Found a Peak"), doubted)
            << User().LastStatus().toStdString();
    }
}

TEST(Calibration, SaysWhenNoLineMatches)
{
    LoadSilicon(0.5);
    AutoCalibrate();
    EXPECT_EQ(User().LastMessage(), "Insufficient Line-Peak Matches to Calibrate!");
    EXPECT_TRUE(Refl.Empty());
    EXPECT_EQ(UndoState, UndoStage::None);
}

TEST(Calibration, AStoredCurveCorrectsALaterPattern)
{
    LoadSilicon(0.10);
    Calibrate(CurveUse::Accept);
    EXPECT_EQ(User().LastStatus(), "Valid Calibration Curve not Available!");

    AutoCalibrate();
    SaveCalibCurve("March");
    SaveCalibCurve("MARCH");
    ASSERT_EQ(CalibCurves.Count(), 1);

    InstallPattern(GaussianScan({{40.1, 1000}}));
    CalibSet.Coef = {};
    Calibrate(CurveUse::Accept);
    EXPECT_NEAR(AngleOfTop(), 40, 1e-3);
}

// The display file keeps 40 bytes of a name, as batch runs give it from long pattern names: the curve came back under
// another name, without its report, and was stored once more at the next save. A macro finds it by the whole name.
TEST(Calibration, ACurveOfALongNameComesBackWithItsReport)
{
    using namespace Qt::StringLiterals;
    LoadSilicon(0.10);
    AutoCalibrate();
    const std::pair<QString, QString> cases[] = {
        {"In2O3_0p3022-La(OH)3_0p5014-TiO2_0p2004--2min", "In2O3_0p3022-La(OH)3_0p5014-TiO2_0p2004-"},
        // UTF-8, where the 40th byte is the first of a letter's two
        {u"x\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7\u03b8\u03b9\u03ba\u03bb\u03bc\u03bd\u03be\u03bf\u03c0\u03c1\u03c3\u03c4\u03c5 2min"_s,
         u"x\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7\u03b8\u03b9\u03ba\u03bb\u03bc\u03bd\u03be\u03bf\u03c0\u03c1\u03c3\u03c4"_s},
    };
    for (const auto& [name, stored] : cases) {
        CalibCurves.clear();
        SaveCalibCurve(name);
        const QString report = CurveReportFile();
        WriteDisplayFiles();
        CalibCurves.clear();
        ReadDisplayFiles();
        ASSERT_EQ(CalibCurves.Count(), 1) << stored.toStdString();
        EXPECT_EQ(CalibCurves[0].CurveName, stored);
        CalibSet.CurveSel = -1;
        EXPECT_TRUE(CheckCalibCurve(name)) << stored.toStdString();
        EXPECT_EQ(CurveReportFile(), report);
        SaveCalibCurve(name);
        EXPECT_EQ(CalibCurves.Count(), 1);
    }
}

TEST(Standards, HaveTheLinesOfTheirCertifiedCells)
{
    const std::vector<Standard> standards = ReadStandards();
    ASSERT_GE(standards.size(), 3U);
    EXPECT_NEAR(standards[0].Spacings.front(), 5.431144 / std::sqrt(3), 1e-6);
    EXPECT_NEAR(standards[1].Spacings.back(), 4.156826 / std::sqrt(27), 1e-6);
    EXPECT_NEAR(standards[2].Spacings[2], 4.759355 / 2, 1e-6);
}

// A zero, as a slip of the pen gives, stood for no line and the standard was taken without it.
TEST(Standards, AFileWithASpacingOrCountOfZeroOrLessGivesNoLinesAndSaysSo)
{
    InstallPattern(GaussianScan({}, 20, 80));
    const std::pair<const char*, int> cases[] = {
        {"Silicon: 3\r\n3.1356 0 1.6375\r\n", 0},
        {"Silicon: -3\r\n3.1356 1.9201 1.6375\r\n", 0},
        {"Silicon: 3\r\n3.1356 1.9201 1.6375\r\nBroken: 2\r\n0 -1\r\n", 3},
    };
    for (const auto& [file, lines] : cases) {
        SaveBytes(ProgFileName("srm"), file);
        User().Messages.clear();
        CalibSet.SRMIndex = 0;
        EXPECT_EQ(ReadSRMLines().Count(), lines) << file;
        EXPECT_EQ(User().Messages.join("").contains("Standard [Silicon]"), lines == 0)
            << User().LastMessage().toStdString();
    }
    QFile::remove(ProgFileName("srm"));
}

TEST(Displacement, IsEstimatedFromAnOverlayAndOfferedInMillimetres)
{
    std::vector<Gaussian> peaks;
    OverlayRec& overlay = RefOverlay.Add();
    for (const double angle : {30, 60, 90, 120}) {
        peaks.push_back({angle + 0.2 * std::cos(Scalar::Theta(angle)), 200 * (150 - angle)});
        overlay.Lines.push_back({.D = TwoThetaToD(angle), .Intensity = 100});
    }
    InstallPattern(GaussianScan(peaks, 20, 130));
    OverlayIndex = 1;
    Prefs.GonioRadius = 200;
    User().Texts = {"5", "0.349"};
    CorrectDisplacement();

    EXPECT_NEAR(User().TextRequests.at(0).Text.toDouble(), 0.349, 0.01);
    EXPECT_TRUE(User().Statuses.contains("Invalid Displacement! OK> ±1.0 deg"));
    EXPECT_TRUE(PeakList.Empty());
    AcceptDerived();
    EXPECT_NEAR(AngleOfTop(), 30, 1e-3);

    // The peaks of the pattern before the correction lie where its lines no longer are.
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 4);
    ApplyDisplacement(0.2F);
    AcceptDerived();
    EXPECT_TRUE(PeakList.Empty());
}

TEST(Displacement, AnEstimateSaysWhereItsLinesCannotTellIt)
{
    // Peaks 0.2 cos(theta) above the overlay's lines; a peak at 80 degrees 0.4 below, which only one line meets; peaks
    // at random beside the lines, 0.3 to 0.6 degree above or below them. The estimate is applied at once, its doubts
    // noted, and offered: cancelled, the estimate stays applied; accepted as offered, it is the estimate still; another
    // value is the user's own, of which the lines say nothing.
    struct Case {
        const char* Name;
        std::vector<double> Lines;
        std::vector<double> Offsets; // of each line's peak, beyond 0.2 cos(theta)
        const char* Doubt;           // the start of it; none for a sound estimate
    };
    const std::vector<Case> cases{
        {"sound", {30, 60, 90, 120}, {0.01, -0.01, 0.005, 0}, nullptr},
        {"one line", {80}, {-0.4}, "Sample Displacement Rests on 1 Matched Line(s) for 1 Term(s)"},
        {"lines at random",
         {30, 45, 60, 75, 90, 105, 120},
         {0.5, -0.4, 0.3, -0.6, 0.45, -0.35, 0.55},
         "Matched Lines Scatter About the Sample Displacement by "},
    };
    enum class Answer { Cancel, AsOffered, Another };
    for (const Case& c : cases) {
        QString offered;
        for (const Answer answer : {Answer::Cancel, Answer::AsOffered, Answer::Another}) {
            RefOverlay.Clear();
            ClearPeakList();
            std::vector<Gaussian> peaks;
            OverlayRec& overlay = RefOverlay.Add();
            for (std::size_t i = 0; i < c.Lines.size(); ++i) {
                const double angle = c.Lines[i];
                peaks.push_back({angle + 0.2 * std::cos(Scalar::Theta(angle)) + c.Offsets[i], 20000});
                overlay.Lines.push_back({.D = TwoThetaToD(float(angle)), .Intensity = 100});
            }
            InstallPattern(GaussianScan(peaks, 20, 130));
            OverlayIndex = 1;
            Prefs.GonioRadius = 0;
            User().Messages.clear();
            User().Asked.clear();
            User().TextRequests.clear();
            User().Texts.clear();
            if (answer == Answer::AsOffered)
                User().Texts = {offered};
            if (answer == Answer::Another)
                User().Texts = {"0.1"};
            CorrectDisplacement();
            ASSERT_EQ(User().TextRequests.size(), 1U) << c.Name;
            offered = User().TextRequests[0].Text;
            ASSERT_NE(offered.toDouble(), 0) << c.Name;
            const QStringList notes = User().Messages;
            QString description; // of the derived pattern, logged when it is accepted
            const ScopedHandler<void, QString> logging{Command::AppendToActivityLog,
                                                       [&](const QString& line) { description = line; }};
            AcceptDerived();
            const std::string what =
                std::string(c.Name) + " " + std::to_string(int(answer)) + ": " + description.toStdString();
            EXPECT_TRUE(description.startsWith("Sample Displacement")) << what;
            const bool doubted = c.Doubt && answer != Answer::Another;
            EXPECT_EQ(description.contains(" - "), doubted) << what;
            EXPECT_EQ(description.contains(c.Doubt ? c.Doubt : "-"), doubted) << what;
            EXPECT_TRUE(description.contains(answer == Answer::Another ? QString("= 0.1") : "= " + offered)) << what;
            // The doubts wait to be read before the question, which would close a note.
            if (c.Doubt) {
                ASSERT_EQ(User().Asked.size(), 1U) << what;
                EXPECT_TRUE(User().Asked[0].Text.startsWith(c.Doubt)) << what;
                EXPECT_EQ(User().Asked[0].Style, Msg::Exclamation) << what;
            } else {
                EXPECT_TRUE(notes.isEmpty()) << what;
            }
        }
    }
}

TEST(Displacement, IsEstimatedFromThePatternsOwnPeaksNotFromThoseOfOverlaidScans)
{
    // A scan of the same lines without the displacement, its peaks listed with the pattern's: they are another
    // measurement's.
    std::vector<Gaussian> shifted;
    std::vector<Gaussian> unshifted;
    OverlayRec& overlay = RefOverlay.Add();
    for (const double angle : {30, 60, 90, 120}) {
        shifted.push_back({angle + 0.2 * std::cos(Scalar::Theta(angle)), 200 * (150 - angle)});
        unshifted.push_back({angle + 0.01, 200 * (150 - angle)});
        overlay.Lines.push_back({.D = TwoThetaToD(angle), .Intensity = 100});
    }
    InstallPattern(GaussianScan(shifted, 20, 130));
    AddOverlaidScan(GaussianScan(unshifted, 20, 130));
    PeakFind();
    OverlayPeaks();
    ASSERT_EQ(OwnPeakCount(), 4);
    ASSERT_EQ(PeakList.Count(), 8);
    OverlayIndex = 1;

    EXPECT_NEAR(AutoDisplacement(), 0.2, 0.01);
    EXPECT_EQ(PeakList.Count(), 8);
}

TEST(Displacement, IsEstimatedFromThePatternsOwnPeaksWhileAListKeptFromAnotherWaitsForIt)
{
    std::vector<Gaussian> shifted;
    OverlayRec& overlay = RefOverlay.Add();
    for (const double angle : {30, 60, 90, 120}) {
        shifted.push_back({angle + 0.2 * std::cos(Scalar::Theta(angle)), 200 * (150 - angle)});
        overlay.Lines.push_back({.D = TwoThetaToD(angle), .Intensity = 100});
    }
    InstallPattern(GaussianScan(shifted, 20, 130));
    OverlayIndex = 1;
    // Peaks kept hidden through the loading of this pattern, which lie where its lines would be undisplaced.
    const std::vector<PeakRec> kept{{.TwoTheta = 30, .Height = 900, .Area = 900, .Background = 10, .H = 1},
                                    {.TwoTheta = 60, .Height = 900, .Area = 900, .Background = 10},
                                    {.TwoTheta = 90, .Height = 900, .Area = 900, .Background = 10}};
    const auto keep = [&] {
        PeakList.Assign(kept);
        PeakListKeptFrom = "/lab/other.dif";
        PeakHeader.LineMatch = 1;
    };
    keep();
    EXPECT_NEAR(AutoDisplacement(), 0.2, 0.01);
    EXPECT_TRUE(std::ranges::equal(PeakList, kept));
    EXPECT_EQ(PeakListKeptFrom, "/lab/other.dif");
    EXPECT_EQ(PeakHeader.LineMatch, 1);

    // Nor is it lost where this pattern has no peak to estimate from.
    InstallPattern(GaussianScan({}, 20, 130));
    keep();
    EXPECT_EQ(AutoDisplacement(), 0);
    EXPECT_TRUE(std::ranges::equal(PeakList, kept));
    EXPECT_EQ(PeakListKeptFrom, "/lab/other.dif");

    // Without an overlay to estimate from, what rests on the list stays.
    Refl.Add({.PeakIndex = 1});
    OverlayIndex = 0;
    EXPECT_EQ(AutoDisplacement(), 0);
    EXPECT_EQ(Refl.Count(), 1);
}

} // namespace
} // namespace kelo
