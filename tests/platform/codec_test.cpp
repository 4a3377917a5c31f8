/*
 * Checks the codec that reads and writes binary records through one layout function. A sample with
 * a known byte string is encoded, decoded, cut short and damaged, and damage must end in an error
 * rather than a wrong record. Further tests cover byte order, number widths and overwriting
 * earlier bytes.
 */
#include "platform/codec.h"
#include "platform/error.h"

#include <gtest/gtest.h>

using namespace kelo;

namespace {

enum class Shape { Round, Square };

struct Sample {
    double Angle = 0;
    std::array<int, 2> Indices{};
    Shape Kind = Shape::Round;
    bool Shown = false;
    bool Checked = false;
    QString Name;
    NumberedList<int> Counts;

    bool operator==(const Sample&) const = default;
};

// Serves both directions, so the order of the calls is the layout itself, and moving one changes
// the stored form. The sample is not const because reading fills it.
void Xfer(Codec& c, Sample& s)
{
    c.Tag("R5").F32(s.Angle).I16(s.Indices, s.Kind, s.Shown).Flag16(s.Checked).Text(s.Name, 4).Pad(1);
    c.Counted<std::int32_t>(s.Counts, [&](int& count) { c.U8(count); });
}

const Sample Filled{1.5, {1, -2}, Shape::Square, true, true, "Å", {7, 200}};
// The two flags differ when true: Shown is stored as ffff, Checked as 0100. The name is one byte,
// c5, filled up with blanks to four, and reading drops the blanks again.
const QByteArray Stored = QByteArray::fromHex("5235 0000c03f 0100feff 0100 ffff 0100 c5202020 00 02000000 07c8");

} // namespace

TEST(Codec, OneLayoutServesBothWays)
{
    EXPECT_EQ(Encode(Filled).toHex(), Stored.toHex());
    EXPECT_EQ(Decode<Sample>(Stored), Filled);
}

TEST(Codec, RefusesDamagedData)
{
    // Every shorter length must fail, from empty to one byte short.
    for (qsizetype length = 0; length < Stored.size(); ++length)
        EXPECT_THROW(Decode<Sample>(Stored.left(length)), Error) << length;
    EXPECT_THROW(Decode<Sample>("G6" + Stored.mid(2)), Error);
    // The counts are 2147483647 and -1, followed by just two bytes, so a count must be checked
    // against the data left.
    for (const char* count : {"ffffff7f", "ffffffff"})
        EXPECT_THROW(Decode<Sample>(Stored.chopped(6) + QByteArray::fromHex(count) + "ab"), Error);
    EXPECT_THROW(Codec(Stored).Seek(Stored.size() + 1), Error);
}

TEST(Codec, RefusesAValueThatItsFieldCannotHold)
{
    Sample sample;
    // The field in memory is an int, but 16 signed bits end at 32767; the value must not wrap.
    sample.Indices[0] = 40000;
    EXPECT_THROW(Encode(sample), Error);
}

TEST(Codec, ReadsBigEndianAndPatchesWhatItWrote)
{
    Codec in(QByteArray::fromHex("0102"));
    in.SetBigEndian(true);
    EXPECT_EQ(in.Read<std::int16_t>(), 0x0102);

    Codec out;
    // Two bytes are reserved, then filled after going back; writing there replaces them and leaves
    // the text behind them alone.
    out.Pad(2).WriteRaw("ab").Seek(0).Write<std::int16_t>(2);
    EXPECT_EQ(out.Bytes().toHex(), "02006162");
}

TEST(Codec, ReadsEachKindOfNumberAsLaidOut)
{
    // One field of each width, the first at an odd offset, in both byte orders: a reader that took the wrong bytes, or
    // widened an unsigned field with its sign, would differ.
    struct Numbers {
        int Small = 0;
        int Wide = 0;
        // Holds 4294967294, which an int could not.
        qint64 Unsigned = 0;
        qint64 Long = 0;
        float Single = 0;
        double Double = 0;
    };
    const QByteArray little =
        QByteArray::fromHex("00 feff fdffffff feffffff f9ffffffffffffff 000020c1 00000000000004c0");
    const QByteArray big = QByteArray::fromHex("00 fffe fffffffd fffffffe fffffffffffffff9 c1200000 c004000000000000");
    for (const bool bigEndian : {false, true}) {
        Codec in(bigEndian ? big : little);
        in.SetBigEndian(bigEndian);
        Numbers n;
        in.Pad(1).U16(n.Small).I32(n.Wide).U32(n.Unsigned).I64(n.Long).F32(n.Single).F64(n.Double);
        EXPECT_EQ(n.Small, 65534) << bigEndian;
        EXPECT_EQ(n.Wide, -3) << bigEndian;
        EXPECT_EQ(n.Unsigned, 4294967294) << bigEndian;
        EXPECT_EQ(n.Long, -7) << bigEndian;
        EXPECT_EQ(n.Single, -10.0F) << bigEndian;
        EXPECT_EQ(n.Double, -2.5) << bigEndian;
        // All 31 bytes must be used up, so each field took its exact width.
        EXPECT_TRUE(in.AtEnd()) << bigEndian;
    }
}
