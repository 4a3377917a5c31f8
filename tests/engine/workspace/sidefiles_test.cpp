/*
 * Sorts one list of four dated names three ways under a French default locale and compares the
 * resulting orders.
 */
#include "engine/workspace/files/sidefiles.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(SideFiles, SortByNameInTheAlphabetOfTheUsersLanguageOrByDate)
{
    const QDateTime day(QDate(2026, 5, 1), QTime(12, 0));
    std::vector<SideFile> files{{"Zircon.xy", day},
                                {QString::fromUtf8("\u00C9kanite.xy"), day.addDays(1)},
                                {"albite.xy", day.addDays(-1)},
                                {QString::fromUtf8("\u00C5kermanite.xy"), day.addDays(2)}};
    const auto names = [&files] {
        QStringList list;
        for (const SideFile& file : files)
            list << file.Name.section('.', 0, 0);
        return list.join(' ');
    };
    // A default-constructed QLocale takes the default of that moment, so it must come before
    // setDefault. The default is put back ahead of the expectations.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    SortFileList(files, SideFileOrder::ByName);
    const QString byName = names();
    SortFileList(files, SideFileOrder::ByNameFalling);
    const QString byNameFalling = names();
    SortFileList(files, SideFileOrder::NewestFirst);
    const QString newestFirst = names();
    QLocale::setDefault(before);

    // By character code Zircon would lead and the accented names would trail; here the accented A
    // sorts as A, and k before l puts it ahead of albite.
    EXPECT_EQ(byName, QString::fromUtf8("\u00C5kermanite albite \u00C9kanite Zircon"));
    EXPECT_EQ(byNameFalling, QString::fromUtf8("Zircon \u00C9kanite albite \u00C5kermanite"));
    EXPECT_EQ(newestFirst, QString::fromUtf8("\u00C5kermanite \u00C9kanite Zircon albite"));
}

} // namespace
} // namespace kelo
