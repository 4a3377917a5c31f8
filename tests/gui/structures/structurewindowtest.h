#pragma once

// The start of every test of the structure window: the tables loaded, no pattern calculated, nothing locked, and no
// window left open after it.

#include "engine/core/windows.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "support/gui/driver.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace kelo {

class StructureWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
        ClearStructurePattern();
        StructureLocked = false;
    }
    void TearDown() override { DiscardWindows(); }
};

/// Opens the structure window at a tab.
inline void ShowStructureTab(int tab)
{
    ShowWindow(WindowId::xTrace);
    Find<QTabWidget>("Tabs").setCurrentIndex(tab);
    Settle();
}

} // namespace kelo
