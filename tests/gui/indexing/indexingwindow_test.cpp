#include "engine/core/changes.h"
#include "engine/core/commands/cards.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/windows.h"
#include "engine/indexing/calclist.h"
#include "engine/indexing/hitfile.h"
#include "engine/indexing/indexinghits.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/cards.h"
#include "engine/model/indexing.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/wholefit.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/peakactions.h"
#include "engine/structures/spacegroups.h"
#include "engine/workspace/files/loader.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "indexingwindowstest.h"
#include "numlib/cell/metric.h"
#include "numlib/signal/kalpha2.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/shareddata.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>

namespace kelo {
namespace {

TEST(IndexingWindow, FindsTheFaceCentredCellAndShowsItsLines)
{
    LoadSilicon();
    PeakList.Clear();
    for (const float angle : {27.366F, 31.702F, 45.446F, 53.866F, 56.470F, 66.224F, 73.067F, 75.289F, 83.988F})
        PeakList.Add({.TwoTheta = angle, .Height = 1000});
    CurrentScan.StartAngle = 20;
    CurrentScan.EndAngle = 90;
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    EXPECT_EQ(TextOf("Panel1"), "9/9 Peaks to Index (0 Reflections)");
    Type("ErrWin", "0.05");
    EXPECT_FLOAT_EQ(Cell.ErrWindow, 0.1F);
    // Enter in the error window takes it, and starts no run.
    Type("ErrWin", "0.25");
    Press("ErrWin", "Return");
    EXPECT_FLOAT_EQ(CalibSet.ErrorWindow, 0.25F);
    EXPECT_TRUE(Indexing.Hits.Empty());
    Type("ErrWin", "0.3");
    Type("CutOff", "85");
    Click("IndexOK");
    Settle();
    ASSERT_GE(Shown("pList").RowCount(), 1);
    EXPECT_EQ(Shown("pList").Row(1).Cells[5], "C");
    EXPECT_EQ(Shown("pList").Row(1).Cells[7], "5.640");
    EXPECT_TRUE(IsEnabled("CopyOK"));

    // Copied under the window's read-outs; the line list also under its hit's values.
    Click("CopyOK");
    const QString title = TextOf("Panel1") + ", " + TextOf("Panel2");
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(title + "\r\n")) << title.toStdString();
    // Rolled up, it shows neither list, and copies the hits of the page in front, not the lines of the other.
    Click("FlipWH");
    Settle();
    QApplication::clipboard()->clear();
    Click("CopyOK");
    const QString rolledUp = QApplication::clipboard()->text();
    EXPECT_TRUE(rolledUp.startsWith(title + "\r\n")) << rolledUp.toStdString();
    EXPECT_TRUE(rolledUp.contains("5.640")) << rolledUp.toStdString();
    EXPECT_FALSE(rolledUp.contains("> fm=")) << rolledUp.toStdString();
    Click("FlipWH");
    Settle();
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    Click("CopyOK");
    const QStringList copied = QApplication::clipboard()->text().split("\r\n");
    ASSERT_GE(copied.size(), 4);
    EXPECT_EQ(copied[0], title);
    EXPECT_TRUE(copied[2].startsWith("1> fm=")) << copied[2].toStdString();
    EXPECT_TRUE(copied[2].contains(", a=5.640, ")) << copied[2].toStdString();
    EXPECT_GE(Shown("qList").RowCount(), 9);
    EXPECT_EQ(PeakList[1].H, 1); // 111 grafted onto the first peak

