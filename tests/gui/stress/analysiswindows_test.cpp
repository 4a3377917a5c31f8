/*
 * Drives the stress, size, lattice and cell graph windows through their named controls and checks
 * the texts, tables, stored settings, files and printed pages that result. A test fills the
 * engine's shared state first (PatternRecs, FitProfile, StressSet, LatticeSet, CellData,
 * CellGraphSet, PlotState), opens its window with ShowWindow, acts on it with Type, Click or Pick,
 * and reads it back with TextOf and Find. Notify tells an open window of state that was changed
 * behind it, and Settle lets the window catch up before it is read. Replies to dialogs are put
 * into User() ahead of the click that asks for them. The state outlives a window, so several tests
 * put a changed value back before they end.
 */
#include "engine/core/changes.h"
#include "engine/core/commands/printer.h"
#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/fitting/fitwindows.h"
#include "engine/model/anodes.h"
#include "engine/model/cellgraph.h"
#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/latticeset.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/stress.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/stress/celldata.h"
#include "engine/stress/stressfit.h"
#include "engine/surface/twips.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/windows/window.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "support/engine/broadenedprofiles.h"
#include "support/engine/reportsheets.h"
#include "support/engine/rutilelattice.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/tiltseries.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QRegularExpression>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kelo {
namespace {

// One window is carried through a chain of changes, so each step starts from what the one before
// it left. A step added in between has to restore what it alters, as the peak counts and the psi
// of scan 3 are restored here.
TEST(xStress, ShowsTheStressOfTheTiltScansAndFollowsItsSettings)
{
    LoadTiltSeries({0, 15, 30, 45});
    StressSet.ShowPsiLabels = true;
    ShowWindow(WindowId::xStress);
    EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), 4);
    EXPECT_TRUE(TextOf("HelloBar(4)").startsWith("Compressive Stress = 323.0"));
    EXPECT_TRUE(TextOf("HelloBar(2)").startsWith("B=-0.200%"));
    EXPECT_TRUE(IsEnabled("PrntOK"));
    EXPECT_FALSE(Find<QWidget>("Doubts").isVisible());
    Shoot("xStress");

    // A tilt whose peak stands in the noise of its counts is named under the result.
    PatternRecs(3).ScanFits.Profiles[0].TopCounts = 9;
    // With 9 counts at the top and 1 below it, only 8 counts stand above the background, against
    // 1000 in the values of 1100 and 100 that are put back further down.
    PatternRecs(3).ScanFits.Profiles[0].BackCounts = 1;
    Notify(Changed::Scans);
    Settle();
    EXPECT_TRUE(TextOf("Doubts").startsWith("[psi30.xy] Peak at ")) << TextOf("Doubts").toStdString();
    Shoot("xStress-doubts");
    // The list copied with its result takes the doubt along, below the result.
    RightClick("CopyOK");
    // The copied text is searched by line, because the place of the result depends on the number
    // of rows above it. The result line is known by its leading "* ", and the doubt has to be the
    // very next line.
    const QStringList copied = QApplication::clipboard()->text().split('\n');
    const auto result = std::ranges::find_if(copied, [](const QString& line) { return line.startsWith("* "); });
    ASSERT_NE(result, copied.end()) << copied.join('|').toStdString();
    // The next line is dereferenced below, so a result that ends the text has to stop the test
    // here.
    ASSERT_NE(result + 1, copied.end());
    EXPECT_TRUE((result + 1)->startsWith("[psi30.xy] Peak at ")) << copied.join('|').toStdString();
    PatternRecs(3).ScanFits.Profiles[0].TopCounts = 1100;
    PatternRecs(3).ScanFits.Profiles[0].BackCounts = 100;
    Notify(Changed::Scans);

    // Stress is proportional to Young's modulus at a given strain: half of 210 gives half of
    // 323.0, which is 161.5.
    Type("txtYM", "105");
    EXPECT_TRUE(TextOf("HelloBar(4)").startsWith("Compressive Stress = 161.5"));
    Click("optZero(1)");
    EXPECT_NE(TextOf("HelloBar(1)"), "A=0  ");
    // A digit pressed while the list has a row selected lands in the angle box, so that an angle
    // can be typed without leaving the list.
    ClickRow("pList", 2);
    Press("pList", "7");
    EXPECT_EQ(TextOf("txtAngle"), "7");

    // An angle typed over the row's own psi is taken when it lies within 90 degrees.
    QAbstractItemModel& rows = *Find<TableView>("pList").model();
    // Rows of the model count from 0 and scans from 1, so model row 2 is PatternRecs(3), the tilt
    // at 30 degrees. The refused 95 has to leave the 20 that was accepted before it.
    rows.setData(rows.index(2, 0), "20", Qt::EditRole);
    EXPECT_FLOAT_EQ(PatternRecs(3).Psi, 20);
    rows.setData(rows.index(2, 0), "95", Qt::EditRole);
    EXPECT_FLOAT_EQ(PatternRecs(3).Psi, 20);
    rows.setData(rows.index(2, 0), "30", Qt::EditRole);

    Click("LPACOK");
    EXPECT_TRUE(StressSet.LPACorrected);
    // The leading star on the button's text is the sign that the correction is on.
    EXPECT_EQ(TextOf("LPACOK"), "*&LPA");
    DiscardWindows();

    // The list keeps the height that it had.
    StressSet.ListHeight = 3000;
    // The height is stored while no window is open, so the new window has to take it from
    // StressSet and not from a splitter that is already laid out.
    ShowWindow(WindowId::xStress);
    Settle();
    const auto* split = FindWindow(WindowId::xStress)->findChild<QSplitter*>();
    ASSERT_TRUE(split);
    // ListHeight is kept in twips and the splitter counts whole pixels, hence the conversion and
    // the 2 pixels of tolerance.
    EXPECT_NEAR(split->sizes().value(0), ToPixels(3000), 2);
    DiscardWindows();
}

// The constants go straight into StressSet before the window opens, as stored settings would
// arrive. The strain B needs neither constant and still shows; only the stress stays blank, with
// the reason and both values in the line of doubts.
TEST(xStress, StoredConstantsOfNoMaterialShowAsTheyAreAndSayWhyThereIsNoStress)
{
    LoadTiltSeries({0, 15, 30, 45});
    StressSet.YoungsModulus = 0;
    StressSet.PoissonsRatio = 1;
    ShowWindow(WindowId::xStress);
    EXPECT_EQ(TextOf("txtYM"), "0.0");
    EXPECT_EQ(TextOf("txtPR"), "1.0");
    EXPECT_TRUE(TextOf("HelloBar(2)").startsWith("B=-0.200%"));
    EXPECT_TRUE(TextOf("HelloBar(4)").trimmed().isEmpty()) << TextOf("HelloBar(4)").toStdString();
    EXPECT_TRUE(TextOf("Doubts").startsWith("No Stress from E=0.0x10^3 and v=1.0: ")) << TextOf("Doubts").toStdString();
    Shoot("xStress-no-constants");
    // The constants are put right one after the other, and the result is read after both: with 210
    // and 0.3 the stress is the 323.0 of the undisturbed series again.
    Type("txtYM", "210");
    Type("txtPR", "0.3");
    EXPECT_TRUE(TextOf("HelloBar(4)").startsWith("Compressive Stress = 323.0")) << TextOf("HelloBar(4)").toStdString();
    EXPECT_FALSE(Find<QWidget>("Doubts").isVisible());
    DiscardWindows();
}

