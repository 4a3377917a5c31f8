// kelo-demo FOLDER: writes the demonstration patterns, simulated from the starter database.

#include "engine/core/folders.h"
#include "engine/core/registration.h"
#include "engine/model/anodes.h"
#include "engine/model/globals.h"
#include "engine/model/instrument.h"
#include "engine/model/scans.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/services/formats/scanfiles.h"
#include "engine/simulation/simulation.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/safesave.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace kelo {
namespace {

// One mineral of a mixture. The defaults describe a pure phase, so a demo of a single mineral need
// only give its name.
struct Phase {
    QString Mineral;
    float WeightPercent = 100;
    int CrystalSize = 900; // Angstrom
    // Zero accepts the first card of the right name; Silicon asks for 227.
    int SpaceGroup = 0;    // where the database has other forms under the same name
};

// A pattern to write: Name becomes the file name without its extension, Title goes into the scan.
// The weight percentages of Phases share out the crystalline part and add up to 100 in each demo.
struct Demo {
    QString Name;
    QString Title;
    std::vector<Phase> Phases;
    int AmorphousPercent = 0;
};

std::vector<Demo> Demos()
{
    std::vector<Demo> demos{
        {"01-quartz", "Quartz", {{"Quartz"}}},
        {"02-silicon", "Silicon standard", {{"Silicon", 100, 2000, 227}}},
        {"03-nano-zincite", "Zincite, 12 nm crystallites", {{"Zincite", 100, 120}}},
        {"04-three-phases", "Corundum, zincite and fluorite", {{"Corundum", 55}, {"Zincite", 15}, {"Fluorite", 30}}},
        {"05-limestone", "Calcite and dolomite with 2% quartz", {{"Calcite", 73}, {"Dolomite", 25}, {"Quartz", 2}}},
        {"06-iron-ore", "Hematite and magnetite with 3% quartz", {{"Hematite", 62}, {"Magnetite", 35}, {"Quartz", 3}}},
        {"07-glass-ceramic", "Cristobalite in glass", {{"Cristobalite", 100, 500}}, 55},
    };
    // Anatase turns into rutile on heating, and both coarsen.
    for (int step = 0; step < 5; ++step) {
        const int celsius = 600 + 100 * step;
        // Rutile rises through 2, 26, 50, 74 and 98 percent as the temperature goes from 600 to
        // 1000. The conversion to float is needed, since the braces below do not allow an int
        // variable to narrow to a float member.
        const auto rutile = float(2 + 24 * step);
        // Padding to four digits makes the names sort by temperature: titania-0600C comes before
        // titania-1000C.
        demos.push_back({QString("titania-%1C").arg(celsius, 4, 10, QChar('0')),
                         QString("Titania after %1 C").arg(celsius),
                         {{"Anatase", 100 - rutile, 200 + 100 * step}, {"Rutile", rutile, 400 + 150 * step}}});
    }
    return demos;
}

// Adds one phase to the global RefOverlay, which Simulate has emptied beforehand. It throws when
// no card fits or the card cannot be loaded, which ends the whole run.
void Overlay(const Phase& phase)
{
    // The search works through the global PhaseIdList, so the hits of the phase before are removed
    // first.
    PhaseIdList.Clear();
    FindMineralName(phase.Mineral);
    const auto card = std::ranges::find_if(PhaseIdList, [&phase](const CardEntry& entry) {
        return entry.Name == phase.Mineral && (phase.SpaceGroup == 0 || entry.Summary.SGNumber == phase.SpaceGroup);
    });
    // The test for end() has to stand first, as the card is dereferenced in the second half.
    if (card == PhaseIdList.end() || !LoadOverlayCard(*card))
        throw Error(ErrorNumber::InvalidArgument, "The starter database lacks " + phase.Mineral);
    // The overlay takes a fraction: 55 percent is stored as 0.55. Both settings go to the last
    // entry, so they must follow the load of this card.
    RefOverlay.Last().WtPct = phase.WeightPercent / 100;
    RefOverlay.Last().CrystalSize = phase.CrystalSize;
}

/// Air scatter that falls off with the angle, over a level floor; then the noise of counting.
void AddBackgroundAndNoise(Pattern& scan, Random& random)
{
    for (int i = 0; i < scan.NumPoints(); ++i) {
        // At the start angle the background is 70 + 260 = 330 counts; 9 degrees further the
        // falling part has shrunk by a factor of e, to about 96, which leaves 166.
        const double mean = scan.Counts[i] + 70 + 260 * std::exp((scan.StartAngle - scan.AngleAt(i)) / 9);
        // Counting noise has a spread of the square root of the mean, about 18 for 330 counts. It
        // therefore has to be worked out from the sum with the background, not from the peaks
        // alone.
        scan.Counts[i] = ToInt(mean + std::sqrt(mean) * random.Gaussian());
    }
    scan.UpdateExtent();
}

// Sets up the simulation through globals, so each one that differs between demos is set anew on
// every call. The generator is passed by reference and runs on from demo to demo.
Pattern Simulate(const Demo& demo, Random& random)
{
    RefOverlay.Clear();
    std::ranges::for_each(demo.Phases, Overlay);
    Ka2Present = true;
    // The simulation's own noise is off because AddBackgroundAndNoise adds it later, over the
    // background.
    SimSettings = {.NoiseLevel = 0,
                   .AddAmorphous = true,
                   .AmorphousPercent = demo.AmorphousPercent,
                   .AmorphousPeak = 23,
                   .AmorphousWidth = 11,
                   .RangeStart = 10,
                   .RangeEnd = 90,
                   .MaxCounts = 20000,
                   .Title = demo.Title + " (simulated)"};
    Pattern scan = SimulateNewScan();
    AddBackgroundAndNoise(scan, random);
    return scan;
}

void WriteDemos(const QString& folder)
{
    RunRegistrations();
    UserNameSetup();
    InitGlobals();
    LoadDefaults();
    LoadPDFIndex();
    ConstantFWHM = 0.08F;
    MakeFolder(folder);
    // One generator with a fixed seed serves all demos in turn, so adding or moving a demo also
    // changes the noise of those after it.
    Random random(1);
    for (const Demo& demo : Demos()) {
        // Braces evaluate from left to right, so Lambda() is read after the simulation has run.
        const StoredScan stored{Simulate(demo, random), Lambda()};
        SaveBytes(folder + '/' + demo.Name + ".qlv", EncodeScanFile(PatternFormat::QlvAscii, {&stored, 1}));
    }
}

} // namespace
} // namespace kelo

int main(int argc, char** argv)
{
    // The profile lives in a temporary folder, which keeps the user's own settings out of the
    // patterns. The variable is set before any of the program's setup runs, and the folder is
    // removed when main returns.
    const QTemporaryDir profile;
    qputenv("XDG_DATA_HOME", profile.path().toLocal8Bit());
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString folder = arguments.value(1, ".");
    // A folder whose name begins with a dash has to be given as ./-name. Help that was asked for
    // goes to stdout with status 0; a wrong call, such as --help with a second argument, goes to
    // stderr with status 2.
    if (arguments.size() > 2 || folder.startsWith(u'-')) {
        const bool asked = arguments.size() == 2 && (folder == "--help" || folder == "-h");
        std::fputs("usage: kelo-demo [FOLDER]\nWrites the demonstration patterns into FOLDER, the current folder when "
                   "none is given.\n",
                   asked ? stdout : stderr);
        return asked ? 0 : 2;
    }
    try {
        kelo::WriteDemos(folder);
    } catch (const kelo::Error& error) {
        std::fprintf(stderr, "kelo-demo: %s\n", error.what());
        return 1;
    }
}