    // Checking a peak chooses its row, and the box of fixed indices shows the peak's own; an unmarked row shows none.
    auto& lines = Find<TableView>("qList");
    ASSERT_TRUE(lines.model()->setData(lines.model()->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    Settle();
    EXPECT_EQ(lines.SelectedRow(), 2);
    const PeakRec& second = PeakList[Refl[2].PeakIndex];
    EXPECT_EQ(TextOf("txtHKL"), QString(" %1 %2 %3").arg(second.H).arg(second.K).arg(second.L));
    float shown = 0;
    const ScopedHandler idenPeak(Command::IdenPeak, [&](float angle) { shown = angle; });
    ClickRow("qList", 1);
    Settle();
    EXPECT_EQ(TextOf("txtHKL"), "");
    EXPECT_FALSE(IsEnabled("txtHKL"));
    EXPECT_FLOAT_EQ(shown, PeakList[Refl[1].PeakIndex].TwoTheta); // in the zoom pane

    // The stored hits show in the list of hit files at once, chosen.
    User().Texts = {"ceria", "second"};
    Click("FileOK");
    Settle();
    EXPECT_EQ(TextOf("fList"), "0: ceria");
    ASSERT_FALSE(User().TextRequests.empty());
    EXPECT_EQ(User().TextRequests.back().MaxLength, 32) << "a label of up to 32 characters";
    EXPECT_EQ(User().TextRequests.back().HelpTopic, 133);
    Click("FileOK");
    Settle();
    EXPECT_EQ(TextOf("fList"), "0: ceria");
    Pick("fList", "1: second");
    Click("KillOK");
    Settle();
    EXPECT_EQ(TextOf("fList"), "0: ceria");
    Press("fList", "Del"); // as the button does
    EXPECT_EQ(TextOf("fList"), "");
    EXPECT_FALSE(IsEnabled("KillOK"));

    // A peak edited away: the hit's lines are assigned to the peaks that remain.
    const int peaks = PeakList.Count();
    EraseListedPeak(2);
    Settle();
    ASSERT_EQ(PeakList.Count(), peaks - 1);
    EXPECT_TRUE(LinesMeetTheirPeaks());
    EXPECT_GE(Shown("qList").RowCount(), 8);

    Click("EraseOK");
    Settle();
    EXPECT_EQ(Indexing.Hits.Count() + 1, int(Shown("pList").RowCount()) + 1);
    DiscardWindows();
}

TEST(IndexingWindow, SaysSoWhenThePeaksComeInKAlphaDoublets)
{
    LoadSilicon();
    const std::vector<float> lines{28.443F, 47.303F, 56.123F, 69.131F, 76.377F, 88.032F};
    for (const bool twins : {true, false}) {
        PeakList.Clear();
        for (const float angle : lines) {
            PeakList.Add({.TwoTheta = angle, .Height = 1000, .Area = 1000});
            if (twins)
                PeakList.Add({.TwoTheta = float(CompanionAngle(angle, CurrentAnode().KAlpha1, CurrentAnode().KAlpha2)),
                              .Height = 500,
                              .Area = 500});
            // Faint bumps of the background between the lines, which a run leaves out, do not hide the twins.
            for (int bump = 1; bump <= 3; ++bump)
                PeakList.Add({.TwoTheta = angle + 1.5F * float(bump), .Height = 15, .Area = 10});
        }
        Cell = {};
        ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
        Settle();
        // Without doublets the note leaves no empty line above the peak count.
        const auto& note = Find<QLabel>("Ka2Note");
        EXPECT_TRUE(note.text().contains("Strip K-alpha2 (F4)"));
        EXPECT_EQ(note.isVisible(), twins);
        // Once the counts have lost K-alpha2, such peaks were found before: they want a new search.
        Ka2Present = false;
        Notify(Changed::Scans);
        Settle();
        EXPECT_TRUE(note.text().contains("Search the Peaks Again (F2)")) << note.text().toStdString();
        EXPECT_EQ(note.isVisible(), twins);
        Ka2Present = true;
        DiscardWindows();
    }
}

/// Opens the window on its line list and marks the peak of its third row for fixed indices.
void MarkThirdRow()
{
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Settle();
    auto& lines = Find<TableView>("qList");
    ASSERT_TRUE(lines.model()->setData(lines.model()->index(2, 0), Qt::Checked, Qt::CheckStateRole));
    Settle();
}

TEST(IndexingWindow, AMarkOfFixedIndicesStaysWithItsPeakWhenAnEarlierPeakGoes)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    ASSERT_NO_FATAL_FAILURE(MarkThirdRow());
    const float marked = PeakList[3].TwoTheta;
    ASSERT_TRUE(Indexing.FixedMarks[3]);

    EraseListedPeak(1);
    Settle();
    ASSERT_FLOAT_EQ(PeakList[2].TwoTheta, marked);
    EXPECT_TRUE(Indexing.FixedMarks[2]);
    EXPECT_EQ(std::ranges::count(Indexing.FixedMarks, true), 1);
    EXPECT_EQ(Shown("qList").Row(2).Checked, true);
    EXPECT_EQ(Shown("qList").Row(3).Checked, false);
    DiscardWindows();
}

// The unit of d-spacings, chosen while the windows are open, is the unit of their listings at once.
TEST(IndexingAndCellWindows, TheirListingsFollowTheDSpacingUnit)
{
    LoadSilicon();
    SiliconPeaks(0);
    const auto rowText = [](const QString& list) { return Shown(list).Row(1).Cells.join(u'|'); };
    const auto nanometres = [](bool on) {
        Prefs.DSpacingUnit = on ? LengthUnit::Nanometre : LengthUnit::Angstrom;
        Notify(Changed::Wavelength);
        Settle();
    };
    for (const WindowId id : {WindowId::xCell, WindowId::xSHKL}) {
        ASSERT_TRUE(ShowWindow(id));
        Settle();
        QString list = "pList";
        if (id == WindowId::xCell) {
            Click("DoCalc");
        } else {
            list = "qList";
            Find<QTabWidget>("Tabs").setCurrentIndex(1);
        }
        Settle();
        const QString angstroms = rowText(list);
        nanometres(true);
        EXPECT_NE(rowText(list), angstroms) << int(id);
        nanometres(false);
        EXPECT_EQ(rowText(list), angstroms) << int(id);
        DiscardWindows();
    }
}

TEST(IndexingWindow, WholePatternFittingRefinesTheHitAndHandsItBack)
{
    SKIP_WITHOUT_SHARED_DATA();
    LanthanumHexaboride();
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    CellRec hit = Cell;
    hit.Fom = 50;
    CalcVolume(hit);
    Indexing.Hits.Add(hit);
    hit.ZeroOffset = 0.02F;
    Indexing.Hits.Add(hit);
    Find<TableView>("pList").FillpList();
    ClickRow("pList", 2);
    Settle();
    ASSERT_EQ(Indexing.SelHit, 2);
    Click("DoWPF");
    Settle();
    ASSERT_TRUE(FormOpen(WindowId::xWhole));
    // The lines' intensities are the peaks' net heights on the scale of the phase's lines, 1000 for the strongest.
    ASSERT_EQ(CurrentWPFModel.Phases.size(), 1U);
    const WPFPhase& phase = CurrentWPFModel.Phases[0];
    ASSERT_EQ(phase.Rec.AtomCount, -10);
    for (int j = 1; j <= 10; ++j)
        EXPECT_EQ(CurrentWPFModel.RefLines[phase.Rec.FirstAtom + j].RefI, phase.Model.IScale) << j;
    Click("DoWPF(8)");
    Settle();
    // The hit that went takes the refined cell; the other stays.
    EXPECT_NEAR(Indexing.Hits[2].Lengths[0], 4.1569, 0.004);
    EXPECT_GT(Indexing.Hits[2].Esd[0], 0);
    EXPECT_EQ(Indexing.Hits[2].Fom, 50);
    EXPECT_FLOAT_EQ(Indexing.Hits[1].Lengths[0], 4.15F);
    // The hit handed over stays the working cell, with its zero offset, when the window closes.
    CloseWindow(WindowId::xSHKL);
    Settle();
    ASSERT_FALSE(FormOpen(WindowId::xSHKL));
    EXPECT_FLOAT_EQ(Cell.Lengths[0], hit.Lengths[0]);
    EXPECT_FLOAT_EQ(Cell.ZeroOffset, 0.02F);
    DiscardWindows();
}

TEST(IndexingWindow, ThePdfButtonRetrievesTheCardsOfCellsLikeTheSelectedHit)
{
    LoadPDFIndex();
    LoadSilicon();
    SiliconPeaks(0);
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    CellRec hit{.Lengths = {5.431F, 5.431F, 5.431F}};
    CalcVolume(hit);
    Indexing.Hits.Add(hit);
    Find<TableView>("pList").FillpList();
    ClickRow("pList", 1);
    // Only while cards can be read: not while the index builder runs, which says when it starts and ends.
    for (const bool busy : {true, false}) {
        IndexingBusy = busy;
        Notify(Changed::Activity);
        Settle();
        EXPECT_EQ(IsEnabled("FindOK"), !busy);
    }
    PhaseIdList.Clear();
    InNextDialog([] {
        EXPECT_EQ(TextOf("CellC1(0)"), "4.89");
        Click("CellOK");
    });
    Click("FindOK");
    Settle();
    // The filter's OK runs the retrieval: silicon is among the cubic cards within 10 % of the hit's edge.
    EXPECT_TRUE(
        std::ranges::any_of(PhaseIdList, [](const CardEntry& card) { return card.Name.startsWith("Silicon"); }));

    // The right button sets the range, from 1 to 50 per cent in two characters, and asks again after one beyond.
    User().Texts = {"70", "20"};
    User().TextRequests.clear();
    RightClick("FindOK");
    Settle();
    EXPECT_EQ(SimilarCellPercent, 20);
    ASSERT_EQ(User().TextRequests.size(), 2U);
    EXPECT_EQ(User().TextRequests[0].MaxLength, 2);
    EXPECT_EQ(User().TextRequests[1].Text, "10");
    SimilarCellPercent = 10;
    DiscardWindows();
}

TEST(IndexingAndCellWindows, RollUpAndDownAndGiveTheirListsTheRoomThatTheUserMakes)
{
    for (const WindowId id : {WindowId::xSHKL, WindowId::xCell}) {
        LoadSilicon();
        SiliconPeaks(0);
        ASSERT_TRUE(ShowWindow(id));
        Settle();
        QWidget* window = FindWindow(id);
        ASSERT_TRUE(window);
        const int height = window->height();
        Click("FlipWH");
        Settle();
        EXPECT_FALSE(Find<QTabWidget>("Tabs").isVisible());
        EXPECT_LT(window->height(), height);
        EXPECT_TRUE(IsEnabled("QuitOK"));
        Click("FlipWH");
        Settle();
        EXPECT_TRUE(Find<QTabWidget>("Tabs").isVisible());
        EXPECT_EQ(window->height(), height);

        if (id == WindowId::xCell) // its listing is on the second page
            Find<QTabWidget>("Tabs").setCurrentIndex(1);
        Settle();
        const auto& list = Find<TableView>("pList");
        const QSize before = list.size();
        window->resize(window->size() + QSize(200, 200));
        Settle();
        EXPECT_GT(list.width(), before.width());
        EXPECT_GT(list.height(), before.height());
        DiscardWindows();
    }
}

TEST(IndexingWindow, AMarkOfFixedIndicesGoesWithItsPeakIntoTheOnesOfAHitFile)
{
    // Hits stored on the peaks without the first; the third peak is marked when they are loaded.
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    const NumberedList<PeakRec> peaks = PeakList;
    PeakList.Clear();
    for (int p = 2; p <= peaks.Count(); ++p)
        PeakList.Add(peaks[p]);
    Indexing = {};
    SaveIndexHitFile(0, MakeIndexHitFile("fewer", Indexing, Cell, 80));
    PeakList = peaks;
    ASSERT_NO_FATAL_FAILURE(MarkThirdRow());
    ASSERT_TRUE(Indexing.FixedMarks[3]);

    Pick("fList", "0: fewer");
    Settle();
    ASSERT_EQ(PeakList.Count(), peaks.Count() - 1);
    EXPECT_TRUE(Indexing.FixedMarks[2]);
    EXPECT_EQ(std::ranges::count(Indexing.FixedMarks, true), 1);
    Click("KillOK");
    DiscardWindows();
}

TEST(IndexingWindow, AHitFileBringsBackTheAngleLimitOfItsRun)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    const QString proposed = TextOf("CutOff");
    Type("CutOff", "85");
    ASSERT_NE(proposed, "85");
    Click("IndexOK");
    Settle();
    ASSERT_FALSE(Indexing.Hits.Empty());
    User().Texts = {"wide"};
    Click("FileOK");
    Settle();
    DiscardWindows();

    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    EXPECT_EQ(TextOf("CutOff"), proposed);
    Pick("fList", "0: wide");
    EXPECT_FALSE(Indexing.Hits.Empty());
    EXPECT_EQ(TextOf("CutOff"), "85");
    Click("KillOK");
    DiscardWindows();
}

TEST(IndexingWindow, ARunTakesTheAngleLimitInTheWholeDegreesThatTheBoxShows)
{
    LoadSilicon();
    CurrentScan.StartAngle = 10;
    CurrentScan.EndAngle = 100;
    Cell = {};
    Cell.SystemOn = {true, false, false, false, false, false};
    // The ninth peak proposes 60.6 degrees, shown as 61, and the tenth lies between the two.
    const auto run = [](const std::vector<float>& angles, const QString& typed) {
        PeakList.Clear();
        for (const float angle : angles)
            PeakList.Add({.TwoTheta = angle, .Height = 1000});
        EXPECT_TRUE(ShowWindow(WindowId::xSHKL));
        Settle();
        if (!typed.isEmpty())
            Type("CutOff", typed);
        const QString shown = TextOf("CutOff");
        Click("IndexOK");
        Settle();
        const QString counted = TextOf("Panel1").section(' ', 0, 0); // lines of the run / untagged peaks
        DiscardWindows();
        return std::pair{shown, counted};
    };
    const std::vector<float> peaks{20, 25, 30, 35, 40, 45, 50, 55, 59.6F, 60.8F, 70};
    EXPECT_EQ(run(peaks, {}), (std::pair<QString, QString>{"61", "10/11"}));
    // A limit typed with a fraction is taken as it is shown: 60.6 is 61, above the tenth peak, and 60.4 is 60.
    EXPECT_EQ(run(peaks, "60.6"), (std::pair<QString, QString>{"61", "10/11"}));
    EXPECT_EQ(run(peaks, "60.4"), (std::pair<QString, QString>{"60", "9/11"}));
    // Halves go to the even degree: 59.5 + 1 is shown as 60.
    EXPECT_EQ(run({20, 25, 30, 35, 40, 45, 50, 55, 59.5F, 60.2F}, {}).first, "60");

    // A hit file of a run at 70.1 degrees: its limit is shown as 70, and the next run takes 70.
    PeakList.Clear();
    for (const float angle : {20.0F, 25.0F, 30.0F, 35.0F, 40.0F, 45.0F, 50.0F, 55.0F, 60.0F, 65.0F, 70.05F})
        PeakList.Add({.TwoTheta = angle, .Height = 1000});
    Indexing = {};
    SaveIndexHitFile(0, MakeIndexHitFile("fraction", Indexing, Cell, 70.1F));
    EXPECT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    Pick("fList", "0: fraction");
    EXPECT_EQ(TextOf("CutOff"), "70");
    Click("IndexOK");
    Settle();
    EXPECT_EQ(TextOf("Panel1").section(' ', 0, 0), "10/11");
    Click("KillOK");
    DiscardWindows();
}

TEST(IndexingWindow, TheCellRefinementKeepsItsSwitchesFromOneHitToTheNext)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    for (const float a : {5.43F, 5.44F})
        Indexing.Hits.Add(CellRec{.Lengths = {a, a, a}});
    ShowIndexHit(Indexing, 1);
    Notify(Changed::Cell);
    Settle();
    ASSERT_TRUE(IsEnabled("CellOK"));
    bool first = true;
    InNextDialog([&first] {
        first = Cell.RefineZero;
        Click("ZeroOff");
        Click("QuitOK");
    });
    Click("CellOK");
    Settle();
    EXPECT_FALSE(first);
    ClickRow("pList", 2);
    ASSERT_EQ(Indexing.SelHit, 2);
    bool second = false;
    InNextDialog([&second] {
        second = Cell.RefineZero;
        Click("QuitOK");
    });
    Click("CellOK");
    Settle();
    EXPECT_TRUE(second);
    EXPECT_TRUE(Indexing.Hits[2].RefineZero);
    DiscardWindows();
}

