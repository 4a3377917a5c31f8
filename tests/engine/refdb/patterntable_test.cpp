/*
 * Checks how rows of a tab-separated table become ReferencePattern records. Each test writes a
 * small table to a scratch file and reads it with ReadPatternTable, whose second argument becomes
 * the set number of the cards. Expected numbers mostly come from Qt's own conversion of the same
 * text, so the reader is held to the same result bit for bit.
 */
#include "engine/refdb/index/patterntable.h"
#include "platform/error.h"
#include "support/sandbox.h"

#include <cmath>

namespace kelo {
namespace {

using namespace Qt::StringLiterals;

// The rows below are written by hand in this order of ten columns, so a change of the columns has
// to be made in each of them too.
const QByteArray Header = "id\tname\tformula\tsystem\tgroup_number\tgroup_symbol\tcell\tdensity\trir\tlines\n";

/// The line of that intensity, which each row below gives once.
LineRec LineOf(const ReferencePattern& pattern, int intensity)
{
    // A missing intensity yields a spacing of -1, which fails the caller's comparison instead of
    // dereferencing the end of the list.
    const auto line = std::ranges::find(pattern.Lines, intensity, &LineRec::Intensity);
    return line == pattern.Lines.end() ? LineRec{.D = -1} : *line;
}

TEST(PatternTable, ReadsEveryNumberAsTheToolkitConvertsItsText)
{
    // The first row mixes spellings that must all be read: plus signs, an exponent, two spaces
    // between lines, and a last line without indices, which is expected to read as 0, 0, 0.
    const QString path = WriteScratch(
        "table.tsv", Header +
                         "amcsd-1\tSilver\tAg\tcubic\t225\tF m -3 m\t4.0857 4.0857 4.0857 90 90 90\t10.5\t"
                         "18.34\t2.3588:1000:1,1,1 +2.0428:+451:2,0,0  1.4447e0:250:-2,2,0 1.2319:261\n" +
                         "cod-2\tCorundum\tAl2 O3\ttrigonal\t167\t\t4.7589 4.7589 12.991 90 90 120\t3.987\t1.0\t"
                         "2.0853:1000:1,1,3 2.552:877:1,0,4\n");
    const std::vector<ReferencePattern> patterns = ReadPatternTable(path, 7);
    ASSERT_EQ(patterns.size(), 2U);

    const ReferencePattern& silver = patterns[0];
    EXPECT_EQ(silver.Id.Set, 7);
    EXPECT_EQ(silver.Id.Number, 1);
    EXPECT_EQ(silver.Summary.SGNumber, 225);
    // The comparison is exact, so a value that was rounded differently on its way to float fails
    // even in its last bit.
    EXPECT_EQ(silver.Summary.Edge[2], QStringView(u"4.0857").toFloat());
    EXPECT_EQ(silver.Summary.Angle[0], 90.0F);
    EXPECT_EQ(silver.Summary.Density, 10.5F);
    EXPECT_EQ(silver.Summary.RIR, QStringView(u"18.34").toFloat());
    ASSERT_EQ(silver.Lines.size(), 4U);
    const struct {
        int Intensity;
        const char16_t* D;
        int H, K, L;
    } lines[] = {{1000, u"2.3588", 1, 1, 1}, {451, u"2.0428", 2, 0, 0}, {250, u"1.4447", -2, 2, 0}, {261, u"1.2319"}};
    for (const auto& expected : lines) {
        const LineRec line = LineOf(silver, expected.Intensity);
        EXPECT_EQ(line.D, QStringView(expected.D).toFloat()) << expected.Intensity;
        EXPECT_EQ(line.Hkl(), (Miller{expected.H, expected.K, expected.L})) << expected.Intensity;
    }

    const ReferencePattern& corundum = patterns[1];
    EXPECT_EQ(corundum.Id.Number, 2);
    EXPECT_EQ(corundum.Summary.SGNumber, 167);
    EXPECT_EQ(corundum.Summary.System, CardSystem::Rhombohedral);
    EXPECT_EQ(corundum.Summary.Edge[2], QStringView(u"12.991").toFloat());
    EXPECT_EQ(corundum.Summary.Angle[2], 120.0F);
    EXPECT_EQ(LineOf(corundum, 877).D, QStringView(u"2.552").toFloat());
    EXPECT_EQ(LineOf(corundum, 877).Hkl(), (Miller{1, 0, 4}));
}

TEST(PatternTable, ReadsOddFieldsAsTheToolkitConvertsThem)
{
    // Out of range, spelt out, with a typographic minus or padded by a no-break space: each field reads as the
    // toolkit's conversion reads it, none of them as 0 where that gives a number, nor the reverse.
    const QString edges[] = {u"1e400"_s, u"infinity"_s, u"-nan"_s};
    const QString rir = u"\u22120.5"_s;
    const QString intensity = u"12\u00a0"_s;
    const QString spacing = u"-1e400"_s;
    // The minus and the no-break space take several bytes in UTF-8, so the file has to be decoded
    // before its numbers are converted.
    const QString row = u"cod-3\tOdd\tFe\tcubic\t229\t\t%1 %2 %3 90 90 90\t7.87\t%4\t%5:%6:1,1,0\n"_s.arg(
        edges[0], edges[1], edges[2], rir, spacing, intensity);
    const QString path = WriteScratch("odd.tsv", Header + row.toUtf8());
    const std::vector<ReferencePattern> patterns = ReadPatternTable(path, 1);
    ASSERT_EQ(patterns.size(), 1U);
    const CardSummary& summary = patterns[0].Summary;
    for (int axis = 0; axis < 3; ++axis) {
        const float expected = QStringView(edges[axis]).toFloat();
        // A NaN equals nothing, itself included, so two of them need a test of their own.
        EXPECT_TRUE(summary.Edge[axis] == expected || (std::isnan(summary.Edge[axis]) && std::isnan(expected)))
            << axis << ": " << summary.Edge[axis];
    }
    EXPECT_EQ(summary.RIR, QStringView(rir).toFloat());
    ASSERT_EQ(patterns[0].Lines.size(), 1U);
    EXPECT_EQ(patterns[0].Lines[0].D, QStringView(spacing).toFloat());
    EXPECT_EQ(patterns[0].Lines[0].Intensity, QStringView(intensity).toInt());
}

// The atoms per cell are those of the Pearson symbol, as a structure gives it: a rhombohedral lattice counts its
// primitive cell, whether the row gives it on hexagonal or on rhombohedral axes.
TEST(PatternTable, CountsTheAtomsOfThePearsonSymbol)
{
    // Corundum shows the rule: its hexagonal cell holds 6 formula units of 5 atoms, 30 in all, and
    // a third of that is the 10 expected. Arsenic is given on rhombohedral axes, so its 2 atoms
    // are not divided again.
    const struct {
        const char* Row;
        float Atoms;
    } cases[] = {
        {"amcsd-1\tSilver\tAg\tcubic\t225\tF m -3 m\t4.0857 4.0857 4.0857 90 90 90\t10.5", 4},
        {"amcsd-2\tCorundum\tAl2 O3\ttrigonal\t167\tR -3 c :H\t4.7602 4.7602 12.9933 90 90 120\t3.984", 10},
        {"cod-3\tArsenic\tAs\ttrigonal\t166\tR -3 m :R\t4.21908 4.21908 4.21908 53.8431 53.8431 53.8431\t5.473", 2},
        {"cod-4\tZincite\tZn O\thexagonal\t186\tP 63 m c\t3.2494 3.2494 5.2038 90 90 120\t5.68", 4},
    };
    QByteArray table = Header;
    for (const auto& row : cases)
        table += QByteArray(row.Row) + "\t1.0\t2.5:1000:1,1,1\n";
    const std::vector<ReferencePattern> patterns = ReadPatternTable(WriteScratch("atoms.tsv", table), 1);
    ASSERT_EQ(patterns.size(), std::size(cases));
    // The tolerance is a few units in the last place. Silver's rounded density of 10.5 works out
    // at about 3.998 atoms, which would not pass for 4.
    for (std::size_t i = 0; i < patterns.size(); ++i)
        EXPECT_FLOAT_EQ(patterns[i].Summary.Atoms, cases[i].Atoms) << patterns[i].Name.toStdString();
}

TEST(PatternTable, RefusesARowWithoutItsColumns)
{
    // The row stops after five of the ten columns.
    const QString path = WriteScratch("short.tsv", Header + "amcsd-1\tSilver\tAg\tcubic\t225\n");
    EXPECT_THROW(ReadPatternTable(path, 1), Error);
}

} // namespace
} // namespace kelo
