#include "engine/core/clipboard.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/later.h"
#include "engine/core/quantities/linecells.h"
#include "engine/core/viewfile.h"
#include "engine/core/windows.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/teststructures.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/pages.h"
#include "structurewindowtest.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST_F(StructureWindow, AnotherPageStopsTheMarkOfAListedReflection)
{
    std::vector<float> marks;
    const ScopedHandler mark(Command::IdenPeak, [&marks](float angle) { marks.push_back(angle); });
    const ScopedHandler line(Command::IdenLine, [&marks](float angle) { marks.push_back(angle); });
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(2);
    Settle();
    ClickRow("pList", 2);
    ASSERT_FALSE(marks.empty());
    EXPECT_GT(marks.back(), 0) << "the reflection's angle is marked";
    tabs.setCurrentIndex(0);
    Settle();
    EXPECT_EQ(marks.back(), 0) << "and the mark stops with the page";

    // A structure shown anew has no reflection picked.
    tabs.setCurrentIndex(2);
    Settle();
    ClickRow("pList", 2);
    ASSERT_TRUE(IsEnabled("LaueOK"));
    ShowNewStructure(Halite(), {});
    Click("CalcOK");
    Settle();
    EXPECT_FALSE(IsEnabled("LaueOK"));
    EXPECT_FALSE(IsEnabled("DoImax(0)"));
}

// The lists of the pages not shown are filled when their page is shown, with what was calculated last, or when they are
// asked for their rows.
TEST_F(StructureWindow, AListOfAPageNotShownIsFilledWhenItsPageIs)
{
    CurrentStructure = Halite();
    ShowStructureTab(1);
    Click("CalcOK");
    Settle();
    auto& reflections = Find<TableView>("pList");
    auto& lines = Find<TableView>("qList");
    EXPECT_EQ(reflections.model()->rowCount(), 0);
    EXPECT_EQ(lines.model()->rowCount(), 0);
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(2);
    Settle();
    ASSERT_GT(reflections.model()->rowCount(), 0);
    EXPECT_EQ(reflections.model()->rowCount(), StructureReflectionTable().RowCount());
    EXPECT_EQ(lines.Shown().RowCount(), StructureLineTable().RowCount());

    // Another structure calculated while its atoms show: its lines are those of the page when it is shown.
    tabs.setCurrentIndex(1);
    Settle();
    CurrentStructure = RockSalt();
    Click("CalcOK");
    Settle();
    tabs.setCurrentIndex(3);
    Settle();
    EXPECT_EQ(lines.model()->rowCount(), StructureLineTable().RowCount());
    EXPECT_GT(lines.model()->rowCount(), 0);
}

TEST_F(StructureWindow, CopyPutsTheListOfItsPageOnTheClipboard)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    auto& tabs = Find<QTabWidget>("Tabs");
    for (const int tab : {2, 3}) {
        tabs.setCurrentIndex(tab);
        Settle();
        ClipText(QStringLiteral("-"));
        Click("CopyOK");
        const QStringList rows = ClipboardText().split(u'\n').filter(QStringLiteral("\t"));
        const int listed = tab == 2 ? StructurePattern.Reflections.Count() : StructurePattern.Lines.Count();
        EXPECT_EQ(rows.size(), listed + 1) << "the header and a row of each, tab " << tab;
        EXPECT_FALSE(ClipboardText().contains("CELL:")) << "no structure file, tab " << tab;
    }
    tabs.setCurrentIndex(0);
    Settle();
    Click("CopyOK");
    EXPECT_TRUE(ClipboardText().contains("CELL:")) << "the structure page copies the structure";
}

TEST_F(StructureWindow, RescalesTheListedIntensitiesAndListsLaueEquivalents)
{
    CurrentStructure = Halite();
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    auto& list = Find<TableView>("pList");
    ASSERT_GT(list.Shown().RowCount(), 3);
    EXPECT_FALSE(IsEnabled("LaueOK"));
    // The 220 reflection of rock salt.
    int row = 0;
    for (int i = 1; i <= StructurePattern.Reflections.Count(); ++i)
        if (StructurePattern.Reflections[i].Hkl() == Miller{2, 2, 0})
            row = i;
    ASSERT_GT(row, 0);
    ClickRow("pList", row);
    ASSERT_TRUE(IsEnabled("LaueOK"));
    Click("LaueOK");
    const Table& equivalents = Find<TableView>("mList").Shown();
    EXPECT_EQ(equivalents.RowCount(), 12) << "six reflections and their Friedel mates";
    User().Texts = {"80"};
    Click("DoImax(0)");
    const int strongest = StructurePattern.Reflections[0].Multiplicity;
    const float scale = StructurePattern.Reflections[0].Intensity;
    EXPECT_NEAR(StructurePattern.Reflections[row].Intensity * scale, 80, 0.01);
    EXPECT_GT(StructurePattern.Reflections[strongest].Intensity * scale, 100) << "200 is stronger than 220";
    Shoot("xTrace-laue");
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    Shoot("xTrace-calc");
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();

    // A weak reflection is refused and changes nothing.
    int weak = 0;
    for (int i = 1; i <= StructurePattern.Reflections.Count(); ++i)
        if (StructurePattern.Reflections[i].Intensity < 0.01F * StructurePattern.Reflections[strongest].Intensity)
            weak = i;
    if (weak > 0) {
        ClickRow("pList", weak);
        Click("DoImax(0)");
        EXPECT_EQ(StructurePattern.Reflections[0].Intensity, scale);
        EXPECT_EQ(User().LastStatus(), "Intensity of Specified Reflection Too Low!");
    }
}