// The refinement of a hit has its lines to itself: a peak deleted there with its line leaves the others as they were,
// and the hit's reflections meet the peaks that remain when it closes.
TEST(IndexingWindow, APeakDeletedInTheRefinementOfAHitGoesFromItsLinesToo)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    Indexing.Hits.Add(CellRec{.Lengths = {5.43F, 5.43F, 5.43F}});
    ShowIndexHit(Indexing, 1);
    Notify(Changed::Cell);
    Settle();
    int before = 0;
    int after = 0;
    InNextDialog([&] {
        before = Refl.Count();
        const auto used = std::ranges::find(Refl, ReflState::Used, &ReflRec::State);
        ASSERT_NE(used, Refl.end());
        Find<QTabWidget>("Tabs").setCurrentIndex(1);
        Settle();
        ClickRow("pList", int(used - Refl.begin()) + 1);
        Press("pList", "Delete");
        Settle();
        after = Refl.Count();
        Click("QuitOK");
    });
    Click("CellOK");
    Settle();
    EXPECT_GT(before, 0);
    EXPECT_EQ(after, before - 1);
    EXPECT_EQ(PeakList.Count(), 10);
    EXPECT_TRUE(LinesMeetTheirPeaks());
    EXPECT_TRUE(std::ranges::none_of(Refl, [](const ReflRec& line) { return line.PeakIndex > PeakList.Count(); }));
    DiscardWindows();
}

