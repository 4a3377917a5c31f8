#include "engine/structuredb/structurelists.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// The number of each line stands under the heading; one of more digits than the heading is wide is read whole.
TEST(StructureLists, TakeTheNumberThatStandsUnderTheHeading)
{
    const QStringList lines{"A listing", "Phase ID     GCSD#  Formula"};
    const std::optional<StructureListHead> head = FindStructureListHead(lines);
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(head->Line, 1);
    EXPECT_EQ(head->Column, 13);
    const struct {
        const char* Line;
        int Number;
    } cases[] = {
        {"first            1  Na Cl", 1},
        {"second       12345  Na Cl", 12345},
        {"rutile      158257  Ti O2", 158257}, // right-aligned under the heading
        {"rutile       158257 Ti O2", 158257}, // left-aligned under it
        {"short", 0},
        {"no number       --  ?", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StructureListNumber(c.Line, *head), c.Number) << c.Line;
}

} // namespace
} // namespace kelo