// Each font size gets a window of its own, opened after the font is set, and each window is then
// resized several times. The three scales times three sizes catch a list height that is right in
// pixels for one font and cuts the fourth row at another.
TEST(xStress, ItsListShowsTheRowsOfFourTiltsWholeAtAnyFontAndWindowSize)
{
    // The font belongs to the whole application, so it is kept here and put back after the loop;
    // otherwise later tests would lay out their windows with the doubled one.
    const QFont font = QApplication::font();
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() * scale);
        QApplication::setFont(larger);
        LoadTiltSeries({0, 15, 30, 45});
        StressSet.ListHeight = 1500; // the length that a fresh set-up keeps
        ShowWindow(WindowId::xStress);
        Settle();
        QWidget& window = *FindWindow(WindowId::xStress);
        auto& list = Find<TableView>("pList");
        // The fourth row is whole when its rectangle, in viewport coordinates, starts at 0 or
        // below and ends inside. QRect::bottom() is the last pixel row that belongs to the
        // rectangle, so the comparison is strict: a row from 60 to 79 fits a viewport of 80
        // pixels, one to 80 does not.
        const auto rowsWhole = [&list] {
            const QRect last = list.visualRect(list.model()->index(3, 0));
            return last.isValid() && last.top() >= 0 && last.bottom() < list.viewport()->height();
        };
        EXPECT_TRUE(rowsWhole()) << list.viewport()->height() << " pixels for rows of " << list.rowHeight(0);
        // The narrow size comes between two wider ones, so the layout has to shrink and then also
        // recover.
        for (const QSize size : {QSize(1200, 900), QSize(700, 560), QSize(900, 640)}) {
            window.resize(size);
            Settle();
            EXPECT_TRUE(rowsWhole()) << size.width() << "x" << size.height();
            // The plot below keeps its own least height, and the lines of buttons and of fields that a narrow window
            // wraps lie clear of the list and the plot.
            const auto top = [&window](const QWidget& part) { return part.mapTo(&window, QPoint()).y(); };
            const auto& pane = Find<PlotPane>("PicBox");
            // One pixel is allowed for rounding the twips to whole pixels.
            EXPECT_GE(pane.height(), ToPixels(1800) - 1);
            for (const char* name : {"Buttons", "Fields"}) {
                const auto& lines = Find<QWidget>(name);
                // A wrapping layout needs more height the narrower it is. Asking it for the height
                // at its present width tells whether every wrapped line has room.
                EXPECT_GE(lines.height(), lines.layout()->heightForWidth(lines.width())) << name;
            }
            // The tops are mapped to the window's coordinates, so parts with different parents can
            // be compared: the lower edge of the buttons may touch the list but not pass it.
            EXPECT_LE(top(Find<QWidget>("Buttons")) + Find<QWidget>("Buttons").height(), top(list));
            EXPECT_LE(top(Find<QWidget>("Fields")) + Find<QWidget>("Fields").height(), top(pane));
        }
        // Rolled up, the window keeps only its lines of buttons.
        const int unrolled = window.height();
        Click("FlipWH");
        Settle();
        EXPECT_FALSE(Find<QWidget>("Body").isVisible());
        EXPECT_LT(window.height(), unrolled / 2);
        DiscardWindows();
    }
    QApplication::setFont(font);
}

// The scan at 30 degrees loses its peak while the window is open. Its row has to remain, with
// dashes in place of figures, and the fit has to go on with the other three tilts.
TEST(xStress, ATiltWhoseProfileTheFitLostShowsNoPeakAndStaysOutOfTheStress)
{
    LoadTiltSeries({0, 15, 30, 45});
    ShowWindow(WindowId::xStress);
    LoseTiltPeak(3);
    Notify(Changed::Scans);
    Settle();
    // Rows of this Table count from 1, so Row(3) is the scan that LoseTiltPeak(3) changed.
    const Table& shown = Find<TableView>("pList").Shown();
    ASSERT_EQ(shown.RowCount(), 4);
    EXPECT_EQ(shown.Row(3).Cells[3], "---"); // 2-theta
    EXPECT_EQ(shown.Row(3).Cells[8], "---"); // FWHM
    // The three measured tilts lie on the line of the series.
    EXPECT_TRUE(TextOf("HelloBar(4)").startsWith("Compressive Stress = 323.0")) << TextOf("HelloBar(4)").toStdString();
    EXPECT_TRUE(TextOf("Doubts").contains("[psi30.xy]: Peak 1 Shrunk to Nothing in the Fit"))
        << TextOf("Doubts").toStdString();
    Shoot("xStress-vanished");
    DiscardWindows();
}

// The scan at psi 0 supplies d0, the spacing that the strains of all the tilts are measured
// against. Losing its peak with no d0 typed therefore takes away the whole line and not just one
// point: the slope reads "B=?".
TEST(xStress, ADzeroScanWithoutThePeakInUseSaysWhyTheGraphIsEmpty)
{
    LoadTiltSeries({0, 15, 30, 45});
    ShowWindow(WindowId::xStress);
    LoseTiltPeak(1);
    Notify(Changed::Scans);
    Settle();
    EXPECT_EQ(TextOf("HelloBar(2)").trimmed(), "B=?");
    ASSERT_TRUE(Find<QWidget>("Doubts").isVisible());
    EXPECT_TRUE(TextOf("Doubts").startsWith("No Scan Used at psi 0 Has a Peak 1 Fitted to Give d0, and No d0 Is Given"))
        << TextOf("Doubts").toStdString();
    EXPECT_TRUE(TextOf("Doubts").contains("[psi0.xy]: Peak 1 Shrunk to Nothing in the Fit - No Strain to Give"))
        << TextOf("Doubts").toStdString();
    DiscardWindows();
}

