// The measured data that tests read are checked whole before a test reads them, so that a file gone from the
// folder makes the tests skip, naming it, where they would crash on an empty pattern.

#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string_view>

using namespace kelo;

namespace {

/// Points the tests' data at a small folder of the same make while it lives.
class SmallData {
public:
    // The old value is saved in the initializer, before the body points the variable at the
    // scratch folder, so the destructor can put it back.
    SmallData() : m_before(qgetenv("KELO_SHARED_DATA"))
    {
        WriteScratch("data/references.tsv", "id\tname\n");
        // Paths in a table are relative to the folder that holds it, so iucr/a.xy stands for
        // data/patterns/iucr/a.xy.
        WriteScratch("data/patterns/cases.tsv", "file\tset\niucr/a.xy\tsingle\nrruff/b.xy\tsingle\n");
        WriteScratch("data/patterns/iucr/a.xy", "10 1\n");
        WriteScratch("data/patterns/rruff/b.xy", "10 1\n");
        WriteScratch("data/formats/SOURCES.tsv", "file\tformat_code\nc.raw\t30031\n");
        WriteScratch("data/formats/c.raw", "raw");
        // The first row has no pattern, only a peaks file. An empty cell must not be reported as
        // missing, while both files of the second row must be looked for.
        WriteScratch("data/indexing/truth.tsv", "pattern\tpeaks\twavelength\n\td.peaks\t1.54\ne.xy\te.peaks\t1.54\n");
        for (const char* name : {"d.peaks", "e.xy", "e.peaks"})
            WriteScratch(QString("data/indexing/") + name, "1\n");
        qputenv("KELO_SHARED_DATA", Scratch("data").toUtf8());
    }
    ~SmallData() { qputenv("KELO_SHARED_DATA", m_before); }
    SmallData(const SmallData&) = delete;
    SmallData& operator=(const SmallData&) = delete;

private:
    QByteArray m_before;
};

} // namespace

TEST(SharedData, WholeFolderLacksNothing)
{
    const SmallData data;
    EXPECT_EQ(MissingSharedData(), QString());
    EXPECT_TRUE(HasSharedData());
}

TEST(SharedData, NamesTheFirstListedFileThatIsGone)
{
    // Each round builds the folder anew, which brings back the file removed in the round before,
    // so exactly one is missing. A table that is gone is named itself, not the files that it would
    // list.
    for (const QString gone : {"references.tsv", "patterns/cases.tsv", "patterns/rruff/b.xy", "formats/c.raw",
                               "indexing/d.peaks", "indexing/e.xy"}) {
        const SmallData data;
        ASSERT_TRUE(QFile::remove(SharedData(gone))) << gone.toStdString();
        EXPECT_EQ(MissingSharedData(), gone);
        EXPECT_FALSE(HasSharedData()) << gone.toStdString();
    }
}

TEST(SharedData, AbsentFolderIsNamed)
{
    const SmallData data;
    // The message then gives the fixed name ../shared/data, not the scratch path that the variable
    // holds.
    ASSERT_TRUE(QDir(Scratch("data")).removeRecursively());
    EXPECT_EQ(MissingSharedData(), "../shared/data");
    EXPECT_EQ(SharedDataSkipReason(), "needs the measured data in ../shared/data");
}

TEST(SharedData, TestOfMissingDataSkipsSayingWhat)
{
    const SmallData data;
    QFile::remove(SharedData("patterns/iucr/a.xy"));
    // The lambda gives the macro a function of its own to leave, so that the test goes on and can
    // look at the result. If the macro did not return, FAIL would add a second result and the
    // count below would be 2.
    const auto skipping = [] {
        SKIP_WITHOUT_SHARED_DATA();
        FAIL() << "went on without its data";
    };
    testing::TestPartResultArray results;
    {
        // The reporter catches results only while it lives. Its block ends before the checks
        // below, so that their own failures reach the real test.
        const testing::ScopedFakeTestPartResultReporter reporter(&results);
        skipping();
    }
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results.GetTestPartResult(0).skipped());
    EXPECT_TRUE(std::string_view(results.GetTestPartResult(0).message())
                    .ends_with("needs the measured data in ../shared/data, which lack patterns/iucr/a.xy"))
        << results.GetTestPartResult(0).message();
}
