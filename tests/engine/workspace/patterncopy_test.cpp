#include "engine/model/scans.h"
#include "engine/workspace/files/patterncopy.h"
#include "support/sandbox.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kelo {
namespace {

QStringList FromPatternFolder(const std::vector<CopySource>& sources)
{
    QStringList names;
    for (const CopySource& source : sources)
        if (source.Origin == FileOrigin::PatternFolder)
            names << source.Name;
    return names;
}

TEST(PatternCopy, ListsTheFilesOfThePatternsNameAsItStandsWithoutTakingItForAMask)
{
    // Each name is listed with its companions, never with the file that it would match as a mask.
    const struct {
        const char* stem;
        const char* lookalike;
    } cases[] = {{"a[1]", "a1"}, {"b*", "bx"}, {"c?d", "cxd"}, {"Run 2", "run 2x"}};
    for (const auto& c : cases) {
        const QString folder = QString("data-%1/").arg(&c - cases);
        const QString stem = c.stem;
        WriteScratch(folder + stem + ".raw", "pattern");
        WriteScratch(folder + stem.toUpper() + ".PID", "peaks");
        WriteScratch(folder + c.lookalike + ".pid", "another's peaks");
        CurrentScan.Folder = Scratch(folder);
        CurrentScan.SavedIn.clear();
        CurrentScan.FileName = stem + ".raw";
        EXPECT_EQ(FromPatternFolder(ListCopySources(Scratch("dest/"))),
                  (QStringList{stem.toUpper() + ".PID", stem + ".raw"}))
            << c.stem;
    }
}

} // namespace
} // namespace kelo