TEST(xStress, ItsReportsNameAPresetOnlyWhenOneIsInUse)
{
    LoadTiltSeries({0, 15, 30, 45});
    ShowWindow(WindowId::xStress);
    QTemporaryDir folder;
    // The reply to the file dialog has to be in place before the click that opens it. Both report
    // formats go through the same button, and the extension of the name tells them apart.
    const auto report = [&folder](const QString& name) {
        User().Files = {folder.filePath(name)};
        RightClick("FileOK");
        return ReadText(folder.filePath(name));
    };
    EXPECT_FALSE(report("new.xml").contains("<Preset")) << "the first entry of the list is no preset";
    // Splitting into lines makes contains() compare whole lines, so "PROC: steel" cannot be met by
    // a longer line that merely begins with it. The pattern accepts both kinds of line ending.
    const auto lines = [&report](const QString& name) { return report(name).split(QRegularExpression("\r?\n")); };
    EXPECT_TRUE(lines("new.ksi").contains("PROC: [New Residual Stress Analysis]"));
    // Saving asks for a name, and this is the answer. The saved preset is then the one in use,
    // which the assertion below makes sure of before the reports are written.
    User().Texts = {"steel"};
    Click("SaveOK");
    ASSERT_EQ(TextOf("fList"), "steel");
    EXPECT_TRUE(report("steel.xml").contains("<Preset>steel</Preset>"));
    EXPECT_TRUE(lines("steel.ksi").contains("PROC: steel"));
    DiscardWindows();
}

TEST(xStress, TakesTiltsThatArriveMeasuredFromTheSurfaceFocusesItsListAndClearsTheStatusOnAGoodD0)
{
    LoadTiltSeries({0, 15, 30, 45});
    ShowWindow(WindowId::xStress);
    // A scan read while the window is open, whose reader gives the tilt from the surface.
    PatternRecs(4).Psi = 125;
    Notify(Changed::Scans);
    // The window changes the record itself and not just the text it shows: half the start angle is
    // taken off. With a start angle of 80 degrees, 125 would become 125 - 40 = 85. The change is
    // there as soon as Notify returns.
    EXPECT_FLOAT_EQ(PatternRecs(4).Psi, 125 - PatternRecs(4).StartAngle / 2);
    EXPECT_EQ(Find<TableView>("pList").Shown().Row(4).Cells.value(0), FormatNum(PatternRecs(4).Psi, 3));

    // The window in front gives its list the focus, so that its keys work at once.
    QEvent activated(QEvent::WindowActivate);
    // The event is sent directly, so the test does not depend on the desktop really bringing the
    // window to the front.
    QApplication::sendEvent(FindWindow(WindowId::xStress), &activated);
    EXPECT_EQ(QApplication::focusWidget(), &Find<TableView>("pList"));

    // This click switches to a fixed d0, whose box is typed into next.
    Click("ZeroOK");
    // The refused value puts its message on the status line; the accepted 1.17 then has to bring
    // back the idle hint, or the message would outlive its cause.
    Type("txtD0", "5");
    EXPECT_EQ(StatusLine().Text, "Invalid d-Spacing for d0!");
    Type("txtD0", "1.17");
    EXPECT_FLOAT_EQ(StressSet.D0, 1.17F);
    EXPECT_EQ(StatusLine().Text, IdleHint());
    DiscardWindows();
}

// A box shows a rounded value, so a text that differs from the stored number by less than the
// box's step counts as no change. For each box one entry lies within the step and one beyond it:
// with 200 stored, 200.0005 is ignored and 200.01 is taken.
TEST(xStress, ItsNumberBoxesIgnoreAChangeWithinTheirStep)
{
    LoadTiltSeries({0, 15, 30, 45});
    ShowWindow(WindowId::xStress);
    Click("ZeroOK");
    ASSERT_TRUE(StressSet.FixedD0);
    // The member "stored" is a reference to the setting itself. Assigning through it changes
    // StressSet, even though the cases are const.
    const struct {
        QString field;
        float& stored;
        float start;
        QString slight, clear;
    } cases[] = {{"txtYM", StressSet.YoungsModulus, 200, "200.0005", "200.01"},
                 {"txtPR", StressSet.PoissonsRatio, 0.3F, "0.3005", "0.31"},
                 {"txtPsi", StressSet.PlotMaxPsi, 60, "60.05", "60.5"},
                 {"txtDsp", StressSet.PlotMaxStrain, 0.5F, "0.5005", "0.51"},
                 {"txtD0", StressSet.D0, 1.17F, "1.170005", "1.1701"}};
    for (const auto& c : cases) {
        c.stored = c.start;
        Type(c.field, c.slight);
        // EXPECT_FLOAT_EQ allows 4 units in the last place, about 0.00006 at 200 and 0.0000005 at
        // 1.17. The slight changes of 0.0005 and 0.000005 are larger than that, so a wrongly
        // stored entry would be noticed.
        EXPECT_FLOAT_EQ(c.stored, c.start) << qPrintable(c.field);
        Type(c.field, c.clear);
        EXPECT_FLOAT_EQ(c.stored, c.clear.toFloat()) << qPrintable(c.field);
    }
    DiscardWindows();
}

/// What a PDF file draws: its streams, without the metadata, which holds the time of printing.
QList<QByteArray> DrawnStreams(const QString& path)
{
    const QByteArray pdf = BytesOf(path);
    QList<QByteArray> streams;
    // Each pass finds the start of a stream, takes the bytes up to its end mark and goes on behind
    // that mark. When no start is left, indexOf gives -1 and the loop ends.
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        const qsizetype end = pdf.indexOf("endstream", at);
        // A stream without an end mark is dropped, and the streams found so far are returned.
        if (end < 0)
            break;
        const QByteArray body = pdf.mid(at, end - at);
        if (!body.contains("<x:xmpmeta") && !body.contains("<?xpacket"))
            streams << body;
        // The 9 is the length of "endstream". Without the skip, the search would find the "stream"
        // inside that word and take the bytes between two objects for a stream.
        at = end + 9;
    }
    return streams;
}

