#include "engine/structures/files/icsdtextreader.h"
#include "engine/structures/spacegroups.h"
#include "platform/error.h"
#include "support/engine/icsdwebtext.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(IcsdText, WebTextEntriesAreChosenOrReadInTurn)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    const QString text = WebEntry("Halite", "Na Cl") + '\n' + WebEntry("Nothing", "", false) + '\n' +
                         WebEntry("Sylvite", "K Cl") + '\n' + WebEntry("Villiaumite", "Na F");
    IcsdTextState state;
    user.Choices = {1};
    const std::optional<StructureRead> chosen = ReadIcsdTextLines(text, "x.txt", {}, IcsdTextMode::Choose, state);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(user.ChoiceRequests.back().Entries,
              (QStringList{"Halite (Na Cl)", "Sylvite (K Cl)", "Villiaumite (Na F)"}));
    EXPECT_EQ(chosen->Value.Name, "Sylvite");
    const Structure& s = chosen->Value;
    EXPECT_EQ(s.Reference, "A study continued");
    EXPECT_FLOAT_EQ(s.Cell.Esd[0], 0.01F);
    EXPECT_EQ(SpaceGroupTable[s.Cell.SpaceGroup].GroupNumber, 225);
    ASSERT_EQ(s.AtomCount(), 2);
    EXPECT_EQ(s.Atoms[2].Charge, -1);
    EXPECT_FLOAT_EQ(s.Atoms[2].Xyz[0], 0.5F);
    EXPECT_FLOAT_EQ(s.Atoms[1].Biso, 1.2F);
    EXPECT_TRUE(s.Notes.contains("R=0.02"));

    std::optional<StructureRead> read = ReadIcsdTextLines(text, "x.txt", {}, IcsdTextMode::First, state);
    EXPECT_EQ(read->Value.Name, "Halite");
    EXPECT_TRUE(state.MoreToRead);
    read = ReadIcsdTextLines({}, "x.txt", {}, IcsdTextMode::Next, state);
    EXPECT_EQ(read->Value.Name, "Sylvite");
    read = ReadIcsdTextLines({}, "x.txt", {}, IcsdTextMode::Next, state);
    EXPECT_EQ(read->Value.Name, "Villiaumite");
    EXPECT_FALSE(state.MoreToRead);
    EXPECT_THROW(ReadIcsdTextLines({}, "x.txt", {}, IcsdTextMode::Next, state), Error);

    user.Choices = {};
    EXPECT_FALSE(ReadIcsdTextLines(text, "x.txt", {}, IcsdTextMode::Choose, state).has_value()) << "cancelled";
}

TEST(IcsdText, ListsAndPlainTextsAreReadByTheirColumns)
{
    const QString entry = "Periclase\nJournal 1\nmore reference\n4.2 4.2 4.2 90 90 90 F m -3 m\n"
                          // Values end under the last letter of their column's name.
                          "label      x      y      z    occ   biso\n"
                          "Mg1        0      0      0      1    0.3\n"
                          "O1       0.5    0.5    0.5      1    0.4\n";
    IcsdTextState state;
    const std::optional<StructureRead> plain = ReadIcsdTextLines(entry, "p.txt", {}, IcsdTextMode::Choose, state);
    ASSERT_TRUE(plain.has_value());
    const Structure& s = plain->Value;
    EXPECT_EQ(s.Name, "Periclase");
    EXPECT_EQ(s.Reference, "Journal 1, more reference");
    ASSERT_EQ(s.AtomCount(), 2);
    EXPECT_FLOAT_EQ(s.Atoms[2].Xyz[2], 0.5F);
    EXPECT_FLOAT_EQ(s.Atoms[2].Biso, 0.4F);
    EXPECT_EQ(s.Atoms[1].Multiplicity, 4);

    const QString list = "-----\n" + QString(entry) + "\n-----\n" + QString(entry).replace("Periclase", "Second");
    const std::optional<StructureRead> second = ReadIcsdTextLines(list, "l.txt", {}, IcsdTextMode::Choose, state);
    ASSERT_FALSE(second.has_value()) << "two entries, and no choice";
    User().Choices = {1};
    EXPECT_EQ(ReadIcsdTextLines(list, "l.txt", {}, IcsdTextMode::Choose, state)->Value.Name, "Second");

    EXPECT_THROW(ReadIcsdTextLines(QString(entry).replace("4.2 4.2 4.2", "1.5 4.2 4.2"), "p.txt", {},
                                   IcsdTextMode::Choose, state),
                 Error);
    EXPECT_THROW(
        ReadIcsdTextLines(QString(entry).replace("90 90 90", "5 90 90"), "p.txt", {}, IcsdTextMode::Choose, state),
        Error);
    EXPECT_THROW(ReadIcsdTextLines("\n\n", "e.txt", {}, IcsdTextMode::Choose, state), Error);
}

} // namespace
} // namespace kelo