TEST_F(StructureWindow, TheHeadingsOfTheListsSortBoth)
{
    CurrentStructure = Halite();
    StructSettings.ReflSortKey = 0;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    Settle();
    auto& list = Find<TableView>("pList");
    const int indexColumns = int(HKLCaptions().size());
    const auto hklOfRow = [indexColumns](TableView& view, int row) {
        return view.Shown().Rows.at(std::size_t(row - 1)).Cells.mid(1, indexColumns);
    };
    const ReflectionList& refl = StructurePattern.Reflections;
    ASSERT_GT(refl.Count(), 3);
    EXPECT_EQ(hklOfRow(list, 1), HKLCells(refl[1].Hkl()));

    // I: the strongest first, in both lists; a click on a row picks the reflection it shows.
    Q_EMIT list.horizontalHeader()->sectionClicked(indexColumns + 3);
    Settle();
    EXPECT_EQ(StructSettings.ReflSortKey, 1);
    const int strongest = refl[0].Multiplicity;
    EXPECT_EQ(hklOfRow(list, 1), HKLCells(refl[strongest].Hkl())) << "200 of rock salt";
    EXPECT_EQ(list.Shown().RowCount(), refl.Count());
    ClickRow("pList", 1);
    User().Texts = {"50"};
    Click("DoImax(0)");
    EXPECT_NEAR(refl[strongest].Intensity * refl[0].Intensity, 50, 0.01);

    Find<QTabWidget>("Tabs").setCurrentIndex(3);
    Settle();
    auto& lines = Find<TableView>("qList");
    const MergedLineList& merged = StructurePattern.Lines;
    int strongestLine = 1;
    for (int i = 1; i <= merged.Count(); ++i)
        if (merged[i].Intensity > merged[strongestLine].Intensity)
            strongestLine = i;
    EXPECT_EQ(hklOfRow(lines, 1), HKLCells(merged[strongestLine].Hkl()));
    // 2-theta of the line list: by d again.
    Q_EMIT lines.horizontalHeader()->sectionClicked(indexColumns + 1);
    Settle();
    EXPECT_EQ(StructSettings.ReflSortKey, 0);
    EXPECT_EQ(hklOfRow(lines, 1), HKLCells(merged[1].Hkl()));
    // The line list has no |F| to sort by.
    Q_EMIT lines.horizontalHeader()->sectionClicked(indexColumns + 4);
    EXPECT_EQ(StructSettings.ReflSortKey, 0);
}

TEST_F(StructureWindow, ThePrintOptionsOfTheColumnsChangeTheReflectionListAtOnce)
{
    CurrentStructure = Halite();
    CurrentStructure.Header.PrintPhase = true;
    CurrentStructure.Header.PrintLp = false;
    CurrentStructure.Header.PhaseDecimals = 1;
    ShowWindow(WindowId::xTrace);
    Click("CalcOK");
    auto& list = Find<TableView>("pList");
    const auto captions = [&list] {
        QStringList all;
        for (const TableColumn& column : list.Shown().Columns)
            all << column.Caption.trimmed();
        return all;
    };
    ASSERT_TRUE(captions().contains("A"));
    Find<QTabWidget>("Tabs").setCurrentIndex(5);
    Settle();
    Click("PHCheck");
    EXPECT_FALSE(captions().contains("A")) << "no phase columns";
    Click("ShowLpC");
    EXPECT_TRUE(captions().contains("Lp"));
    Click("PHCheck");
    ASSERT_TRUE(captions().contains("A"));
    const QString a = list.Shown().Rows.at(0).Cells.at(captions().indexOf("A"));
    Type("txtPND", "3");
    EXPECT_EQ(CurrentStructure.Header.PhaseDecimals, 3);
    EXPECT_EQ(list.Shown().Rows.at(0).Cells.at(captions().indexOf("A")).section('.', 1).size(), 3) << qPrintable(a);
    Type("txtPND", "4");
    EXPECT_EQ(CurrentStructure.Header.PhaseDecimals, 3) << "at most 3 decimals";
}

} // namespace
} // namespace kelo