// The page printed with Ctrl held at a plain click is the standard. A page printed without Ctrl
// has to differ from it, and a page whose dialog came first, with Ctrl released meanwhile, has to
// equal it. The key therefore has to be read when the button is pressed and not after the dialog.
TEST(AnalysisWindows, CtrlAtThePrintButtonHoldsEvenWhenThePrinterDialogComesFirst)
{
    // The points are written to the file of the set in use because the graph window reads that
    // file when it opens; filling CellData alone would not be enough.
    const auto cells = [] {
        std::vector<CellDataRec> points;
        for (int i = 0; i < 4; ++i)
            points.push_back({.Shown = true,
                              .XValue = float(i),
                              .Abc = {4.0F + 0.01F * float(i)},
                              .FileName = QString("mix%1").arg(i)});
        CellData.Assign(points);
        CellGraphSet.Series[0].Plotted = true;
        CellDataFile = "ctrl"; // the set that the window reads
        WriteCellDataFile(CellDataPath(CellDataFile));
    };
    // Ctrl gives the stress plot its share of the page and the graph page its list of points.
    const auto tilts = [] { LoadTiltSeries({0, 15, 30, 45}); };
    using Case = std::pair<WindowId, std::function<void()>>;
    // Each case carries its loader as a function, so its data are loaded just before its own
    // window opens.
    for (const auto& [window, load] : {Case{WindowId::xStress, tilts}, Case{WindowId::xGraph, cells}}) {
        load();
        ShowWindow(window);
        // Prints once and returns what was drawn. The printer and the dialog handler are bound to
        // this scope, so each call prints to its own file, and the streams are read while the
        // printer object still exists.
        const auto print = [](const QString& name, bool dialogFirst) {
            const ScopedPdfPrinter printer(name);
            const ScopedHandler dialog(Command::ShowPrinterDialog, [](PageOrientation&) {
                User().Held = Qt::NoModifier; // Ctrl let go while the dialog is up
                return true;
            });
            // The key is set both in the scripted state and, for the plain click, in the mouse
            // event.
            User().Held = Qt::ControlModifier;
            if (dialogFirst)
                RightClick("PrntOK");
            else
                Click("PrntOK", Qt::ControlModifier);
            User().Held = Qt::NoModifier;
            Settle();
            EXPECT_GE(printer.Pages(), 1) << name.toStdString();
            return DrawnStreams(printer.Path);
        };
        const QList<QByteArray> withCtrl = print("ctrl", false);
        {
            const ScopedPdfPrinter plainPrinter("plain");
            Click("PrntOK");
            Settle();
            // Without this difference the comparison below would prove nothing, since a window
            // that ignores Ctrl would pass it too.
            ASSERT_TRUE(DrawnStreams(plainPrinter.Path) != withCtrl) << int(window);
        }
        EXPECT_TRUE(print("dialog", true) == withCtrl) << int(window) << ": Ctrl as the button was pressed";
        DiscardWindows();
    }
}

// A parabola has three terms and there are three X values, so it passes through every point and
// its agreement means nothing. A straight line has two terms, leaves one point to spare, and the
// remark has to go.
TEST(xGraph, SaysWhenAFittedCurveMeetsItsPoints)
{
    std::vector<CellDataRec> points;
    for (int i = 0; i < 3; ++i)
        points.push_back({.Shown = true,
                          .XValue = float(i),
                          .Abc = {4.0F + 0.01F * float(i)},
                          .AbcEsd = {0.001F},
                          .FileName = QString("mix%1").arg(i)});
    CellData.Assign(points);
    CellGraphSet.Series[0].Plotted = true;
    CellGraphSet.Series[0].FitKind = CellGraphFit::Parabolic;
    CellDataFile = "curve";
    WriteCellDataFile(CellDataPath(CellDataFile));
    ShowWindow(WindowId::xGraph);
    Settle();
    EXPECT_TRUE(Find<QWidget>("Doubts").isVisible());
    EXPECT_TRUE(TextOf("Doubts").startsWith("a: the Fitted Curve Has as Many Terms as the Points Have X Values (3)"))
        << TextOf("Doubts").toStdString();
    CellGraphSet.Series[0].FitKind = CellGraphFit::Linear;
    Notify(Changed::Cell);
    Settle();
    EXPECT_FALSE(Find<QWidget>("Doubts").isVisible()) << TextOf("Doubts").toStdString();
    DiscardWindows();
    // CellGraphSet is shared with the other graph tests, so the fit is switched off again.
    CellGraphSet.Series[0].FitKind = CellGraphFit::None;
}

// Each window is asked for far less room than it needs. It has to refuse or scroll in such a way
// that the plot keeps its least size, given in twips (1440 to the inch, so 1800 are an inch and a
// quarter). A width of 0 sets no demand.
TEST(AnalysisWindows, ThePlotStaysInSightInASmallWindow)
{
    struct Case {
        WindowId Window;
        std::function<void()> Load;
        QSizeF Least; // twips
    };
    for (const Case& c : {Case{WindowId::xStress,
                               [] {
                                   LoadTiltSeries({0, 15, 30, 45});
                               },
                               {0, 1800}},
                          Case{WindowId::xSizeFit, [] { LoadBroadenedProfiles(); }, {3000, 1455}},
                          Case{WindowId::xGraph, [] {}, {3000, 2100}}}) {
        c.Load();
        ShowWindow(c.Window);
        Window* window = FindWindow(c.Window);
        ASSERT_NE(window, nullptr);
        window->resize(120, 90);
        Settle();
        const QWidget& plot = Find<QWidget>("PicBox");
        const QSizeF least = ToPixels(c.Least);
        // Widgets have whole pixels, so the converted least size is rounded down before it is
        // compared.
        EXPECT_GE(plot.width(), std::floor(least.width())) << int(c.Window);
        EXPECT_GE(plot.height(), std::floor(least.height())) << int(c.Window);
        DiscardWindows();
    }
}

TEST(xSizeFit, ShowsSizeAndStrainOfTheProfiles)
{
    LoadBroadenedProfiles();
    ShowWindow(WindowId::xSizeFit);
    EXPECT_EQ(TextOf("HelloBar(1)"), "XS(Å) = 500 (5)  ");
    EXPECT_TRUE(TextOf("HelloBar(2)").startsWith("Strain(%) = 0.1"));
    Shoot("xSizeFit");
    // When only the size is fitted, no part of the broadening is left to strain, and its figure
    // has to drop to zero.
    Pick("optFit", "Fit Size Only");
    EXPECT_TRUE(TextOf("HelloBar(2)").startsWith("Strain(%) = 0.0"));
}

// The zero shift is a display setting, yet these windows calculate with the shifted angles. The
// angle shown therefore moves by just the shift of 0.5 and the cell edge moves with it; the second
// half checks the same for the drawn graph.
TEST(AnalysisWindows, TheLatticeAndSizeFiguresFollowTheDisplayZeroShift)
{
    InstallRutileProfiles();
    ShowWindow(WindowId::xLattice);
    const double angle = TextOf("txtFit(0)").toDouble();
    const QString a = TextOf("txtABC(0)");
    PlotState.ZeroShift = 0.5F; // as the reset of the view palette or a fit leave it
    Notify(Changed::View);
    EXPECT_NEAR(TextOf("txtFit(0)").toDouble(), angle + 0.5, 0.001);
    EXPECT_NE(TextOf("txtABC(0)"), a);
    PlotState.ZeroShift = 0;
    DiscardWindows();

    LoadBroadenedProfiles();
    ShowWindow(WindowId::xSizeFit);
    auto& pane = Find<PlotPane>("PicBox");
    // The picture is kept before the shift, so that a redraw can be told from an unchanged graph.
    const QImage unshifted = pane.Picture();
    PlotState.ZeroShift = 1;
    Notify(Changed::View);
    EXPECT_TRUE(pane.Picture() != unshifted) << "the graph is drawn again with the shifted angles";
    PlotState.ZeroShift = 0;
    DiscardWindows();
}

