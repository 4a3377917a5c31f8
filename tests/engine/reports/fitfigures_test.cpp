#include "engine/core/commands/xml.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/fitting/fitfixture.h"
#include "engine/fitting/fitlist.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/macroresults.h"
#include "engine/fitting/profilepeaks.h"
#include "engine/fitting/startprofiles.h"
#include "engine/model/instrument.h"
#include "engine/model/macros.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/patternio/patternfile.h"
#include "engine/reports/characterization.h"
#include "engine/reports/fitreport.h"
#include "engine/reports/xml/fitcontent.h"
#include "engine/stress/sizestrain.h"
#include "engine/xmlfiles/document.h"
#include "platform/files.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace kelo {
namespace {

// A spike of one point beside two lines: the fit narrows its profile to the step of the scan and names it under
// "Shrunk to Nothing". It keeps no height or area, and no list or report gives it a width or crystallite size,
// which would be those of the step (a size of ">1000"); the lines beside it keep theirs.
TEST(FitFigures, AProfileThatCameToNothingHasNoWidthOrSizeWhereverItsFiguresAreGiven)
{
    StartPairBesideASpike();
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    ASSERT_EQ(FitCount(), 3);
    ASSERT_NEAR(FitProfile[3].TwoTheta, 69.8, 0.02);
    ASSERT_EQ(FitProfile[3].AreaCounts, 0);
    const float keptWidth = FitProfile[3].Fwhm;
    ASSERT_GT(keptWidth, 0);

    PeakHeader.OptionBits |= PeakOption::EstimateSize;
    PeakCharOptions = {.CharItems = CharItem::Fwhm | CharItem::CrystalSize | CharItem::ToClipboard,
                       .CharProfileFit = true};

    OutputFitResults(CollectResults::Yes);

    // Each place as a function from a profile's number to its width and its size there.
    using Figures = std::pair<QString, QString>;
    const QString report = Scratch("fit.txt");
    const QString xml = Scratch("fit.xml");
    const std::vector<std::pair<const char*, std::function<Figures(int)>>> places{
        {"profile list",
         [](int row) {
             const QStringList cells = FitTable(FitListScope::CurrentScan).Row(row).Cells;
             return Figures{cells[int(FitColumn::Fwhm)], cells[int(FitColumn::Size)]};
         }},
        {"printed page",
         [](int row) {
             const QStringList cells = FitPages().Body.Row(row).Cells;
             return Figures{cells[int(FitColumn::Fwhm)], cells[int(FitColumn::Size)]};
         }},
        {"report file",
         [&report](int row) {
             EXPECT_TRUE(SaveFitList(report));
             const QString angle = FitTable(FitListScope::CurrentScan).Row(row).Cells[0];
             // Columns stand two blanks apart or more; the last are the FWHM, the breadth and the size.
             for (const QString& line : QString::fromUtf8(ReadBytes(report)).split('\n')) {
                 const QStringList columns = line.trimmed().split(QRegularExpression("\\s{2,}"));
                 if (line.startsWith('[') && line.contains(angle) && columns.size() > 3)
                     return Figures{columns.at(columns.size() - 3), columns.last()};
             }
             return Figures{};
         }},
        {"XML",
         [&xml](int row) {
             EXPECT_TRUE(Command::SaveXmlFile(XmlContent::FittedPeaks, xml));
             const auto document = OpenXmlDocument(xml);
             const auto peaks = document->Descendants("Peak");
             return Figures{peaks.at(size_t(row - 1))->TextOf("FWHM"),
                            peaks.at(size_t(row - 1))->TextOf("Crystallite")};
         }},
        {"macro results",
         [](int row) {
             const QString label = QString("Fitted Profile 0%1>").arg(row);
             for (const QString& line : CharacterizationText().split('\n')) {
                 const QStringList fields = line.simplified().split(' ');
                 if (line.contains(label))
                     return Figures{fields.value(fields.size() - 2), fields.last()};
             }
             return Figures{};
         }},
        {"macro clipboard",
         [](int row) {
             OutputFitResults(CollectResults::No);
             const QStringList line = QGuiApplication::clipboard()->text().split("\r\n").value(row + 1).split('\t');
             return Figures{line.value(5), line.value(6)};
         }},
    };
    for (const auto& [place, figures] : places) {
        SCOPED_TRACE(place);
        const auto [lineWidth, lineSize] = figures(1);
        EXPECT_TRUE(lineWidth.startsWith("0.1")) << lineWidth.toStdString(); // the line's 0.119 degree
        EXPECT_TRUE(!lineSize.isEmpty() && (lineSize.front().isDigit() || lineSize.front() == '>'))
            << lineSize.toStdString();
        const auto [width, size] = figures(3);
        EXPECT_EQ(size, "---");
        // The XML keeps the width, which reads back as the start of a refit.
        EXPECT_EQ(width.left(3) == "---", std::string_view(place) != "XML") << width.toStdString();
    }
    EXPECT_EQ(FitProfile[3].Fwhm, keptWidth) << "the record keeps the width for a refit";
}

// With sizes from the integral breadth, the fitted peak's size in the XML is the list's, not one from its FWHM.
TEST(FitFigures, TheXmlGivesTheListsSizeWhicheverWidthItComesFrom)
{
    FitOverlappingPair();
    PeakHeader.OptionBits |= PeakOption::EstimateSize;
    const QString xml = Scratch("fit.xml");
    for (const SizeBasis basis : {SizeBasis::Fwhm, SizeBasis::IntegralBreadth}) {
        SCOPED_TRACE(int(basis));
        FitSetup.SizeBasis = basis;
        ASSERT_TRUE(Command::SaveXmlFile(XmlContent::FittedPeaks, xml));
        const auto document = OpenXmlDocument(xml);
        const auto peaks = document->Descendants("Peak");
        ASSERT_EQ(std::ssize(peaks), FitCount());
        for (int row = 1; row <= FitCount(); ++row)
            EXPECT_EQ(peaks.at(size_t(row - 1))->TextOf("Crystallite"),
                      FitTable(FitListScope::CurrentScan).Row(row).Cells[int(FitColumn::Size)]);
    }
}

// A profile that spread over the background below its range before the fit cleared it, as a weak line of corundum at
// 83.2 degrees does: 10 degrees wide and skewed to the bound, so that the middle of that width lies 6 degrees below
// it. Its centroid is as much no peak's as its width, wherever a centroid is given; that of the line beside it stands.
TEST(FitFigures, AProfileThatSpreadAndCameToNothingHasNoCentroid)
{
    FitOverlappingPair();
    FitProfileRec& spread = FitProfile[2];
    spread.Fwhm = 10.36F;
    spread.Skewness = 0.9F;
    spread.TopCounts = spread.BackCounts + 1;
    spread.AreaCounts = 0;
    spread.Esd = {};
    PeakCharOptions = {.CharItems = CharItem::Location | CharItem::ToClipboard, .CharProfileFit = true};
    const QString xml = Scratch("fit.xml");
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::FittedPeaks, xml));
    const auto document = OpenXmlDocument(xml);
    const auto peaks = document->Descendants("Peak");
    ASSERT_EQ(peaks.size(), 2U);
    OutputFitResults(CollectResults::No);
    const QStringList copied = QGuiApplication::clipboard()->text().split("\r\n");

    const QStringList places{"list", "printed page", "XML", "macro clipboard"};
    for (const int row : {1, 2}) {
        const QStringList centroids{FitTable(FitListScope::CurrentScan).Row(row).Cells[int(FitColumn::Centroid)],
                                    FitPages().Body.Row(row).Cells[int(FitColumn::Centroid)],
                                    peaks.at(size_t(row - 1))->TextOf("Centroid-A"),
                                    copied.value(row + 1).split('\t').value(1)};
        for (int place = 0; place < places.size(); ++place) {
            SCOPED_TRACE(places[place].toStdString());
            if (row == 2)
                EXPECT_EQ(centroids[place], "---");
            else
                EXPECT_NEAR(centroids[place].toDouble(), 68.14, 0.02) << centroids[place].toStdString();
        }
    }
}

