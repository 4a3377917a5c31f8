/*
 * Drives the page setup dialog for printed thumbnails: each test queues its clicks with
 * InNextDialog before ShowWindow opens the dialog and blocks, then checks the returned answer.
 */
#include "engine/model/openoptions.h"
#include "engine/surface/pdfprinter.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(ThumbnailPage, HasNoFewerRowsThanColumnsAndKeepsTheChoicesAfterCancel)
{
    OpenOptions.PageIDFlags = 0;
    InNextDialog([] {
        Click("PageRows(0)");
        Click("PageCols(3)");
        // An index of 3 is four columns and a row index of 2 is four rows, so the two rows just
        // chosen were raised to match.
        EXPECT_EQ(OpenOptions.PageRowsIndex, 2);
        Shoot("thumbnail-page");
        Click("PageRows(0)");
        Click("PageID(1)");
        Click("PageQuit");
    });
    EXPECT_FALSE(ShowWindow(WindowId::xPage));
    // Going back to two rows brought the four columns down to two, index 1, and PageQuit does not
    // undo it.
    EXPECT_EQ(OpenOptions.PageColsIndex, 1);
    EXPECT_EQ(OpenOptions.PageIDFlags, 0b1011);
}

TEST(ThumbnailPage, IsAcceptedWhenThePrinterIsReady)
{
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("page.pdf")));
    InNextDialog([] { Click("PagePrint"); });
    EXPECT_TRUE(ShowWindow(WindowId::xPage));
    UsePrinter(nullptr);
}

} // namespace
} // namespace kelo