TEST(xLattice, ComputesTheCellOfTypedPeaks)
{
    InstallRutileProfiles();
    ShowWindow(WindowId::xLattice);
    EXPECT_EQ(TextOf("txtABC(0)"), "4.5938");
    EXPECT_EQ(TextOf("txtABC(2)"), "2.9587");
    Shoot("xLattice");
    EXPECT_FALSE(Find<QWidget>("Doubts").isVisible());
    // Silicon named as the standard, which the pattern lacks: the constants stand uncorrected, and the window says so.
    Click("Internal");
    Type("txtInt", "3.1355");
    // No observed peak lies near the typed spacing of 3.1355, so the box for the standard's angle
    // stays empty and a keeps its uncorrected 4.5938.
    EXPECT_EQ(TextOf("txtObs"), "");
    EXPECT_EQ(TextOf("txtABC(0)"), "4.5938");
    EXPECT_TRUE(Find<QWidget>("Doubts").isVisible());
    EXPECT_TRUE(TextOf("Doubts").startsWith("No Peak Within ")) << TextOf("Doubts").toStdString();
    // The same button switches the standard off again, and the doubt has to go with it.
    Click("Internal");
    EXPECT_FALSE(Find<QWidget>("Doubts").isVisible());
    // The third row holds rutile's 002. With its L at 0 no index other than zero is left, so the
    // row can give no c, and 2.9587 has to come from 101.
    Type("txtLLL(2)", "0");
    EXPECT_EQ(TextOf("txtABC(2)"), "2.9587");
    // Rutile taken as cubic: no cubic cell puts its lines where they are, and the window says so.
    Pick("cList", "Cubic");
    EXPECT_EQ(TextOf("txtABC(2)"), "");
    EXPECT_TRUE(Find<QWidget>("Doubts").isVisible());
    EXPECT_TRUE(TextOf("Doubts").startsWith("Peak at ")) << TextOf("Doubts").toStdString();
    Shoot("xLattice-doubts");
}

// Bragg's law gives d = wavelength / (2 sin theta), so at fixed angles every spacing scales with
// the wavelength. From copper to cobalt the factor is about 1.16, which takes a from 4.5938 to
// about 5.33. Going back to copper has to restore the first texts exactly.
TEST(xLattice, TheConstantsFollowTheWavelength)
{
    InstallRutileProfiles();
    ShowWindow(WindowId::xLattice);
    const int copper = PlotState.AnodeIndex;
    const double d = TextOf("txtDsp(0)").toDouble();
    const QString a = TextOf("txtABC(0)");
    const QString c = TextOf("txtABC(2)");
    ASSERT_EQ(a, "4.5938");
    // indexOf gives -1 for a symbol that is not in the list; the assertion keeps such an index
    // from reaching SetAnode.
    const int cobalt = int(AnodeSymbols().indexOf("Co"));
    ASSERT_GE(cobalt, 0);
    SetAnode(cobalt);
    Settle();
    // The same peaks at a longer wavelength: every spacing, and so every edge, grows by the same ratio.
    const double ratio = TextOf("txtDsp(0)").toDouble() / d;
    ASSERT_GT(ratio, 1.1);
    EXPECT_NEAR(TextOf("txtABC(0)").toDouble(), a.toDouble() * ratio, 0.002);
    EXPECT_NEAR(TextOf("txtABC(2)").toDouble(), c.toDouble() * ratio, 0.002);
    EXPECT_NEAR(TextOf("txtAAA(0)").toDouble(), a.toDouble() * ratio, 0.01);
    SetAnode(copper);
    Settle();
    EXPECT_EQ(TextOf("txtABC(0)"), a);
    EXPECT_EQ(TextOf("txtABC(2)"), c);

    // A zero shift, announced as a new wavelength too, builds the rows once, as a change of the peaks does.
    const auto cellsHandedOver = [](const std::function<void()>& change) {
        int cells = 0;
        const Subscription count(Changed::Cell, [&cells] { ++cells; });
        change();
        return cells;
    };
    // The number for a plain change of the peaks is measured and not assumed; the other changes
    // are held against it. It must be above 0, or equal counts would mean nothing.
    const int once = cellsHandedOver([] { Notify(Changed::Peaks); });
    ASSERT_GT(once, 0);
    EXPECT_EQ(cellsHandedOver([] {
                  PlotState.ZeroShift = 0.05F;
                  // Both flags go out in one Notify. Rows built once for each flag would show as a
                  // higher count.
                  Notify(Changed::View | Changed::Wavelength); // as the main window's box announces it
              }),
              once);
    EXPECT_EQ(cellsHandedOver([] { SetAnode(int(AnodeSymbols().indexOf("Co"))); }), once);
    PlotState.ZeroShift = 0;
    DiscardWindows();
}

TEST(xLattice, ShowsNoIndicesForARowWithoutAPeakOrWithoutIndices)
{
    InstallPattern(GaussianScan({{27.435, 1000}, {45.0, 500}}, 20, 70));
    // The first peak has H and L set and K left at its default, and shows 1,0,0. The second has no
    // index set and has to show blanks: a zero there would look like an index that someone had
    // assigned.
    FitProfile = {{.TwoTheta = 27.435F, .TopCounts = 1100, .BackCounts = 100, .H = 1, .L = 0},
                  {.TwoTheta = 45.0F, .TopCounts = 600, .BackCounts = 100}};
    LatticeSet.CellType = 0;
    ShowWindow(WindowId::xLattice);
    const auto indices = [](int row) {
        return QStringList{TextOf(QString("txtHHH(%1)").arg(row)), TextOf(QString("txtKKK(%1)").arg(row)),
                           TextOf(QString("txtLLL(%1)").arg(row))}
            .join(',');
    };
    EXPECT_EQ(indices(0), "1,0,0");
    EXPECT_EQ(indices(1), ",,");
    // The window has six rows; those from 2 on have no peak.
    for (int row = 2; row < 6; ++row)
        EXPECT_EQ(indices(row), ",,") << "row " << row;
    // One index typed into a blank row makes the other two count as 0.
    Type("txtKKK(1)", "1");
    EXPECT_EQ(indices(1), "0,1,0");
    DiscardWindows();
}