TEST(IndexingWindow, AShownHitLendsTheWorkingCellItsZeroOffsetOnlyUntilTheWindowCloses)
{
    LoadSilicon();
    SiliconPeaks(0);
    for (const bool refined : {false, true}) {
        Cell = {};
        ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
        Settle();
        Indexing.Hits.Add(CellRec{.Lengths = {5.43F, 5.43F, 5.43F}, .ZeroOffset = -0.2124F, .Displacement = 0.01F});
        Indexing.Hits.Add(CellRec{.Lengths = {5.44F, 5.44F, 5.44F}});
        ShowIndexHit(Indexing, 1);
        Notify(Changed::Cell);
        Settle();
        EXPECT_FLOAT_EQ(Cell.ZeroOffset, -0.2124F) << refined; // its lines drawn where it matched them
        ClickRow("pList", 2);
        EXPECT_FLOAT_EQ(Cell.ZeroOffset, 0) << refined;
        ClickRow("pList", 1);
        if (refined) {
            InNextDialog([] { Click("QuitOK"); });
            Click("CellOK");
            Settle();
        }
        CloseWindow(WindowId::xSHKL);
        Settle();
        ASSERT_FALSE(FormOpen(WindowId::xSHKL));
        // A hit handed to the cell refinement is the working cell, with its zero offset; a hit only looked at is not.
        EXPECT_FLOAT_EQ(Cell.ZeroOffset, refined ? -0.2124F : 0) << refined;
        EXPECT_FLOAT_EQ(Cell.Displacement, refined ? 0.01F : 0) << refined;
    }
    DiscardWindows();
}

