#pragma once

// The start of every test of the structure window: the tables loaded, no pattern calculated, nothing locked, and no
// window left open after it.

#include "engine/structures/atomdata.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "support/gui/driver.h"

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

} // namespace kelo
