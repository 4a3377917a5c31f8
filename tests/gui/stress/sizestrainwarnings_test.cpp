// Size and strain of a line standard as an analyst takes it: a search, all peaks fitted, and the size-strain plot.

#include "engine/core/windows.h"
#include "engine/fitting/profiles.h"
#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/overlays.h"
#include "engine/reports/stress/sizereport.h"
#include "engine/searchmatch/peakassignment.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/shareddata.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QWidget>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(SizeStrainWarnings, AResultFromProfilesThatAreNotThePhasesStrongLinesSaysSo)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/standards/lab6_srm660b_lab.xy"));
    RefOverlay.Clear();
    SearchAndCheckHits();
    ASSERT_GT(OverlayCount(), 0);
    ShowWindow(WindowId::xPFit);
    Click("PFitAll");
    Settle();
    ASSERT_GT(FitCount(), 8);
    ClickMenuItem("ViewItem(7)");
    ASSERT_TRUE(FormOpen(WindowId::xSizeFit));

    // The standard's lines are narrower than the default instrument width of 0.1 degree: all of them are left out.
    ASSERT_EQ(ConstantFWHM, DefaultConstantFWHM);
    const QString warning = TextOf("Warning");
    EXPECT_TRUE(Find<QWidget>("Warning").isVisible());
    EXPECT_TRUE(warning.contains("Every Strong Line Left Out, No Broader Than the Instrument's FWHM (0.100°)"))
        << qPrintable(warning);
    EXPECT_TRUE(warning.contains("Points of the Fit Lie at No Line of the Overlays Shown - ")) << qPrintable(warning);
    Shoot("xSizeFit-warning");

    // The printed report says the same, wrapped to the page and cut nowhere.
    const Sheets sheets = RecordReport([](ReportPage& page) { DrawSizeReport(page, "LaB6", false, false); });
    ASSERT_FALSE(sheets.empty());
    const QStringList printed = sheets[0].Texts();
    EXPECT_TRUE(printed.join(' ').contains("Result from Weak Profiles!")) << qPrintable(printed.join('|'));
    EXPECT_TRUE(printed.filter("...").isEmpty()) << qPrintable(printed.filter("...").join('|'));
    // The profiles left out are marked in a column of their own, and their x stands under its caption.
    EXPECT_TRUE(printed.filter(QRegularExpression(" x$")).isEmpty()) << qPrintable(printed.join('|'));
    const std::vector<DrawnFigure> texts = sheets[0].Figures(Figure::Text);
    const auto caption = std::ranges::find(texts, QString("Sin(Theta)"), &DrawnFigure::Text);
    ASSERT_NE(caption, texts.end());
    ASSERT_GT(caption->Bounds.width(), 0);
    int marks = 0;
    for (const DrawnFigure& text : texts)
        if (text.Text == "x") {
            ++marks;
            EXPECT_GE(text.Bounds.left(), caption->Bounds.right());
        }
    EXPECT_GT(marks, 0) << qPrintable(printed.join('|'));

    // With an instrument width below the lines' and the profiles given to the lines of the phase, the fit is the
    // phase's, and there is nothing to say.
    const QScopedValueRollback width(ConstantFWHM, 0.03F);
    CollectOverlayLines();
    PublishFits();
    Settle();
    EXPECT_EQ(TextOf("Warning"), "");
    EXPECT_FALSE(Find<QWidget>("Warning").isVisible());
    EXPECT_NE(TextOf("HelloBar(5)"), "All Unrejected Peaks  ");
}

} // namespace
} // namespace kelo