TEST(IndexingAndCellWindows, TheMarksOfTheirCellGoWithThePatternThatTheyWereMadeFor)
{
    for (const WindowId window : {WindowId::xSHKL, WindowId::xCell}) {
        const int id = int(window);
        LoadSilicon();
        SiliconPeaks(0);
        PlotState.ShowLayers.Peaks = true;
        if (window == WindowId::xSHKL) {
            Cell = {};
            ASSERT_TRUE(ShowWindow(window));
            Settle();
            Indexing.Hits.Add(CellRec{.Lengths = {5.43F, 5.43F, 5.43F}});
            ShowIndexHit(Indexing, 1);
            Notify(Changed::Cell);
        } else {
            ASSERT_TRUE(ShowWindow(window));
            Settle();
            Click("DoCalc");
        }
        Settle();
        ASSERT_FALSE(Refl.Empty()) << id;
        ASSERT_EQ(CalibSet.ReflKind, ReflContent::CellLines) << id;

        // A new pattern closes the window; the cell's reflections are drawn on it neither then nor after its peaks.
        ASSERT_TRUE(LoadPatternFile({WritePatternF("g.dif")}));
        Settle();
        EXPECT_FALSE(FormOpen(window)) << id;
        EXPECT_TRUE(Refl.Empty()) << id << ": " << Refl.Count();
        PeakFind();
        Settle();
        ASSERT_FALSE(PeakList.Empty()) << id;
        EXPECT_TRUE(Refl.Empty()) << id << ": " << Refl.Count();
        DiscardWindows();
    }
}

