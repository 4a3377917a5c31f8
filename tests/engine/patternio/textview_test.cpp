/*
 * Holds TakeNumber to strtod_l under the C locale, both in the value and in the text it leaves in
 * the view it was given.
 */
#include "engine/patternio/readers/textview.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kelo {
namespace {

TEST(TakeNumber, ReadsEveryFormExactlyAsTheCLibraryDoes)
{
    for (const char* written :
         {"28.442 1", "0.1", "007,2", "5.", ".5", "-3.25", "+4.5x", "1e3", "2.5E-2;", "12e", "1.2.3", "999999999999999",
          "9007199254740993.1", "0.30000000000000004", "123456789012345678901234"}) {
        char* expectedRest = nullptr;
        const double expected = strtod_l(written, &expectedRest, newlocale(LC_ALL_MASK, "C", nullptr));
        std::string_view text = written;
        EXPECT_EQ(TakeNumber(text), expected) << written;
        EXPECT_EQ(text, expectedRest) << written;
    }
    // No digits means no value, not zero; "inf" is listed because strtod would accept it.
    for (std::string_view none : {"", " ,", "+", ".", "x1", "inf"})
        EXPECT_EQ(TakeNumber(none), std::nullopt) << none;
}

} // namespace
} // namespace kelo
