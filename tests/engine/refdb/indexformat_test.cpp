/*
 * Checks that a card's lines survive encoding and decoding. StoredLines writes a card with
 * EncodeCard, takes out its Rid record and reads the lines back with GetLineRecs. Both tests go
 * through it: one compares what comes back, the other cuts bytes off the end and expects an Error.
 */
#include "engine/refdb/index/indexformat.h"
#include "platform/error.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// The lines of a card's .rid record, as a reader of the database finds them.
std::vector<LineRec> StoredLines(const std::vector<LineRec>& lines, qsizetype cut = 0)
{
    const QByteArray record = EncodeCard({.Id = {1, 1}, .Lines = lines}, 1).Records[Rid];
    Codec in(record.first(record.size() - cut));
    const int count = in.Pad(2).Read<std::int16_t>();
    std::vector<LineRec> read = GetLineRecs(in, count);
    // Reading has to use up exactly the bytes written, so a line decoded at the wrong length fails
    // here even if its values look right.
    EXPECT_TRUE(in.AtEnd());
    return read;
}

LineRec Line(float d, int intensity, int h, int k, int l)
{
    return {.D = d, .Intensity = intensity, .H = h, .K = k, .L = l};
}

TEST(IndexFormat, LinesComeBackWithTheirIndicesOrNoneWhateverTheMixAndWhereverTheRecordEnds)
{
    // A line whose index no byte holds is stored without indices, and so are lines without them.
    const LineRec plain = Line(3.5f, 100, 1, 0, 4);
    // The range -54 to 200 makes 255 values, which fit in a byte. The 201 of the wide line lies
    // outside it and costs that line all three indices, but not its spacing or intensity.
    const LineRec negative = Line(2.25f, -7, -54, 200, -1);
    const LineRec none = Line(1.75f, 12, 0, 0, 0);
    const LineRec wide = Line(1.5f, 32767, 201, 1, 1);
    const LineRec wideAsRead = Line(1.5f, 32767, 0, 0, 0);

    const std::vector<std::pair<std::vector<LineRec>, std::vector<LineRec>>> cases{
        {{}, {}},
        {{plain}, {plain}},
        {{none}, {none}},
        {{wide}, {wideAsRead}},
        {{plain, none, negative, wide, none, none, plain}, {plain, none, negative, wideAsRead, none, none, plain}},
        {{none, none, none, plain}, {none, none, none, plain}},
        {{plain, plain, plain, none}, {plain, plain, plain, none}},
    };
    for (const auto& [stored, expected] : cases) {
        EXPECT_EQ(StoredLines(stored), expected) << stored.size();
        std::vector<LineRec> many;
        // Forty copies of the seven-line mix make 280 lines, more than one byte can count.
        for (int copy = 0; copy < 40; ++copy)
            many.insert(many.end(), stored.begin(), stored.end());
        std::vector<LineRec> manyExpected;
        for (int copy = 0; copy < 40; ++copy)
            manyExpected.insert(manyExpected.end(), expected.begin(), expected.end());
        EXPECT_EQ(StoredLines(many), manyExpected) << many.size();
    }
}

TEST(IndexFormat, ARecordThatEndsInsideALineIsDamaged)
{
    const std::vector<LineRec> lines{Line(3.5f, 100, 1, 0, 4), Line(1.75f, 12, 0, 0, 0), Line(2.25f, 7, 1, 1, 1)};
    // A shorter list of lines would not do as an answer: the cut has to throw.
    for (const qsizetype cut : {1, 2, 3, 5, 9, 12})
        EXPECT_THROW(StoredLines(lines, cut), Error) << cut;
}

} // namespace
} // namespace kelo
