#include "engine/core/commands/xml.h"
#include "engine/fitting/fitfixture.h"
#include "engine/fitting/fitlist.h"
#include "engine/fitting/macroresults.h"
#include "engine/model/macros.h"
#include "engine/model/peaks.h"
#include "engine/reports/characterization.h"
#include "engine/reports/fitreport.h"
#include "engine/xmlfiles/document.h"
#include "platform/files.h"
#include "support/sandbox.h"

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

} // namespace
} // namespace kelo