TEST(IndexingWindow, AHitIsRefinedWithItsOwnReflectionsWhereAnOverlayIsShown)
{
    LoadSilicon();
    SiliconPeaks(0);
    RefOverlay.Clear();
    // A card of another cell with indexed lines, chosen as the line source.
    OverlayRec card{.IsCard = true, .Name = "Other", .HasHKL = true};
    card.Lines = {LineRec{.D = 3.5F, .Intensity = 100, .H = 1, .K = 0, .L = 0}};
    ASSERT_TRUE(AddOverlay(card));
    OverlayIndex = 1;
    CalibSet.LineSource = CellLineSource::OverlayLines;
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    Indexing.Hits.Add(CellRec{.Lengths = {5.431F, 5.431F, 5.431F}});
    ShowIndexHit(Indexing, 1);
    Notify(Changed::Cell);
    Settle();
    int overlays = -1;
    InNextDialog([&overlays] {
        overlays = OverlayCount();
        Click("QuitOK");
    });
    Click("CellOK");
    Settle();
    EXPECT_EQ(overlays, 0);
    // Afterwards the overlays are back as they were.
    EXPECT_EQ(OverlayCount(), 1);
    EXPECT_EQ(OverlayIndex, 1);
    DiscardWindows();
    RefOverlay.Clear();
    OverlayIndex = 0;
}

/// A user who, once the run's gauge has moved, looks at the window and closes it.
class ClosesDuringTheRun : public ScriptedFeedback {
public:
    bool CopyEnabled = true;
    bool SystemsEnabled = true;
    bool Closed = false;

    void Progressed(double fraction) override
    {
        ScriptedFeedback::Progressed(fraction);
        if (Closed || fraction <= 0)
            return;
        Closed = true;
        CopyEnabled = IsEnabled("CopyOK");
        SystemsEnabled = IsEnabled("CellType(0)");
        Click("QuitOK");
    }
};

TEST(IndexingWindow, ClosingDuringARunStopsItAndKeepsTheWindowOpen)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    Cell.SystemOn = {true, true, true, true, true, true};
    Cell.Depth = IndexingDepth::Exhaustive;
    Cell.MaxCell = 30;
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    Indexing.Hits.Add(CellRec{.Lengths = {5.43F, 5.43F, 5.43F}}); // an earlier hit, which makes Copy usable
    Settle();
    ClosesDuringTheRun user;
    {
        const FeedbackScope installed{user};
        Click("IndexOK");
    }
    Settle();
    ASSERT_TRUE(user.Closed);
    EXPECT_FALSE(user.CopyEnabled);
    EXPECT_FALSE(user.SystemsEnabled);
    EXPECT_TRUE(FormOpen(WindowId::xSHKL));
    EXPECT_TRUE(user.Statuses.contains("Indexing Run Cancelled!")) << user.Statuses.join(" | ").toStdString();
    EXPECT_EQ(Indexing.Run, IndexRunState::Idle);
    EXPECT_TRUE(IsEnabled("CellType(0)"));
    // The earlier hit, found with other options, became the working cell; the options shown are still those set.
    EXPECT_FLOAT_EQ(Cell.Lengths[0], 5.43F);
    EXPECT_EQ(Cell.Depth, IndexingDepth::Exhaustive);
    EXPECT_EQ(Cell.MaxCell, 30);
    EXPECT_EQ(TextOf("MaxCell"), "30");
    DiscardWindows();
}

/// The window's count of lines as the run's progress is first shown.
class ReadsTheCountDuringTheRun : public ScriptedFeedback {
public:
    QString Count;

    void Progressed(double fraction) override
    {
        ScriptedFeedback::Progressed(fraction);
        if (Count.isEmpty())
            Count = TextOf("Panel1");
    }
};

TEST(IndexingWindow, ARunCountsItsLinesWhileItLasts)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell = {};
    Cell.SystemOn = {true, false, false, false, false, false};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    // The proposal counts nine of the eleven peaks; a limit past them all makes eleven lines.
    ASSERT_TRUE(TextOf("Panel1").startsWith("9/11 ")) << TextOf("Panel1").toStdString();
    Type("CutOff", QString::number(std::ceil(PeakList.Last().TwoTheta + 1)));
    ReadsTheCountDuringTheRun user;
    {
        const FeedbackScope installed{user};
        Click("IndexOK");
    }
    Settle();
    EXPECT_TRUE(user.Count.startsWith("11/11 ")) << user.Count.toStdString();
    EXPECT_TRUE(TextOf("Panel1").startsWith("11/11 ")) << TextOf("Panel1").toStdString();
    DiscardWindows();
}