TEST(xLattice, KeepsTheInternalStandardOutOfTheRowsAndTheIndicesWithTheirPeaksAfterARefine)
{
    // Rutile's 110, 101 and 002 and silicon's 111, all 0.1 degree high.
    InstallPattern(GaussianScan({{27.535, 1000}, {28.543, 800}, {36.179, 500}, {62.857, 300}}, 20, 70));
    PeakFind(false);
    LatticeSet.CellType = 2;
    LatticeSet.HideEsd = true;
    ShowWindow(WindowId::xLattice);
    // The analyst indexes the rows of rutile's peaks, then names the standard.
    ASSERT_TRUE(TextOf("txtFit(1)").startsWith("28.54"));
    // Row 1 is silicon's peak, as just asserted, so the rutile indices go into rows 0, 2 and 3.
    for (const auto& [row, hkl] : {std::pair{0, "110"}, {2, "101"}, {3, "002"}}) {
        Type(QString("txtHHH(%1)").arg(row), QString(hkl[0]));
        Type(QString("txtKKK(%1)").arg(row), QString(hkl[1]));
        Type(QString("txtLLL(%1)").arg(row), QString(hkl[2]));
    }
    Click("Internal");
    Type("txtInt", "3.1355");
    // Naming the standard takes its peak out of the rows. Those below move up, which leaves three
    // rows and an empty fourth.
    EXPECT_EQ(TextOf("txtFit(3)"), "");
    // The refinement builds the rows anew from the fitted peaks. The indices typed before have to
    // return to the angles they belong to and not to the row numbers they once had.
    Click("PFitOK");
    const QStringList rows{TextOf("txtFit(0)") + " " + TextOf("txtHHH(0)") + TextOf("txtKKK(0)") + TextOf("txtLLL(0)"),
                           TextOf("txtFit(1)") + " " + TextOf("txtHHH(1)") + TextOf("txtKKK(1)") + TextOf("txtLLL(1)"),
                           TextOf("txtFit(2)") + " " + TextOf("txtHHH(2)") + TextOf("txtKKK(2)") + TextOf("txtLLL(2)")};
    EXPECT_TRUE(rows[0].startsWith("27.5") && rows[0].endsWith(" 110")) << rows.join(", ").toStdString();
    EXPECT_TRUE(rows[1].startsWith("36.1") && rows[1].endsWith(" 101")) << rows.join(", ").toStdString();
    EXPECT_TRUE(rows[2].startsWith("62.8") && rows[2].endsWith(" 002")) << rows.join(", ").toStdString();
    EXPECT_EQ(TextOf("txtFit(3)"), "");
    EXPECT_TRUE(TextOf("txtObs").startsWith("28.5")) << TextOf("txtObs").toStdString();
    EXPECT_FALSE(TextOf("txtObs").contains('(')) << "the ESDs are hidden";
    // The fit puts every peak a little low, the standard's too, and the shift of the standard corrects them.
    EXPECT_NEAR(TextOf("txtABC(0)").toDouble(), 4.5937, 0.0005);
    EXPECT_NEAR(TextOf("txtABC(2)").toDouble(), 2.9587, 0.0005);
    Click("CopyOK");
    const QStringList copied = QApplication::clipboard()->text().split('\n');
    // Finds a copied row by the start of its angle. simplified() turns tabs and runs of blanks
    // into single blanks, so the texts below can be written plainly; a missing row gives an empty
    // string, which is what the standard's row has to give.
    const auto row = [&](const QString& start) {
        const auto found = std::ranges::find_if(copied, [&](const QString& line) { return line.startsWith(start); });
        return found != copied.end() ? found->simplified() : QString();
    };
    EXPECT_TRUE(row("27.5").contains(" 1 1 0 4.593")) << copied.join('|').toStdString();
    EXPECT_TRUE(row("62.8").contains(" 0 0 2 2.95")) << copied.join('|').toStdString();
    EXPECT_TRUE(row("28.5").isEmpty()) << copied.join('|').toStdString();
    DiscardWindows();
}

TEST(xLattice, KeepsARowTheAnalystTypedThroughTheInternalStandardAndARefine)
{
    // Rutile's 110 and 101 and silicon's 111; rutile's 002, at 62.857, is too weak to be found. It is typed into a
    // free row, or over the last row where peaks enough fill them all.
    const std::vector<Gaussian> few{{27.535, 1000}, {28.543, 800}, {36.179, 500}};
    std::vector<Gaussian> many = few;
    many.insert(many.end(), {{39.3, 400}, {41.3, 400}, {44.1, 300}, {54.4, 300}, {56.7, 300}});
    // Three peaks leave row 3 free, so the typed peak is added there. Eight peaks fill all six
    // rows, so it replaces the one in row 5.
    for (const auto& [peaks, row] : {std::pair{few, 3}, {many, 5}}) {
        SCOPED_TRACE(row);
        InstallPattern(GaussianScan(peaks, 20, 70));
        PeakFind(false);
        LatticeSet.CellType = 2;
        LatticeSet.HideEsd = true;
        ShowWindow(WindowId::xLattice);
        ASSERT_EQ(TextOf("txtFit(3)").isEmpty(), row == 3);
        for (const auto& [indexed, hkl] : {std::pair{0, "110"}, {2, "101"}}) {
            Type(QString("txtHHH(%1)").arg(indexed), QString(hkl[0]));
            Type(QString("txtKKK(%1)").arg(indexed), QString(hkl[1]));
            Type(QString("txtLLL(%1)").arg(indexed), QString(hkl[2]));
        }
        Type(QString("txtFit(%1)").arg(row), "62.857");
        Type(QString("txtHHH(%1)").arg(row), "0");
        Type(QString("txtKKK(%1)").arg(row), "0");
        Type(QString("txtLLL(%1)").arg(row), "2");
        // The typed peak is looked up by its angle, because its row number changes when the
        // standard leaves the rows. The answer is its three indices, or "none" when the row was
        // lost.
        const auto typedRow = [] {
            for (int each = 0; each < 6; ++each) {
                if (TextOf(QString("txtFit(%1)").arg(each)).startsWith("62.857"))
                    return TextOf(QString("txtHHH(%1)").arg(each)) + TextOf(QString("txtKKK(%1)").arg(each)) +
                           TextOf(QString("txtLLL(%1)").arg(each));
            }
            return QString("none");
        };
        ASSERT_EQ(typedRow(), "002");
        // Taken before the standard is named, so this c comes from unshifted angles. Moving 002
        // from 62.857 to 62.757 changes its c by about 0.004, which the tolerance below allows.
        const double c = TextOf("txtABC(2)").toDouble();
        Click("Internal");
        EXPECT_EQ(typedRow(), "002");
        Type("txtInt", "3.1355");
        EXPECT_EQ(typedRow(), "002");
        Click("PFitOK");
        EXPECT_EQ(typedRow(), "002");
        // c still comes from 101 and 002, shifted by the standard as the other rows are.
        EXPECT_NEAR(TextOf("txtABC(2)").toDouble(), c, 0.01);
        DiscardWindows();
        // Indices and the standard would otherwise carry over into the second round.
        LatticeSet = {};
    }
}