// A line of a standard, fitted with a skew: each place gives the full width of the skewed profile, and the deviation in
// parentheses is that width's, which takes in how the skew widens the FWHM and the deviation of the skew itself. It
// had been the deviation of the FWHM alone. The document reads back to the same figures.
TEST(FitFigures, TheDeviationOfASkewedWidthIsThatOfTheWidthGiven)
{
    SKIP_WITHOUT_SHARED_DATA();
    InstallPattern(ReadPatternFile(SharedData("patterns/standards/lab6_nist660_lab.xy")).Scans.at(0).Scan);
    Ka2Present = true;
    Prefs.DecimalPlaces.Fwhm = 4;
    EraseFits();
    SetZoomFitRange(28.7F, 31.9F);
    AddFitProfileAt(30.31F);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    ASSERT_EQ(FitCount(), 1);
    const FitProfileRec line = FitProfile[1];
    ASSERT_GT(std::abs(line.Skewness), 0.2F);
    ASSERT_GT(line.Esd[EsdFwhm], 0);
    ASSERT_GT(line.Esd[EsdSkewness], 0);

    // The slopes of the full width by the FWHM and by the skew, by differences.
    const auto widthOf = [&line](double fwhm, double skew) {
        FitProfileRec profile = line;
        profile.Fwhm = float(fwhm);
        profile.Skewness = float(skew);
        return double(SkewedPeakValue(SkewedValue::Width, profile));
    };
    constexpr double Step = 1e-3;
    const double byFwhm =
        (widthOf(line.Fwhm + Step, line.Skewness) - widthOf(line.Fwhm - Step, line.Skewness)) / (2 * Step);
    const double bySkew =
        (widthOf(line.Fwhm, line.Skewness + Step) - widthOf(line.Fwhm, line.Skewness - Step)) / (2 * Step);
    const double deviation = std::sqrt(byFwhm * byFwhm * line.Esd[EsdFwhm] + bySkew * bySkew * line.Esd[EsdSkewness]);
    ASSERT_GT(deviation, std::sqrt(line.Esd[EsdFwhm]) + 2e-4) << "so that the FWHM's own deviation would show";
    const double width = widthOf(line.Fwhm, line.Skewness);

    const QString xml = Scratch("fit.xml");
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::FittedPeaks, xml));
    const QString written = OpenXmlDocument(xml)->Descendants("Peak").at(0)->TextOf("FWHM");
    AddProfilesToPeaks();
    ASSERT_EQ(PeakList.Count(), 1);
    const std::vector<std::pair<const char*, QString>> places{
        {"profile list", FitTable(FitListScope::CurrentScan).Row(1).Cells[int(FitColumn::Fwhm)]},
        {"printed page", FitPages().Body.Row(1).Cells[int(FitColumn::Fwhm)]},
        {"XML", written},
    };
    for (const auto& [place, text] : places) {
        SCOPED_TRACE(place);
        EXPECT_NEAR(text.section(' ', 0, 0).toDouble(), width, 0.6e-4) << text.toStdString();
        EXPECT_NEAR(text.section('(', 1).chopped(1).toDouble(), deviation, 0.6e-4) << text.toStdString();
    }
    // A peak taken from the profile has its full width, but keeps the variance of the FWHM, with which the instrument
    // width curve weighs its points.
    EXPECT_NEAR(PeakList[1].FWHM, width, 1e-5);
    EXPECT_EQ(PeakList[1].FWHMESD, line.Esd[EsdFwhm]);

    // The area is the height times that width, times a factor of the shape: its deviation takes in the width's.
    const double areaDeviation =
        std::hypot(std::sqrt(line.Esd[EsdHeight]) * width, deviation * line.NetHeight()) / CurrentScan.StepSize;
    const QString area = FitTable(FitListScope::CurrentScan).Row(1).Cells[int(FitColumn::Area)];
    EXPECT_NEAR(area.section('(', 1).chopped(1).toDouble(), areaDeviation, 1) << area.toStdString();

    // So does the deviation of the breadth that a size-strain plot takes, whichever breadth it is: the slope of the
    // plot's own figure by that breadth, by differences, times the breadth's deviation. An integral breadth, area over
    // height, is in proportion to the width, and so has its relative deviation.
    const auto plotted = [&line](auto change) {
        change(FitProfile[1]);
        const double y = SizePointOf(1).Y;
        FitProfile[1] = line;
        return y;
    };
    FwhmCurveIndex = 0;
    ConstantFWHM = 0.03F; // an instrument narrower than the line, which leaves it a size below 1000 angstrom
    PeakHeader.OptionBits |= PeakOption::EstimateSize;
    for (const SizeBasis basis : {SizeBasis::Fwhm, SizeBasis::IntegralBreadth}) {
        SCOPED_TRACE(int(basis));
        FitSetup.SizeBasis = basis;
        const SizePoint point = SizePointOf(1);
        ASSERT_GT(point.Y, 0) << "the line is broader than the instrument's";
        double byBreadth = 0;
        double breadth = width;
        if (basis == SizeBasis::Fwhm) {
            byBreadth = (plotted([&](FitProfileRec& p) { p.Fwhm += float(Step); }) -
                         plotted([&](FitProfileRec& p) { p.Fwhm -= float(Step); })) /
                        (2 * Step * byFwhm);
        } else {
            constexpr int Counts = 20;
            breadth = IntegralBreadth(line);
            byBreadth = (plotted([](FitProfileRec& p) { p.AreaCounts += Counts; }) -
                         plotted([](FitProfileRec& p) { p.AreaCounts -= Counts; })) /
                        (2 * Counts * CurrentScan.StepSize / line.NetHeight());
        }
        const double expected = std::abs(byBreadth) * deviation * breadth / width;
        EXPECT_NEAR(std::sqrt(point.Variance), expected, 0.01 * expected);

        // The crystallite size of that breadth, with the deviation its relative deviation gives it, as the list,
        // the page and the document give it.
        const int size = CrystalliteSize(float(breadth), line.TwoTheta);
        ASSERT_GT(size, 0);
        const QString sized = QString("%1 (%2)").arg(size).arg(std::lround(size * deviation / width + 1));
        EXPECT_EQ(FitTable(FitListScope::CurrentScan).Row(1).Cells[int(FitColumn::Size)], sized);
        EXPECT_EQ(FitPages().Body.Row(1).Cells[int(FitColumn::Size)], sized);
        ASSERT_TRUE(Command::SaveXmlFile(XmlContent::FittedPeaks, xml));
        EXPECT_EQ(OpenXmlDocument(xml)->Descendants("Peak").at(0)->TextOf("Crystallite"), sized);
    }

    // Read back, the profile has the FWHM and the deviation that give the figures written.
    const auto document = OpenXmlDocument(xml);
    ASSERT_TRUE(LoadXmlProfileFits(*document->Descendants("PeakFit").at(0)));
    EXPECT_NEAR(FitProfile[1].Fwhm, line.Fwhm, 1e-4);
    EXPECT_EQ(FWHMEsdText(SkewedPeakValue(SkewedValue::Width, FitProfile[1]), SkewedWidthVariance(FitProfile[1])),
              written);
}

} // namespace
} // namespace kelo