TEST(IndexingWindow, TheHitListIsInTheOrderThatItsStatusNames)
{
    LoadSilicon();
    SiliconPeaks(0);
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    // Ordered by fm alone these would come the other way round.
    for (const auto& [fm, fn] : {std::pair{10, 2}, std::pair{20, 10}, std::pair{30, 20}}) {
        CellRec hit{.Lengths = {5.0F + float(fm) / 10, 6.0F, 7.0F}, .Fom = fm, .FN = fn};
        CalcVolume(hit);
        Indexing.Hits.Add(hit);
    }
    auto& header = *Find<TableView>("pList").horizontalHeader();
    Q_EMIT header.sectionClicked(2);
    Settle();
    EXPECT_EQ(TextOf("Panel2"), "3 Hits Sorted on Smith-Snyder Figure-Of-Merit ");
    EXPECT_EQ(Shown("pList").Row(1).Cells[2], "20");
    Q_EMIT header.sectionClicked(1);
    Settle();
    // The status names the figure that the rows follow, from the fm and fn columns shown.
    const QString status = TextOf("Panel2");
    EXPECT_EQ(status, "3 Hits Sorted on Figure-Of-Merit (fm - 4 fn) ");
    const auto figure = [&](int row) {
        const TableRow& shown = Shown("pList").Row(row);
        const int fm = shown.Cells[1].toInt();
        return status.contains("(fm - 4 fn)") ? fm - 4 * shown.Cells[2].toInt() : fm;
    };
    EXPECT_LT(figure(1), figure(2));
    EXPECT_LT(figure(2), figure(3));
    DiscardWindows();
}

TEST(IndexingWindow, TheHitsAndTheReflectionsOfTheSelectedOneFollowTheWavelength)
{
    LoadSilicon();
    SiliconPeaks(0);
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    CellRec hit{.Lengths = {5.43088F, 5.43088F, 5.43088F}, .MergeLines = true};
    CalcVolume(hit);
    Indexing.Hits.Add(hit);
    Indexing.Hits.Add(hit);
    Indexing.Lambda = Lambda(); // as a run here gives
    Find<TableView>("pList").FillpList();
    ClickRow("pList", 2);
    Settle();
    // Another wavelength gives the peaks other d-spacings: each hit is the cell that indexes them there, and the first
    // reflection of the hit still selected stands where it stood, on its peak, with that cell's spacing.
    const auto expectHitLines = [copper = HalfLambda()] {
        ASSERT_EQ(Indexing.SelHit, 2);
        ASSERT_FALSE(Refl.Empty());
        for (const CellRec& hit : Indexing.Hits)
            EXPECT_NEAR(hit.Lengths[0], 5.43088 * HalfLambda() / copper, 0.0005);
        const ReflRec& first = Refl[1];
        const float root = std::sqrt(float(first.H * first.H + first.K * first.K + first.L * first.L));
        const float d = Indexing.Hits[2].Lengths[0] / root;
        EXPECT_NEAR(first.TwoThetaCalc, SinToTwoTheta(HalfLambda() / d), 0.001);
        EXPECT_NEAR(first.TwoThetaCalc, SinToTwoTheta(copper * root / 5.43088F), 0.001);
        EXPECT_NEAR(TwoThetaToD(ReflTwoTheta(first)), d, 0.001);
    };
    const int copper = PlotState.AnodeIndex;
    const int cobalt = int(AnodeSymbols().indexOf("Co"));
    ASSERT_GE(cobalt, 0);
    SetAnode(cobalt);
    Settle();
    expectHitLines();
    // The lines of a structure shown since stay in the zoom pane.
    Refl.Clear();
    Refl.Add({.TwoThetaCalc = 50, .Strength = 8, .H = 1});
    CalibSet.ReflKind = ReflContent::Structure;
    SetAnode(copper);
    Settle();
    EXPECT_EQ(CalibSet.ReflKind, ReflContent::Structure);
    ASSERT_EQ(Refl.Count(), 1);
    EXPECT_EQ(Refl[1].TwoThetaCalc, 50);
    // So do those of the reflection calculator's cell, which follow the wavelength as the hit's do; and the hit's
    // shown again stay in their turn, whichever of the two follows first.
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xCalc));
    Settle();
    Type("cABC(0)", "4.0");
    Click("DoCalc");
    Settle();
    const auto calculatorShown = [] {
        return Refl.Count() == int(CalcList.Lines.size()) &&
               std::ranges::equal(CalcList.Lines, Refl, {}, &LineRec::Hkl, &ReflRec::Hkl);
    };
    ASSERT_TRUE(calculatorShown());
    SetAnode(cobalt);
    Settle();
    EXPECT_TRUE(calculatorShown());
    EXPECT_NEAR(Refl[1].TwoThetaCalc, SinToTwoTheta(HalfLambda() / CalcList.Lines.front().D), 0.001);
    ShowIndexHit(Indexing, 2);
    SetAnode(copper);
    Settle();
    EXPECT_FALSE(calculatorShown());
    expectHitLines();
    Refl.Clear();
    DiscardWindows();
}

