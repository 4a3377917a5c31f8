// The lines calculated from the structures of the measured data agree with the published reference patterns that
// were calculated from the same entries.

#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/structurepattern.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/shareddata.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kelo {
namespace {

constexpr double DTolerance = 0.0005;     // angstrom
constexpr double IntensityTolerance = 20; // of 1000 for the strongest
constexpr double LeastCompared = 50;      // lines of 5 % or more
constexpr double ShortestD = 0.85;        // angstrom: where the reference lists end
// The reference lists make one line of reflections whose d lies within about 1.1e-4 d of the first line's, where the
// calculation merges within 0.001 degree 2-theta only (about 1e-5 d at 60 degrees).
constexpr double ReferenceMerge = 1.1e-4; // of d

struct RefLine {
    double D = 0;
    double Intensity = 0;
};

std::map<QString, std::vector<RefLine>> ReferencePatterns()
{
    std::map<QString, std::vector<RefLine>> patterns;
    for (const QString& row : ReadLines(SharedData("references.tsv"))) {
        const QStringList fields = row.split(u'\t');
        if (fields.size() < 10 || fields[0] == "id")
            continue;
        std::vector<RefLine>& lines = patterns[fields[0]];
        for (const QString& line : fields[9].split(u' ', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(u':');
            if (parts.size() >= 2)
                lines.push_back({parts[0].toDouble(), parts[1].toDouble()});
        }
    }
    return patterns;
}

/// "amcsd-0001683" or "cod-9004484", from the database code of a CIF.
QString ReferenceId(const QString& path)
{
    static const QRegularExpression code(
        R"(^_(?:database_code_amcsd|amcsd_database_code|cod_database_code)\s+(?:AMCSD#)?(\d+))",
        QRegularExpression::MultilineOption);
    const QString text = ReadText(path);
    const QRegularExpressionMatch match = code.match(text);
    if (!match.hasMatch())
        return {};
    return (match.captured(0).startsWith("_cod") ? "cod-" : "amcsd-") + match.captured(1);
}

TEST(ReferenceLines, StructuresGiveThePublishedLines)
{
    SKIP_WITHOUT_SHARED_DATA();
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    PlotState.AnodeIndex = 0;
    const auto references = ReferencePatterns();
    int compared = 0;
    int agreeing = 0;
    for (const QString& name : QDir(SharedData("structures")).entryList({"*.cif"})) {
        const QString path = SharedData("structures/" + name);
        const auto found = references.find(ReferenceId(path));
        if (found == references.end())
            continue;
        CurrentStructure = {};
        CurrentStructure.Header.AnomalousCorr = true;
        CurrentStructure.Header.TwoThetaFrom = 1;
        CurrentStructure.Header.TwoThetaTo = float(2 * std::asin(Lambda() / (2 * ShortestD)) * 180 / M_PI) + 0.01F;
        CurrentStructure.Header.MinIntensity = 0.01F;
        // The reference lists take each atom's isotropic B (from U equivalent) even where the file gives anisotropic
        // values: zincite, whose U33 is a third of U11, has its 00l lines 5 to 30 % stronger with the anisotropic ones.
        CurrentStructure.Header.ThermalMode = ThermalMode::BisoOnly;
        ASSERT_TRUE(OpenStructureFile(path, false));
        // The reference patterns were calculated with neutral atoms.
        for (AtomRec& atom : CurrentStructure.Atoms) {
            atom.Charge = 0;
            AssignScatFactors(atom);
        }
        ASSERT_EQ(CalcStructurePattern(CalcPurpose::Quiet), CalcOutcome::Calculated);
        const double percent = StructurePattern.Lines[0].D;
        std::vector<RefLine> merged;
        double opening = 0;
        for (const LineRec& line : StructurePattern.Lines.Items()) {
            const double intensity = line.Intensity * percent * 10;
            if (opening > 0 && opening - line.D <= ReferenceMerge * opening) {
                merged.back().Intensity += intensity;
                continue;
            }
            opening = line.D;
            merged.push_back({line.D, intensity});
        }
        int bad = 0;
        QStringList faults;
        for (const RefLine& ref : found->second) {
            if (ref.Intensity < LeastCompared)
                continue;
            double nearest = 1;
            double intensity = 0;
            for (const RefLine& line : merged) {
                const double gap = std::abs(line.D - ref.D);
                if (gap < nearest) {
                    nearest = gap;
                    intensity = line.Intensity;
                }
            }
            if (nearest > DTolerance || std::abs(intensity - ref.Intensity) > IntensityTolerance) {
                ++bad;
                faults << QString("%1:%2 got %3 at %4")
                              .arg(ref.D)
                              .arg(ref.Intensity)
                              .arg(intensity, 0, 'f', 0)
                              .arg(nearest, 0, 'f', 4);
            }
        }
        ++compared;
        if (bad == 0)
            ++agreeing;
        else
            std::cout << name.toStdString() << ": " << faults.join(", ").toStdString() << "\n";
    }
    std::cout << agreeing << " of " << compared << " structures give the lines of their reference patterns\n";
    EXPECT_GE(compared, 15);
    EXPECT_EQ(agreeing, compared);
}

} // namespace
} // namespace kelo