TEST(xLattice, LoadsTheSoundRowsOfADamagedSettingsFileAndTellsWhatTheLastCalculationGave)
{
    InstallPattern(GaussianScan({{28.443, 5000}, {47.3, 3000}, {56.12, 2000}}, 20, 70));
    PeakFind(false);
    LatticeSet.CellType = 0;
    ShowWindow(WindowId::xLattice);
    for (const auto& [row, hkl] : {std::pair{0, "111"}, {1, "220"}, {2, "311"}}) {
        // Each typed index is one character of the string, so "220" fills the three boxes of its
        // row with 2, 2 and 0.
        Type(QString("txtHHH(%1)").arg(row), QString(hkl[0]));
        Type(QString("txtKKK(%1)").arg(row), QString(hkl[1]));
        Type(QString("txtLLL(%1)").arg(row), QString(hkl[2]));
    }
    // An index that no one can type, as a damaged file holds it.
    LatticeSet.Rows[1].H = 2147483648.0F;
    // The name under which the settings are saved. Picking the new calculation first and then the
    // saved one makes the window really read the file and not keep the rows it has.
    User().Texts = {"damaged"};
    Click("SaveOK");
    Pick("fList", "New Lattice Calculation");
    Pick("fList", "damaged");
    const auto indices = [](int row) {
        return TextOf(QString("txtHHH(%1)").arg(row)) + TextOf(QString("txtKKK(%1)").arg(row)) +
               TextOf(QString("txtLLL(%1)").arg(row));
    };
    // The row with the impossible index, 2147483648 or one more than a 32-bit int can hold, is
    // left out. The 311 below it moves up, the third row is empty, and the two sound rows still
    // give a constant.
    EXPECT_EQ(indices(0), "111");
    EXPECT_EQ(indices(1), "311");
    EXPECT_EQ(TextOf("txtFit(2)"), "");
    EXPECT_FALSE(TextOf("txtABC(0)").isEmpty());
    Shoot("xLattice-damaged");

    // A fault that an earlier calculation left on the status line goes with the next one that succeeds.
    ShowStatus(Status::Plain, "Unable to Calculate - Please Check Cell Type and Miller Indices!");
    // Changing an index starts a calculation; its success has to take the old message off the
    // status line.
    Type("txtLLL(1)", "3");
    EXPECT_NE(StatusLine().Text, "Unable to Calculate - Please Check Cell Type and Miller Indices!");
    EXPECT_EQ(indices(1), "313");
    DiscardWindows();
}

TEST(xLattice, TheDeleteKeyInATwoThetaBoxTakesThatPeakOutAndMovesTheRowsBelowUp)
{
    InstallRutileProfiles();
    ShowWindow(WindowId::xLattice);
    auto& first = Find<QWidget>("txtFit(0)");
    first.setFocus();
    // With the whole text selected, Delete removes the row and not just characters. The focus is
    // set first because the keys are sent to this box.
    QTest::keyClick(&first, Qt::Key_A, Qt::ControlModifier); // the selected text goes with the row
    QTest::keyClick(&first, Qt::Key_Delete);
    Settle();
    EXPECT_FLOAT_EQ(LatticeSet.Rows[0].TwoTheta, 36.079F);
    EXPECT_FLOAT_EQ(LatticeSet.Rows[0].L, 1);
    EXPECT_FLOAT_EQ(LatticeSet.Rows[1].TwoTheta, 62.757F);
    // An angle of 0 marks an empty row: two peaks are left of the three, so row 2 has to be
    // cleared and not keep a copy of the last one.
    EXPECT_EQ(LatticeSet.Rows[2].TwoTheta, 0);
    EXPECT_EQ(TextOf("txtFit(0)"), "36.079");
    EXPECT_EQ(TextOf("txtFit(2)"), "");

    // A box typed empty is no angle: the row keeps its peak.
    auto& second = Find<QWidget>("txtFit(1)");
    second.setFocus();
    QTest::keyClick(&second, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&second, Qt::Key_Backspace);
    // Tab leaves the box, which is when its text is taken. The empty text has to be refused here,
    // unlike the Delete key above, which acts at once.
    QTest::keyClick(&second, Qt::Key_Tab);
    Settle();
    EXPECT_FLOAT_EQ(LatticeSet.Rows[1].TwoTheta, 62.757F);

    // A peak typed below the empty rows takes the first of them, where the reports, which end at the first empty row,
    // list it with the rows that its constants are averaged with.
    Type("txtFit(4)", "27.435");
    EXPECT_FLOAT_EQ(LatticeSet.Rows[2].TwoTheta, 27.435F);
    EXPECT_EQ(LatticeSet.Rows[4].TwoTheta, 0);
    EXPECT_EQ(TextOf("txtFit(2)"), "27.435");
    EXPECT_EQ(TextOf("txtFit(4)"), "");
    Type("txtHHH(2)", "1");
    Type("txtKKK(2)", "1");
    // The peak counts as a full row of the report once it has moved up: two rows that were left
    // and the typed one make three.
    EXPECT_EQ(LatticeTable().RowCount(), 3);
    EXPECT_TRUE(LatticeClipboardText().contains("27.435")) << LatticeClipboardText().toStdString();
    DiscardWindows();
}

/// The report, the page and the clipboard take the window's texts: its 2-theta boxes show what they print.
TEST(xLattice, ItsTwoThetaBoxesShowTheAnglesAsItsReportHasThem)
{
    InstallRutileProfiles();
    // Profiles count from 1 and boxes from 0, so this is the peak of txtFit(1). Four decimals make
    // the rounding visible: 36.0786 has to appear as 36.079 in both places.
    FitProfile[2].TwoTheta = 36.0786F;
    // The stored figure is the square of the error shown: 0.002 x 0.002 = 0.000004.
    FitProfile[2].Esd[EsdTwoTheta] = 4e-6F;
    ShowWindow(WindowId::xLattice);
    for (const bool hidden : {true, false}) {
        // The button toggles, so it is clicked only when the setting differs from the one wanted;
        // the loop then works from either starting state.
        if (hidden != bool(LatticeSet.HideEsd))
            Click("HideESD");
        ASSERT_EQ(bool(LatticeSet.HideEsd), hidden);
        const Table table = LatticeTable();
        ASSERT_EQ(table.RowCount(), 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(TextOf(QString("txtFit(%1)").arg(row)), table.Row(row + 1).Cells[0]) << row << " " << hidden;
        EXPECT_EQ(TextOf("txtFit(1)"), hidden ? "36.079" : "36.079 (0.002)");
    }
    DiscardWindows();
}

TEST(xLattice, TakesATwoThetaTypedFastOrPasted)
{
    StartWithPatternF();
    PeakFind(false);
    SetupFitPeaks();
    ASSERT_EQ(FitCount(), 3);
    ShowWindow(WindowId::xLattice);
    // The order of rows matters. Three peaks fill rows 0 to 2, so row 3 is the first free one, and
    // row 4 becomes the first free one once 3 is taken; typed the other way round, the peak would
    // move up out of row 4. The delays run from 0 ms, with no pause between keys, to 30 ms.
    for (const auto& [row, delay] : {std::pair{1, 12}, {3, 12}, {4, 12}, {1, 0}, {0, 30}}) {
        auto& field = Find<QWidget>(QString("txtFit(%1)").arg(row));
        field.setFocus();
        // Selecting the text first makes the first key replace the old angle. If the box rewrote
        // its text between two keys, the digits would end up mixed with it.
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&field, "41.25", {}, delay);
        QTest::keyClick(&field, Qt::Key_Tab);
        Settle();
        EXPECT_FLOAT_EQ(LatticeSet.Rows[row].TwoTheta, 41.25F) << "row " << row << ", keys " << delay << " ms apart";
        EXPECT_EQ(TextOf(QString("txtFit(%1)").arg(row)), "41.250") << "row " << row;
    }
    DiscardWindows();
}

