/*
 * Brings the program to a known state for a test. StartWith first clears away windows, files and
 * engine state, then starts up, loads a copy of a demo pattern if asked, and lets Analyse add the
 * rest on top of it. An assertion that fails here ends only the function it stands in, so the
 * caller goes on.
 */
#include "e2e/startwith.h"

#include "engine/core/commands/fitting.h"
#include "engine/core/commands/processing.h"
#include "engine/model/overlays.h"
#include "engine/model/scans.h"
#include "engine/patternio/datafolder.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/support/teststructures.h"
#include "engine/workspace/files/loader.h"
#include "engine/workspace/startup.h"
#include "platform/places.h"
#include "support/engine/freshstart.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

PatternSource CopyOfDemo(const QString& name)
{
    return {WriteScratch(name, BytesOf(ShippedFile("demo/" + name))), PatternFormat::QlvAscii};
}

void Analyse()
{
    ASSERT_TRUE(OverlayFile(CopyOfDemo("05-limestone.qlv")));
    ASSERT_TRUE(OverlayFile(CopyOfDemo("06-iron-ore.qlv")));
    for (const char* mineral : {"Corundum", "Zincite", "Fluorite"}) {
        // The list is emptied for each mineral, so that entry 1 is a hit for this name and not for
        // the last.
        PhaseIdList.Clear();
        FindMineralName(mineral);
        ASSERT_TRUE(LoadOverlayCard(PhaseIdList[1]));
    }
    Command::PeakFind();
    Command::SetupFitPeaks();
    ASSERT_FALSE(LoadSGTables(true));
    ShowNewStructure(Corundum(), {});
}

} // namespace

void StartWith(Work work)
{
    DiscardWindows();
    EmptySandbox();
    FreshStart();
    ASSERT_TRUE(StartUp());
    FindWindow(WindowId::xMain)->showNormal();
    FindWindow(WindowId::xMain)->resize(1280, 760);
    const PatternSource first = CopyOfDemo("04-three-phases.qlv");
    VisitFolderOf(first);
    // Analyses passes here too, since its overlays and peaks build on a first pattern.
    if (work != Work::Nothing) {
        ASSERT_TRUE(LoadPatternFile(first));
    }
    if (work == Work::Analyses)
        Analyse();
    Settle();
}

} // namespace kelo
