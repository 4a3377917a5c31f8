// The calculator against the published patterns of the structures in the shared data: the same CIFs, Cu K-alpha-1
// with anomalous dispersion, a diffractometer without monochromator.

#include "engine/structures/anomalous.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "platform/textfile.h"
#include "support/shareddata.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace kelo {
namespace {

// In angstroms. The same value goes into the calculation and into the conversion of both line
// lists to 2-theta, so a change moves both patterns together and leaves the comparison on one
// axis.
constexpr double CuKAlpha1 = 1.5405929;
// Smallest d in angstroms that is calculated. By Bragg's law it sets the upper angle: 2 *
// asin(1.5405929 / 1.7) is about 130 degrees, which stays below the 140 degrees where Profile
// ends.
constexpr double DMin = 0.85;

struct RefLine {
    double D;
    int Intensity;
};

struct Reference {
    QString Id;
    int Group = 0;
    std::array<double, 6> Cell{};
    std::vector<RefLine> Lines;
};

std::vector<Reference> ReadReferences()
{
    std::vector<Reference> refs;
    const QStringList lines = ReadLines(SharedData("references.tsv"));
    // Row 0 is skipped as the heading.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split('\t');
        // Column 9 is the last one read, so a shorter row cannot be used and is passed over
        // without failing the test.
        if (cells.size() < 10)
            continue;
        Reference r{cells[0], cells[4].toInt()};
        const QStringList cell = cells[6].split(' ', Qt::SkipEmptyParts);
        for (int k = 0; k < 6 && k < cell.size(); ++k)
            r.Cell[std::size_t(k)] = cell[k].toDouble();
        // Each item is d and intensity joined by a colon: "3.34:100" becomes D 3.34 and Intensity
        // 100. Parts after a second colon are ignored, and an item without a colon is dropped.
        for (const QString& item : cells[9].split(' ', Qt::SkipEmptyParts)) {
            const QStringList parts = item.split(':');
            if (parts.size() >= 2)
                r.Lines.push_back({parts[0].toDouble(), parts[1].toInt()});
        }
        refs.push_back(r);
    }
    return refs;
}

/// The published pattern of the CIF: its AMCSD or COD number.
const Reference* SameStructure(const std::vector<Reference>& refs, const QString& path)
{
    // The first group tells which database the number belongs to, the second holds its digits.
    static const QRegularExpression code(R"(_(database_code_amcsd|cod_database_code)\s+(\d+))");
    const auto match = code.match(ReadText(path));
    if (!match.hasMatch())
        return nullptr;
    // The prefix keeps equal numbers of the two databases apart and has to match the spelling of
    // the ids in the table.
    const QString id = (match.captured(1).startsWith("database") ? "amcsd-" : "cod-") + match.captured(2);
    const auto found = std::ranges::find(refs, id, &Reference::Id);
    // The pointer leads into the caller's vector, so it holds only as long as that vector lives
    // and does not grow.
    return found == refs.end() ? nullptr : &*found;
}

constexpr double Step = 0.01; // degrees 2-theta
constexpr double Fwhm = 0.1;  // degrees 2-theta
constexpr double MostProfileR = 0.1;

/// A pattern of Gaussian peaks from 5 to 140 degrees.
std::vector<double> Profile(const std::vector<RefLine>& lines, const std::function<double(double)>& twoTheta)
{
    constexpr double From = 5;
    constexpr double To = 140;
    // Both ends are included: 135 / 0.01 + 1 = 13501 points. The grid does not depend on the
    // lines, so two profiles can be compared index by index.
    std::vector<double> y(std::size_t((To - From) / Step) + 1, 0);
    // A Gaussian's full width at half maximum is 2.3548 sigma, so sigma is about 0.0425 degrees
    // here.
    const double sigma = Fwhm / 2.3548;
    for (const RefLine& line : lines) {
        // This has to be a number: with Bragg's law, D must be at least half the wavelength.
        const double centre = twoTheta(line.D);
        // The peak is added from five sigma below its centre. The maximum keeps a peak near or
        // below 5 degrees from turning a negative offset into a huge unsigned index.
        const auto first = std::size_t(std::max(0.0, (centre - 5 * sigma - From) / Step));
        for (std::size_t i = first; i < y.size(); ++i) {
            const double x = From + double(i) * Step - centre;
            // x grows with i, so nothing after this point belongs to the peak. At five sigma the
            // Gaussian is down to about 4 millionths of its height.
            if (x > 5 * sigma)
                break;
            y[i] += line.Intensity * std::exp(-x * x / (2 * sigma * sigma));
        }
    }
    return y;
}

TEST(References, CalculatedLinesAgreeWithThePublishedPatterns)
{
    SKIP_WITHOUT_SHARED_DATA();
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    const std::vector<Reference> refs = ReadReferences();
    int compared = 0;
    for (const QString& name : QDir(SharedData("structures")).entryList({"*.cif"}, QDir::Files, QDir::Name)) {
        StructRec settings;
        // Has to be set before ReadCif, which receives these settings.
        settings.AnomalousCorr = true;
        Structure s = ReadCif(SharedData("structures/" + name), settings).Value;
        ReadScatFactors(s, float(CuKAlpha1));
        s.Header.TwoThetaFrom = 0;
        s.Header.TwoThetaTo = float(2 * std::asin(CuKAlpha1 / (2 * DMin)) * 180 / std::numbers::pi);
        s.Header.MinIntensity = 0;
        s.Header.ThermalMode = ThermalMode::BisoOnly; // as the published patterns were calculated
        const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
        const Reference* ref = SameStructure(refs, SharedData("structures/" + name));
        // A CIF without a published pattern is no failure; the count at the end makes sure that
        // enough of them were compared.
        if (!ref)
            continue;
        ++compared;
        const CalcResult result = CalcPowderPattern(s, ops, {CuKAlpha1, 0}, {.Purpose = CalcPurpose::Quiet});
        // As patterns: both stick lists broadened alike, and compared point by point. The published lists keep their
        // strongest 80 lines only, so lines weaker than their weakest are left out of ours as well.
        const auto twoTheta = [](double d) { return 2 * std::asin(CuKAlpha1 / (2 * d)) * 180 / std::numbers::pi; };
        int weakest = 1000;
        for (const RefLine& line : ref->Lines)
            weakest = std::min(weakest, line.Intensity);
        const std::vector<double> theirs = Profile(ref->Lines, twoTheta);
        std::vector<RefLine> calculated;
        // Our intensities are divided by ten to reach the published scale. The division is between
        // integers, so 57 becomes 5, and the same truncated value is used for the threshold and
        // for the peak.
        for (const LineRec& line : result.Lines)
            if (line.Intensity / 10 >= weakest)
                calculated.push_back({line.D, line.Intensity / 10});
        const std::vector<double> ours = Profile(calculated, twoTheta);
        double difference = 0;
        double total = 0;
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            difference += std::abs(ours[i] - theirs[i]);
            total += theirs[i];
        }
        // The summed absolute difference relative to the published total: 80 against 1000 gives
        // 0.08 and passes. Without published lines the total is 0, and r is then infinite or NaN,
        // which fails the check below.
        const double r = difference / total;
        std::printf("%s (%s): R = %.3f\n", qPrintable(name), qPrintable(ref->Id), r);
        EXPECT_LE(r, MostProfileR) << qPrintable(name);
    }
    // Without this the test would pass even if no CIF found its reference.
    EXPECT_GE(compared, 10);
}

} // namespace
} // namespace kelo