TEST(xGraph, GraphsTheCollectedCells)
{
    std::vector<CellDataRec> points;
    for (int i = 0; i < 6; ++i) {
        // The cell edge grows by 0.02 from point to point, and c is 1.5 a, so the volume is a x a
        // x 1.5a = 1.5 a cubed.
        const float a = 4.0F + 0.02F * float(i);
        points.push_back({.Shown = true,
                          .XValue = float(10 * i),
                          .Abc = {a, a, 1.5F * a},
                          .AbcEsd = {0.002F, 0, 0.003F},
                          .Volume = 1.5F * a * a * a,
                          .FileName = QString("mix%1\\series").arg(i)});
    }
    CellData.Assign(points);
    // Series 0 and 2 take the first and third value of Abc. The third is put on the other Y axis
    // below, since values near 6 would flatten those near 4 on a shared one.
    CellGraphSet.Series[0].Plotted = CellGraphSet.Series[2].Plotted = true;
    CellGraphSet.Series[0].FitKind = CellGraphFit::Linear;
    CellGraphSet.Series[2].YSide = 1;
    CellGraphSet.Series[2].ErrorBars = true;
    CellGraphSet.XTitle = "Mol % of the second oxide";
    CellDataFile = "series"; // the set in use
    WriteCellDataFile(CellDataPath(CellDataFile));
    ShowWindow(WindowId::xGraph);
    // Six points and the entry for the current cell, number 0, make seven rows.
    EXPECT_EQ(Find<TableView>("rList").Shown().RowCount(), 7);
    EXPECT_TRUE(IsEnabled("SaveOK"));
    Shoot("xGraph");
    // The steps for the dialog are handed over before the click that opens it, because they have
    // to run while it is up. Its box number 4 stands for Series[4].
    InNextDialog([] {
        Shoot("xGraphs");
        Find<QCheckBox>("Graphs(4)").click();
        Click("QuitOK");
    });
    Click("MiscOK");
    EXPECT_TRUE(CellGraphSet.Series[4].Plotted);
}

TEST(xGraph, TheAxesTakeInTheCurrentCellRefinedWhileTheGraphIsOpen)
{
    std::vector<CellDataRec> points;
    // X starts at 10 and not at 0, so that the axis begins above zero until the current cell
    // arrives.
    for (int i = 1; i <= 5; ++i)
        points.push_back({.Shown = true, .XValue = float(10 * i), .Abc = {4, 4, 4}, .FileName = QString("p%1").arg(i)});
    CellData.Assign(points);
    // Entry 0 is the place of the current pattern's cell; it is emptied so that only the five
    // collected points set the axes at first.
    CellData[0] = {};
    CellGraphSet.Series[0].Plotted = true;
    CellDataFile = "open";
    WriteCellDataFile(CellDataPath(CellDataFile));
    ShowWindow(WindowId::xGraph);
    // The two assertions make sure that the axes do not yet reach the new point; the checks after
    // Notify could otherwise pass without any change.
    ASSERT_GT(CellGraphSet.X.Min, 0);
    ASSERT_LT(CellGraphSet.Y[0].Max, 5);
    // The cell refinement stores the pattern's cell, at X = 0 and well above the others.
    CellData[0] = {.Shown = true, .Abc = {5.5F, 5.5F, 5.5F}, .FileName = "current"};
    Notify(Changed::Cell);
    Settle();
    EXPECT_LE(CellGraphSet.X.Min, 0);
    EXPECT_GE(CellGraphSet.Y[0].Max, 5.5);
    EXPECT_EQ(Find<TableView>("rList").Shown().RowCount(), 6);
    DiscardWindows();
}

TEST(xGraph, ANewSetUnderTheOfferedNameDoesNotOverwriteASetOfThatNameUnasked)
{
    // A set that a task macro collected under the program's name.
    const QString kept = CellDataPath(ProgBaseName);
    // The file is given a first line of its own, by which the test can tell later whether it was
    // overwritten.
    SaveLines(kept, {"iden= Collected", "data= 0"});
    CellDataFile.clear();
    CellData.Clear();
    // An empty collection with a refined current cell is what there is to save here; the assertion
    // below makes sure that the button allows it.
    CellRefined = true; // the current pattern's cell, as a refinement leaves it
    CellData[0] = {.Shown = true, .Abc = {4, 4, 4}, .Volume = 64, .FileName = "current"};
    ShowWindow(WindowId::xGraph);
    ASSERT_TRUE(IsEnabled("SaveOK"));
    User().Texts = {ProgBaseName}; // the name offered; not overwritten, and the name asked again, then cancelled
    User().Answers = {Answer::No};
    Click("SaveOK");
    EXPECT_EQ(User().LastMessage(), "Overwrite Existing File [" + kept + "]");
    EXPECT_EQ(ReadLines(kept).value(0), "iden= Collected");
    // An empty name means that the set is still unnamed: a refused save must not leave the window
    // bound to the file it spared.
    EXPECT_TRUE(CellDataFile.isEmpty());

    User().Texts = {ProgBaseName};
    User().Answers = {Answer::Yes};
    Click("SaveOK");
    EXPECT_EQ(CellDataFile, ProgBaseName);
    // The saved set has one entry, the current cell. contains() compares the whole line, its
    // trailing blank included.
    EXPECT_TRUE(ReadLines(kept).contains("data= 1 "));
    // The flag is shared state and would otherwise tell later tests that a cell had been refined.
    CellRefined = false;
}

} // namespace
} // namespace kelo
