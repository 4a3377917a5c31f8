/*
 * Round-trips the browser's window place and document list through their text lines, then probes
 * each direction alone. BrowserSettingsLines writes one form line followed by the file lines, and
 * ParseBrowserSettings reads such lines back. The first test joins the two and then feeds the
 * parser odd form lines; the second checks the order and limit of the written files.
 */
#include "support/sandbox.h"
#include "xmlbrowser/settingsfile.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(BrowserSettings, ComeBackAndKeepOnlyWhatCanBeUsed)
{
    // Only this file is written to disk, so the parsed list must come back without gone.xml.
    const QString kept = WriteScratch("kept.xml", "<a/>");
    const QStringList lines = BrowserSettingsLines(false, {10, 20, 640, 480}, {kept, Scratch("gone.xml")}, kept);
    // At 15 twips to the pixel, 640 x 480 becomes 9600 x 7200.
    EXPECT_EQ(lines.front(), "form= 0  150  300  9600  7200 "); // twips
    EXPECT_EQ(BrowserSettingsLines(false, {-10, 20, 640, 480}, {}, {}).front(), "form= 0 -150  300  9600  7200 ");
    const BrowserSettings read = ParseBrowserSettings(lines);
    EXPECT_FALSE(read.Maximized);
    EXPECT_EQ(read.Place, QRect(10, 20, 640, 480));
    EXPECT_EQ(read.Files, QStringList{kept});

    struct Case {
        const char* Form;
        bool Maximized;
        bool Placed;
    };
    // State 2 is maximized. A width of 750 twips, 50 pixels, is too small to give a place, while
    // 4500, 300 pixels, is enough, even beside words or an overflowing number.
    for (const auto& [form, maximized, placed] :
         {Case{"form= 2  0  0  12000  9000 ", true, true}, Case{"FORM= 0 1 2 750 9000", false, false},
          Case{"form= 0 1 2", false, false}, Case{"form= x -99999999999 y 4500 4500", false, true},
          Case{"form= 1,15|30 11400  8400.5", false, true}, Case{"form=", false, false}}) {
        const BrowserSettings settings = ParseBrowserSettings({form});
        EXPECT_EQ(settings.Maximized, maximized) << form;
        EXPECT_EQ(settings.Place.has_value(), placed) << form;
    }
    // Commas and bars separate numbers too: 15 and 30 twips give 1 and 2, and 8400.5 gives 560.
    EXPECT_EQ(ParseBrowserSettings({"form= 1,15|30 11400  8400.5"}).Place, QRect(1, 2, 760, 560));
}

TEST(BrowserSettings, WriteTheShownDocumentFirstAndThenTheOthersOfTheFirst31)
{
    QStringList files;
    for (int i = 1; i <= 40; ++i)
        files << QString("/d/%1.xml").arg(i);
    const QStringList lines = BrowserSettingsLines(false, {0, 0, 200, 200}, files, "/d/5.xml");
    ASSERT_EQ(lines.size(), 1 + 31);
    EXPECT_EQ(lines[1], "file= /d/5.xml");
    EXPECT_EQ(lines[2], "file= /d/1.xml");
    EXPECT_EQ(lines[5], "file= /d/4.xml");
    EXPECT_EQ(lines[6], "file= /d/6.xml");
    EXPECT_EQ(lines.back(), "file= /d/31.xml");
    // One shown from beyond the first 31 still comes first, and the first 31 follow it.
    const QStringList late = BrowserSettingsLines(false, {0, 0, 200, 200}, files, "/d/35.xml");
    ASSERT_EQ(late.size(), 1 + 1 + 31);
    EXPECT_EQ(late[1], "file= /d/35.xml");
    EXPECT_EQ(late.back(), "file= /d/31.xml");
    // Without a shown document the list is written as it stands.
    EXPECT_EQ(BrowserSettingsLines(false, {0, 0, 200, 200}, {"/a.xml", "/b.xml"}, {}).mid(1),
              (QStringList{"file= /a.xml", "file= /b.xml"}));
}

} // namespace
} // namespace kelo