TEST(IndexingWindow, AGroupChosenForOneSystemGoesWhenTheSystemsChangeOtherwise)
{
    LoadSilicon();
    SiliconPeaks(0);
    Cell.SystemOn = {false, true, false, false, false, false};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    const auto chooseP6 = [] {
        Pick("gList", "P6 (168)");
        ASSERT_NE(IndexSGOption, 0);
    };
    // The built-in options search three systems, with every group of each.
    chooseP6();
    Click("ResetOK");
    Settle();
    EXPECT_EQ(IndexSGOption, 0);
    // A hit file stored with three systems brings them back with every group.
    Cell.SystemOn = {false, true, false, false, false, false};
    Notify(Changed::Settings);
    Settle();
    chooseP6();
    IndexHitFile file = MakeIndexHitFile("three", Indexing, Cell, 60);
    file.SystemOn = {true, true, true, false, false, false};
    file.Hits.Add(CellRec{.Lengths = {5.43F, 5.43F, 5.43F}});
    SaveIndexHitFile(0, file);
    DiscardWindows();
    Cell.SystemOn = {false, true, false, false, false, false};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    chooseP6();
    Pick("fList", "0: three");
    Settle();
    ASSERT_EQ(Indexing.Hits.Count(), 1);
    EXPECT_EQ(IndexSGOption, 0);
    DiscardWindows();
}

TEST(IndexingWindow, TheResetBringsBackTheBuiltInOptions)
{
    LoadSilicon();
    SiliconPeaks(0);
    // A settings file without a working cell searches the same three systems.
    EXPECT_EQ(CellRec{}.SystemOn, (std::array<bool, 6>{true, true, true, false, false, false}));
    Cell = {};
    Cell.SystemOn = {true, true, true, true, true, true};
    Cell.Depth = IndexingDepth::Exhaustive;
    Cell.MaxCell = 40;
    Cell.FomCutoff = 30;
    Cell.ErrWindow = 0.45F;
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    ASSERT_TRUE(Find<QAbstractButton>("CellType(5)").isChecked());
    Click("ResetOK");
    Settle();
    EXPECT_EQ(Cell.SystemOn, (std::array<bool, 6>{true, true, true, false, false, false}));
    for (int system = 0; system < 6; ++system)
        EXPECT_EQ(Find<QAbstractButton>(QString("CellType(%1)").arg(system)).isChecked(), system < 3) << system;
    EXPECT_EQ(Cell.Depth, IndexingDepth::Rapid);
    EXPECT_TRUE(Find<QAbstractButton>("HKLSwap(0)").isChecked());
    EXPECT_EQ(Cell.MaxCell, 25);
    EXPECT_EQ(TextOf("MaxCell"), "25");
    EXPECT_EQ(Cell.FomCutoff, 60);
    EXPECT_EQ(TextOf("txtFom"), "60");
    EXPECT_FLOAT_EQ(Cell.ErrWindow, 0.3F);
    EXPECT_FLOAT_EQ(CalibSet.ErrorWindow, 0.3F);
    EXPECT_EQ(TextOf("ErrWin"), "0.3");
    DiscardWindows();
}

TEST(IndexingWindow, EachHitShownListsItsSimilarGroupsFromTheFirst)
{
    LoadSilicon();
    SiliconPeaks(0);
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    const auto hit = [](const QString& group, float a, float c, float gamma) {
        CellRec cell{.Lengths = {a, a, c}, .Angles = {90, 90, gamma}};
        for (int g = 1; g <= SpaceGroupCount(); ++g)
            if (SpaceGroupName(false, g) == group)
                SetSpaceGroup(cell, g);
        CalcVolume(cell);
        return cell;
    };
    // Four groups that the lines cannot tell from P622, two from P432.
    Indexing.Hits.Add(hit("P622 (177)", 3.2F, 5.2F, 120));
    Indexing.Hits.Add(hit("P432 (207)", 5.43F, 5.43F, 90));
    ShowIndexHit(Indexing, 1);
    Notify(Changed::Cell);
    Settle();
    ASSERT_EQ(TextOf("sList"), "P6mm (183)");
    Pick("sList", "P6/mmm (191)");
    EXPECT_EQ(TextOf("sList"), "P6/mmm (191)");
    ClickRow("pList", 2);
    EXPECT_EQ(TextOf("sList"), "P-43m (215)");
    ClickRow("pList", 1);
    EXPECT_EQ(TextOf("sList"), "P6mm (183)");
    DiscardWindows();
}

} // namespace
} // namespace kelo
