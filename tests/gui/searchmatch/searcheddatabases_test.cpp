// The databases that a search covers, as the user ticks them in the set-up, and the results' title.

#include "engine/core/folders.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/core/windows.h"
#include "engine/model/globals.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/userfiles/userentries.h"
#include "engine/searchmatch/cardsources.h"
#include "gui/kit/lists/tableview.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/shareddata.h"

#include <QApplication>
#include <QSet>
#include <gtest/gtest.h>

namespace kelo {
namespace {

CardEntry StarterCard(const QString& name)
{
    const auto index = OpenIndex(FindDB(StarterName).value());
    for (int record = 0; record < index->Count(); ++record)
        if (index->Entry(record).Name == name)
            return index->Entry(record);
    return {};
}

/// The ticks of the database list, in its order: USERFILE, then Starter.
QString Ticks()
{
    QString ticks;
    for (const TableRow& row : Find<TableView>("smList").Shown().Rows)
        ticks += row.Checked.value_or(false) ? 'x' : '-';
    return ticks;
}

/// F7, `work` in the set-up; when it ends with OK, the search that follows, whose window's title is returned.
QString InSetup(const std::function<void()>& work)
{
    QString title;
    User().Answers = {Answer::No}; // the background stays
    InNextDialog([&] {
        InNextDialog([&] {
            title = QApplication::activeModalWidget()->windowTitle();
            Shoot("xMatch-searched");
            Press("pList", "Esc");
        });
        work();
    });
    ClickMenuItem("smItem(0)");
    Settle();
    return title;
}

/// What the search engine covers with the settings as they stand.
QSet<QString> Searched()
{
    QSet<QString> names;
    for (const int db : SearchedDatabases(RefDbOptions.SMMainDb))
        names << DBName(db);
    return names;
}

void Restart()
{
    WriteSettings();
    InitGlobals();
    LoadDefaults();
    ReadSettings();
    LoadPDFIndex();
}

TEST(SearchedDatabases, WhatIsTickedIsSearchedNamedInTheTitleAndKeptForTheNextSession)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ASSERT_TRUE(AddCardToUserFile(0, StarterCard("Quartz")));
    const QString starter = DBName(FindDB(StarterName).value());

    // On a first start the database that searches use is the one ticked.
    QString title = InSetup([] {
        EXPECT_EQ(Ticks(), "-x");
        TickRow("smList", 1);
        EXPECT_EQ(Ticks(), "xx");
        Shoot("xSrch-ticked");
        Click("SrchOK");
    });
    EXPECT_EQ(Searched(), (QSet<QString>{"USERFILE", starter}));
    // The title names the databases that the hits came from; the user's quartz is not in this pattern.
    EXPECT_TRUE(title.contains("Subfiles to Search: " + starter)) << qPrintable(title);

    // Ticked with the user file highlighted, the user file and the starter database alike are searched.
    title = InSetup([] {
        EXPECT_EQ(Ticks(), "xx") << "what was ticked is ticked again";
        ClickRow("smList", 1);
        Click("SrchOK");
    });
    EXPECT_EQ(Searched(), (QSet<QString>{"USERFILE", starter}));

    // The starter database alone, with the user file highlighted but no longer ticked.
    title = InSetup([] {
        TickRow("smList", 1);
        EXPECT_EQ(Ticks(), "-x");
        Click("SrchOK");
    });
    EXPECT_EQ(Searched(), QSet<QString>{starter});
    EXPECT_FALSE(title.contains("USERFILE")) << qPrintable(title);

    // The next session ticks what this one searched; the user file alone now.
    InNextDialog([] {
        TickRow("smList", 1);
        TickRow("smList", 2);
        EXPECT_EQ(Ticks(), "x-");
        Click("SrchOK");
    });
    ShowWindow(WindowId::xSrch);
    EXPECT_EQ(Searched(), QSet<QString>{"USERFILE"});
    Restart();
    EXPECT_EQ(Searched(), QSet<QString>{"USERFILE"});

    // With nothing ticked OK says so, and asks for no search until something is ticked.
    InNextDialog([] {
        EXPECT_EQ(Ticks(), "x-");
        TickRow("smList", 1);
        ClickRow("smList", 2);
        Click("SrchOK");
        EXPECT_EQ(User().LastMessage(), "Tick the Subfiles to Search!");
        EXPECT_EQ(SMState.SMRunRequest, SMRequest::None);
        TickRow("smList", 2);
        Click("SrchOK");
    });
    ShowWindow(WindowId::xSrch);
    EXPECT_EQ(SMState.SMRunRequest, SMRequest::Search);
    EXPECT_EQ(Searched(), QSet<QString>{starter});
}

} // namespace
} // namespace kelo
