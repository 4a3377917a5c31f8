/*
 * Runs task macros whose steps cannot do their work, and checks that the run gives the reason,
 * puts a question to the user where that counts as failure, and leaves no output file. A test
 * usually calls FreshStart(), installs a synthetic pattern in the shared state (CurrentScan,
 * Prefs, Cell and others), runs step lines through RunMacroInBatch() and then reads
 * User().Messages and User().Asked. The order matters, because the loaders and the settings must
 * be in place before the steps run. Both lists gather over a run, so tests with several runs empty
 * them in between. The large table holds one failing situation per row, while the later tests
 * cover wording, repetition, printers and whole ranges of tasks.
 */
#include "engine/core/commandline.h"
#include "engine/core/folders.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/catalogue.h"
#include "engine/macros/runner.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/macros.h"
#include "engine/model/prefs.h"
#include "engine/model/printlayout.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/model/stress.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/services/files/companions.h"
#include "engine/services/work/loadedscans.h"
#include "engine/surface/pdfprinter.h"
#include "platform/numbertext.h"
#include "platform/safesave.h"
#include "platform/textfile.h"
#include "support/engine/broadenedprofiles.h"
#include "support/engine/flatscan.h"
#include "support/engine/freshstart.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/syntheticscan.h"
#include "support/engine/taskmacros.h"
#include "support/engine/tiltseries.h"
#include "support/sandbox.h"

#include <QFile>
#include <QScopedValueRollback>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace kelo {
namespace {

// One row of the table below: a pattern, the steps run on it and what must come of them. To add a
// situation, add a row; the test that walks the table needs no change.
struct UndoneCase {
    const char* Name;
    // Called by the test after FreshStart(), not when the table is built, so a loader may also
    // change globals such as ConstantFWHM or FitProfile for its own row. A plain function or a
    // lambda will do.
    std::function<void()> Load;
    // Lines as a macro file holds them, a task number in brackets and then its values. Lines that
    // set something for the steps, such as [RANGE] or [FWHMC], go before them. An output step has
    // to follow the task whose result it writes, or the run skips it for that reason instead of
    // the one the row is about.
    QStringList Steps;
    QString Reason; // as the step gives it, and the end of the run repeats it
    // Appended as it stands to the folder names, so it may hold a subfolder, as in
    // "si.dif/peaks.pid", or a literal asterisk, as in "a*.pid".
    QString Output; // a file of the outputs that is not to be written; empty for none
};

// The name given here comes back in the reasons as [flat.dif], and the outputs named by a mask
// take its base: the phase report written to *.RPT would be flat.rpt.
void LoadFlat()
{
    InstallPattern(FlatScan("flat.dif"));
}

// A spike of two points, which the peak search takes for a peak and the fit narrows to nothing.
void LoadSpike()
{
    // The scan is given no lines of its own, so the points raised below are what the peak search
    // has to find.
    Pattern scan = DoubletScan(20, 80, {});
    scan.FileName = "spike.dif";
    // Two neighbouring indices, the point at 33 degrees and the one after it, get 600 counts more.
    // A single step of the scan is then the whole width of the peak, far too narrow for a real
    // profile.
    for (const int point : {scan.PointAt(33), scan.PointAt(33) + 1})
        scan.Counts[point] += 600;
    InstallPattern(scan);
}

// The range from 20 to 90 degrees is something other rows and tests rely on: ranges such as 100 to
// 120 are chosen to lie outside it, and the trim test at the end expects both limits unchanged.
void LoadSilicon()
{
    // Pairs of position and height. The lowest line, 800 at 69.13, still lies within the scan, so
    // analyses have four lines to work with.
    Pattern scan = GaussianScan({{28.44, 10000}, {47.30, 5500}, {56.12, 3000}, {69.13, 800}}, 20, 90);
    scan.FileName = "si.dif";
    InstallPattern(scan);
}

// Each kind of step on a pattern where it cannot do its work: analyses with too little to work on, steps of presets
// that are missing, an output of an analysis that found nothing, a step on what is not there.
const UndoneCase Cases[] = {
    {"lattice, cell and cell data", LoadFlat,
     QStringList{"[10082] Current Settings", "[10083] lattice.lcc", "[10090] 1, 0, 0, 0, 0, 0, 0.3, 2, 0, 0, 0, 0, 1",
                 "[10092] lattice"},
     "Insufficient Number of Peaks to Refine!", "lattice.ucd"},
    {"lattice alone", LoadFlat, QStringList{"[10082] Current Settings", "[10083] lattice.lcc"},
     "No Peak of [flat.dif] Has Miller Indices", "lattice.lcc"},
    {"indexing", LoadFlat, QStringList{"[10080] 0, 0, 1, 0, 0, 0, 0, 0, 25, 60, 0.3, 0", "[10081] flat.hkl"},
     "Insufficient Number of Peaks to Index!", "flat.hkl"},
    {"stress without tilts",
     [] {
         // Both scans are tilted by 0, so sin²psi is 0 for each of them. A stress line needs at
         // least two different values of sin²psi to have a slope.
         LoadTiltSeries({0, 0});
     },
     QStringList{"[10110]", "[10111] tilts.ksi"},
     "The Tilt Scans of [psi0.xy] Give No Stress Line: No Stress to Report", "tilts.ksi"},
    {"size and strain without profiles", LoadFlat, QStringList{"[10060] 2, 0, 2", "[10061] flat.szs"},
     "No Profile of [flat.dif] is Fitted: No Size/Strain to Fit", "flat.szs"},
    {"a size-strain report alone without profiles", LoadFlat, QStringList{"[10064] flat.xml"},
     "No Profile of [flat.dif] is Fitted: No Size/Strain to Fit", "flat.xml"},
    {"size and strain of profiles no broader than the instrument",
     [] {
         // The profiles have to be loaded first: this row is about profiles that exist but give no
         // result, unlike the rows on the flat pattern, where no profile is fitted and the reason
         // is another one.
         LoadBroadenedProfiles();
         // Raises the instrument's width to 0.5 degrees, which leaves the loaded profiles no
         // broadening of their own to divide into size and strain.
         ConstantFWHM = 0.5F;
     },
     QStringList{"[10060] 2, 0, 2", "[10061] sample.szs"}, "The Profiles of [sample.xy] Give No Size/Strain Line",
     "sample.szs"},
    {"size and strain of profiles without the errors of their widths", [] { LoadBroadenedProfiles(0); },
     QStringList{"[10060] 0, 0, 2", "[10062] sample.wmf"}, "The Profiles of [sample.xy] Give No Size/Strain Line",
     "sample.wmf"},
    {"size and strain of profiles that do not stand out of their background",
     [] {
         LoadBroadenedProfiles();
         // Changes the fitted profiles and not the scan, so the step still finds profiles to work
         // on but none with a height it can use. The width errors and the instrument's width stay
         // as loaded, which keeps this row apart from its neighbours.
         for (FitProfileRec& profile : FitProfile)
             profile.TopCounts = 120;
     },
     QStringList{"[10060] 1, 0, 2", "[10064] sample.xml"}, "The Profiles of [sample.xy] Give No Size/Strain Line",
     "sample.xml"},
    {"a size-strain print alone, of profiles no broader than the instrument",
     [] {
         // The same profiles as in the row for the size-strain file, but here the print step
         // stands without [10060] before it. It must come to the same reason by itself; as it
         // prints and names no file, the row has no output to look for.
         LoadBroadenedProfiles();
         ConstantFWHM = 0.5F;
     },
     QStringList{"[10063]"}, "The Profiles of [sample.xy] Give No Size/Strain Line", ""},
    {"missing preset", LoadFlat, QStringList{"[10020] nowhere"}, "Can't Find [", ""},
    {"a print without its preset", LoadSilicon, QStringList{"[10001] nowhere"}, "Can't Find [", ""},
    {"a simulation without its preset", LoadSilicon, QStringList{"[10071] nowhere = 1"}, "Can't Find [", ""},
    {"a stress analysis without its preset", LoadSilicon, QStringList{"[10110] nowhere"}, "Can't Find [", ""},
    {"a d-I list that is not there", LoadSilicon, QStringList{"[10070] nowhere.pdf"},
     "Nothing was Overlaid from [nowhere.pdf]", ""},
    {"a card that is not there", LoadSilicon, QStringList{"[10078] 99-9999"}, "Nothing was Overlaid from [99-9999]",
     ""},
    {"an assay without its preset", LoadFlat, QStringList{"[10120] nowhere", "[10121] flat.rir"}, "Can't Find [",
     "flat.rir"},
    {"an assay of a pattern without phases", LoadSilicon, QStringList{"[10120]", "[10124] si.xml"},
     "No Phase of [si.dif] to Weigh: the Rapid-Assay Weighs the Reference Overlays", "si.xml"},
    {"a whole fit without its control file", LoadFlat, QStringList{"[10141] nowhere", "[10142] flat.rrp"},
     "Can't Find [", "flat.rrp"},
    {"a profile fit of no peaks", LoadFlat, QStringList{"[10050] Current Settings", "[10052] flat.fit"},
     "No Peaks Found [13-pts/Parabolic Filter, Threshold=3.0, Cutoff=0.1%, BG=3/1.0, Peak-Top=Summit] [flat.dif]",
     "flat.fit"},
    {"a profile fit whose only profile came to nothing", LoadSpike, QStringList{"[10050] Current Settings"},
     "Task [Profile-Fit All Peaks] could not be Done on [spike.dif]", ""},
    {"a characterization by fit of a range without peaks", LoadFlat,
     QStringList{"[RANGE] 50/60", "[10006] 1, 0, 0, 0, 1"},
     "Task [Characterize Peaks/Ranges] could not be Done on [flat.dif]", ""},
    {"a characterization by paint of a range without peaks", LoadFlat,
     QStringList{"[RANGE] 50/60", "[10006] 1, 0, 0, 0, 0"},
     "Task [Characterize Peaks/Ranges] could not be Done on [flat.dif]", ""},
    {"painting a range without peaks", LoadFlat, QStringList{"[RANGE] 50/60", "[10008]"},
     "Task [Paint Peaks (Auto/Full Range)] could not be Done on [flat.dif]", ""},
    {"a peak search that finds none", LoadFlat, QStringList{"[10040] Current Settings", "[10044] flat.pid"},
     "No Peaks Found [13-pts/Parabolic Filter, Threshold=3.0, Cutoff=0.1%, BG=3/1.0, Peak-Top=Summit] [flat.dif]",
     "flat.pid"},
    {"a plain step with nothing to work on", LoadFlat, QStringList{"[10051]"},
     "Task [Add Profiles to Peak Listing] could not be Done on [flat.dif]", ""},
    {"stripping without a background", LoadSilicon, QStringList{"[10021]"},
     "Task [Strip K-Alpha2 Only] Finds No Background Curve in [si.dif]: Stripping K-alpha2 or Removing the Background "
     "Clears It - Fit Background First!",
     ""},
    {"removing the background that stripping cleared", LoadSilicon,
     QStringList{"[10020] Current Settings", "[10021]", "[10022]"},
     "Task [Remove Background] Finds No Background Curve in [si.dif]", ""},
    {"stripping a scan that reaches 180 degrees",
     [] {
         // The scan must end at exactly 180 degrees, where sin(theta) is 1 and the longer K-alpha2
         // wavelength has no angle to diffract to. The background is fitted in the step before,
         // since without it the strip would stop earlier with the reason of the missing background
         // curve.
         Pattern scan = GaussianScan({{127.55, 3000}, {136.90, 2000}}, 120, 180);
         scan.FileName = "high.dif";
         InstallPattern(scan);
     },
     QStringList{"[10020] Current Settings", "[10021]"}, "Data Range Invalid for K-alpha2 Stripping", ""},
    {"a slit conversion of a scan that starts at 0 degrees",
     [] {
         // The case turns on the first point, at exactly 0 degrees, where sin(theta) is 0. The
         // line at 28.44 is an ordinary one and has no part in the failure.
         Pattern scan = GaussianScan({{28.44, 10000}}, 0, 60);
         scan.FileName = "low.dif";
         InstallPattern(scan);
     },
     QStringList{"[10025]"}, "Data out of range for slit conversion!", ""},
    {"a trim of a pattern whose background points stand on it", LoadSilicon,
     QStringList{"[10020] Current Settings", "[11010] 25 50", "[11012]"},
     "Task [Trim Scan Range to Zoom] could not be Done on [si.dif]", ""},
    {"a trim to a zoom range over an overlay beside the pattern",
     [] {
         LoadSilicon();
         // The overlay covers 92 to 120 and the pattern 20 to 90. A zoom to 95 to 115 therefore
         // shows something, so [11010] is accepted and the trim is the step that fails, having no
         // point of the pattern to keep. In the next row there is no overlay, and a range outside
         // the pattern already fails at [11010].
         AddOverlaidScan(GaussianScan({{100, 1000}}, 92, 120));
     },
     QStringList{"[11010] 95 115", "[11012]"}, "Task [Trim Scan Range to Zoom] could not be Done on [si.dif]", ""},
    {"a range outside the pattern", LoadSilicon, QStringList{"[11010] 100 120"},
     "Task [Set Display (Zoom) Range] could not be Done on [si.dif]", ""},
    {"painting ranges outside the pattern", LoadSilicon,
     QStringList{"[RANGE] 100.000/104.000, 110.000", "[10008]", "[10009] si.sum"},
     "Task [Paint Peaks (Auto/Full Range)] could not be Done on [si.dif]", "si.sum"},
    {"storing what nothing characterised", LoadFlat, QStringList{"[10007] store.sum"},
     "Task [Append Results to Storage File] could not be Done on [flat.dif]", "store.sum"},
    {"a userfile given no peaks", LoadFlat, QStringList{"[10059]"},
     "Task [Add Peaks to d-I Userfile] could not be Done on [flat.dif]", ""},
    {"a width curve of no profiles", LoadFlat, QStringList{"[10055]"},
     "Task [Fit and Save FWHM Curve] could not be Done on [flat.dif]", ""},
    {"a phase report of no phases", LoadFlat, QStringList{"[10105] *.RPT", "[10107] *.XML", "[10106]"},
     "No Phase of [flat.dif] to Report: the Phase ID Report Lists the Reference Overlays of the Pattern", "flat.rpt"},
    {"a phase report of the phases of the pattern before",
     [] {
         LoadSilicon();
         // The index has to be there before a card can be taken from it. The first entry serves,
         // as the row needs some card overlaid and not a particular one.
         LoadPDFIndex();
         LoadOverlayCard(OpenIndex(FindDB(StarterName).value())->Entry(0));
         // Read before the next pattern is installed, because CurrentScan then belongs to the new
         // one and the old path could no longer be told.
         const QString before = CurrentScan.Path();
         Pattern scan = GaussianScan({{28.5, 10000}, {47.4, 5500}}, 20, 90);
         scan.FileName = "next.dif";
         InstallPattern(scan);
         // Given the old and the new path, this marks the card as kept from the pattern before.
         // The report of next.dif must then find no phase of its own, although an overlay is still
         // loaded.
         MarkKeptOverlays(before, CurrentScan.Path());
     },
     QStringList{"[10105] *.RPT", "[10107] *.XML", "[10106]"}, "No Phase of [next.dif] to Report", "next.rpt"},
    {"saving work that has not changed", LoadSilicon, QStringList{"[11000] si.sav"}, "Nothing to Save! [si.dif]",
     "si.sav"},
    {"indexing that finds no cell", LoadSilicon,
     QStringList{"[10080] 0, 0, 1, 1, 1, 1, 1, 1, 5, 99, 0.1, 0", "[10081] si.hkl"},
     "No New Cell Found with Located Peaks or Current Parameters!", "si.hkl"},
    {"overlaid scans without peaks",
     [] {
         // Two scans alike but for their names, both level. The overlay is needed so that the step
         // has overlays to search and fails for the lack of peaks, not for the lack of scans.
         InstallPattern(LevelScan("level.dif", 10, 0.02F, 4001, 100));
         AddOverlaidScan(LevelScan("level2.dif", 10, 0.02F, 4001, 100));
     },
     QStringList{"[10160]"}, "Task [Find Peaks in All Overlays] could not be Done on [level.dif]", ""},
    {"a cell refinement of more parameters than lines",
     [] {
         // The scan stops at 60 degrees, so the silicon line at 69.13 is missing and three lines
         // are left, fewer than the parameters the step sets free.
         Pattern scan = GaussianScan({{28.44, 10000}, {47.30, 5500}, {56.12, 3000}}, 20, 60);
         scan.FileName = "si3.dif";
         InstallPattern(scan);
     },
     QStringList{"[10090] 0, 0, 0, 5.431, 5.431, 5.431, 90, 90, 90, 0, 0, 1, 0.3, 2, 1, 0, 1, 0, 0, 0, 0 (8=Si)",
                 "[10091] si3.abc"},
     "Insufficient Number of Peaks to Refine!", "si3.abc"},
    {"smoothing a pattern shorter than its filter",
     [] {
         // One degree of data, from 20 to 21, holds fewer points than the 99 of the filter that
         // the step asks for.
         Pattern scan = GaussianScan({{20.5, 1000}}, 20, 21);
         scan.FileName = "short.dif";
         InstallPattern(scan);
     },
     QStringList{"[10023] 0, 47, 0, 0, 3"}, "Pattern Shorter than the Filter of 99 Points!", ""},
    {"a width curve that is not stored", LoadSilicon, QStringList{"[FWHMC] 9, 0.08", "[10020] Current Settings"},
     "Task Macro Names FWHM Curve 9, Which Is Not Stored: Its Steps Use the Constant FWHM of 0.08°!", ""},
    {"a stress step of a word that is not the correction's", LoadSilicon,
     QStringList{"[10110] Current Settings = Lorentz", "[10111] si.ksi"},
     "Task [Residual Stress] was Skipped on [si.dif]: Its Values [Current Settings = Lorentz] can't be Read", "si.ksi"},
    {"a lattice step of a word that is not the fit's", LoadSilicon,
     QStringList{"[10082] Current Settings = fit", "[10083] si.lcc"},
     "Task [Calculate Lattice] was Skipped on [si.dif]: Its Values [Current Settings = fit] can't be Read", "si.lcc"},
    {"a constant width that is no number", LoadSilicon,
     QStringList{"[FWHMC] 0, wide (Constant FWHM)", "[10020] Current Settings"},
     "Task Macro Names a Constant FWHM of [wide], Which Is No Number: Its Steps Use the Constant FWHM of 0.1°!", ""},
    {"a constant width of none", LoadSilicon, QStringList{"[FWHMC] 0, 0 (Constant FWHM)", "[10020] Current Settings"},
     "Task Macro Names a Constant FWHM of 0°, Which No Line Has: Its Steps Use the Constant FWHM of 0.1°!", ""},
    {"a constant width below none", LoadSilicon,
     QStringList{"[FWHMC] 0, -0.2 (Constant FWHM)", "[10020] Current Settings"},
     "Task Macro Names a Constant FWHM of -0.2°, Which No Line Has: Its Steps Use the Constant FWHM of 0.1°!", ""},
    {"a constant width wider than the preferences allow", LoadSilicon,
     QStringList{"[FWHMC] 0, 9 (Constant FWHM)", "[10020] Current Settings"},
     "Task Macro Names a Constant FWHM of 9°, Wider Than the Preferences Allow: Its Steps Use 0.1°!", ""},
    {"an output into a folder that is a file",
     [] {
         LoadSilicon();
         // Puts an ordinary file where the output path needs a folder: "si.dif/peaks.pid" cannot
         // be created while si.dif is a file. The peak search itself succeeds, so the failure
         // comes from the saving alone.
         SaveLines(OutputFolder() + "si.dif", {"not a folder"});
     },
     QStringList{"[10040] Current Settings", "[10044] si.dif/peaks.pid"}, "Unable to Save", "si.dif/peaks.pid"},
    {"a report named with a wildcard", LoadSilicon, QStringList{"[10040] Current Settings", "[10044] a*.pid"},
     "Task [File Peak Report (*.PID)] could not be Done on [si.dif]", "a*.pid"},
    {"a fit of the overlaid scans where none is overlaid",
     [] {
         std::vector<Gaussian> lines; // more than the fit of a window takes at once
         for (int i = 0; i < 60; ++i)
             lines.push_back({21 + 1.15 * i, 5000});
         Pattern scan = GaussianScan(lines, 20, 91);
         scan.FileName = "many.dif";
         InstallPattern(scan);
     },
     QStringList{"[10057] Current Settings"}, "The Loaded Scans can't be Fitted as One Series!", ""},
    {"a listing whose mask leaves a wildcard", LoadSilicon, QStringList{"[10040] Current Settings", "[10041] *.*"},
     "Task [Save Peak Listing (*.PKS)] could not be Done on [si.dif]", "si.*"},
    // Values of a step that cannot be read: the step would run with the settings left in their place.
    {"a simulation whose mode is no number", LoadSilicon, QStringList{"[10071] Current Settings = new scan"},
     "Task [Simulate Pattern] was Skipped on [si.dif]: Its Values [Current Settings = new scan] can't be Read", ""},
    {"a dead time that is no number", LoadSilicon, QStringList{"[10004] ten"},
     "Task [Apply Dead Time Correction] was Skipped on [si.dif]: Its Values [ten] can't be Read", ""},
    {"indexing values with one that is no number", LoadSilicon,
     QStringList{"[10080] 0, 0, 1, 0, 0, 0, 0, 0, 25, 6O, 0.3, 0", "[10081] si.hkl"},
     "Task [Index Pattern for Unit Cell] was Skipped on [si.dif]: Its Values [0, 0, 1, 0, 0, 0, 0, 0, 25, 6O, 0.3, 0] "
     "can't be Read",
     "si.hkl"},
    {"a starting cell with an edge that is no number", LoadSilicon,
     QStringList{"[10090] 0, 6, 0, 5.4x, 5.43, 5.43, 90, 90, 90, 0, 0, 0, 0.3, 2, 0, 0, 0, 0, 1, 0, 0 (8=Si)",
                 "[10091] si.abc"},
     "Task [Refine Lattice Constants] was Skipped on [si.dif]", "si.abc"},
    {"calibration values with one that is no number", LoadSilicon,
     QStringList{"[10011] 1, 2, 0.3, 3, 2O, 0, 0 (Silicon)", "[10012] si.2th"},
     "Task [Internal Theta Calibration] was Skipped on [si.dif]: Its Values [1, 2, 0.3, 3, 2O, 0, 0 (Silicon)] can't "
     "be Read",
     "si.2th"},
};

// Walks the table, each row starting from FreshStart() with a batch run of its own. A row passes
// when the run has asked the user something, ends in one of the two known ways, gives the reason
// somewhere among its messages and has left the named output unwritten.
TEST(StepsLeftUndone, EndTheRunWithTheirReasonsAndNoOutput)
{
    for (const UndoneCase& each : Cases) {
        SCOPED_TRACE(each.Name);
        FreshStart();
        each.Load();
        RunMacroInBatch(each.Steps);
        // A copy, because the list is emptied on the next line and the checks further down still
        // need the texts.
        const QStringList messages = User().Messages;
        User().Messages.clear();
        // A message that waits for the user is what fails a batch run.
        EXPECT_FALSE(User().Asked.empty());
        // value() gives an empty string for an index out of range, here -1 when the run said
        // nothing. The check of the ending then fails with a report instead of reading past the
        // list.
        const QString ending = messages.value(messages.size() - 1);
        // A run either goes on to its end and lists what was left undone, or is cancelled by the
        // failing step. The cancel message holds no reason, which is why the reason is looked for
        // in all messages and not in the last one.
        EXPECT_TRUE(ending.startsWith("Task Macro [Test] has Left Work Undone:\n") ||
                    ending == "Cancel of Task Macro [Test]")
            << messages.join(" / ").toStdString();
        // A match on part of the text, so a row may give just the start of a long reason, such as
        // "Can't Find [" without the path that follows it.
        EXPECT_TRUE(messages.join('\n').contains(each.Reason)) << messages.join(" / ").toStdString();
        // Without this condition, a row that names no output would ask whether the folder itself
        // exists, and fail because it does.
        if (!each.Output.isEmpty()) {
            // Both folders are looked at, so an output that went to the user's folder instead of
            // the output folder is noticed as well.
            EXPECT_FALSE(QFile::exists(OutputFolder() + each.Output));
            EXPECT_FALSE(QFile::exists(UserFolder + each.Output));
        }
        User().Asked.clear();
    }
}

// A stress step whose scans give no line says why in the run's notes, as the window does under its plot, beside the
// reason that ends the run.
TEST(StepsLeftUndone, AStressWithoutALineSaysWhy)
{
    FreshStart();
    // Two tilts of the same angle, as in the table; here it is the explanation from the analysis
    // that is checked, in addition to the reason of the step.
    LoadTiltSeries({0, 0});
    RunMacroInBatch({"[10110]"});
    const QString said = User().Messages.join('\n');
    EXPECT_TRUE(said.contains("The Tilt Scans of [psi0.xy] Give No Stress Line")) << said.toStdString();
    EXPECT_TRUE(said.contains("Every Scan Used Lies at psi 0: No sin²psi to Fit a Stress Line Along"))
        << said.toStdString();
    User().Messages.clear();
    User().Asked.clear();
}

// Values of a step that cannot be read change none of the settings that they stand for; a sound list sets them.
TEST(StepsLeftUndone, ValuesThatCannotBeReadLeaveTheSettingsAsTheyAre)
{
    FreshStart();
    LoadSilicon();
    // The two starting values differ from what the steps below ask for, 2 against 3.5 and 40
    // against 25. Otherwise a setting left alone could not be told from one that was set.
    Prefs.DeadTime = 2;
    Cell.MaxCell = 40;
    // The tenth indexing value is 6O, with the letter O in place of a zero. The ninth, 25, can be
    // read and would become MaxCell, so finding 40 afterwards shows that a list is taken whole or
    // not at all.
    RunMacroInBatch({"[10004] ten", "[10080] 0, 0, 1, 0, 0, 0, 0, 0, 25, 6O, 0.3, 0"});
    EXPECT_EQ(Prefs.DeadTime, 2);
    EXPECT_EQ(Cell.MaxCell, 40);
    // Two steps with unreadable values, each named twice: once when the step is skipped and once
    // in the closing list of work left undone.
    EXPECT_EQ(User().Messages.join('\n').count("can't be Read"), 4) << User().Messages.join(" / ").toStdString();
    // Emptied between the two runs, or the last check of this test would still find the texts of
    // the first one.
    User().Messages.clear();
    User().Asked.clear();
    // The same steps with readable values, which shows that the first run failed by its values
    // alone. A unit after the number, as in "3.5 us", does not make the dead time unreadable.
    RunMacroInBatch({"[10004] 3.5 us", "[10080] 0, 0, 1, 0, 0, 0, 0, 0, 25, 60, 0.3, 0"});
    EXPECT_FLOAT_EQ(Prefs.DeadTime, 3.5F);
    EXPECT_EQ(Cell.MaxCell, 25);
    EXPECT_FALSE(User().Messages.join('\n').contains("can't be Read"));
    User().Messages.clear();
    User().Asked.clear();
}

// A value out of its range is brought within it and the step runs, but the run says which values it ran with: a line
// search asked for 500 hits lists at most 250. A switch stored as True (-1) is on, and no value out of range. A dead
// time below a microsecond, which corrects nothing, is said too.
TEST(StepsLeftUndone, ValuesOutOfRangeAreSaidWithThoseTheStepRanWith)
{
    // A single step, the words the run must say about its values and a look at the settings it ran
    // with.
    struct OutOfRange {
        QString Step;
        QString Said; // empty when the values are all within their ranges
        // Called after the run, when the settings hold what the step took. Rows that return true
        // check the message alone.
        std::function<bool()> Taken;
    };
    // The message lists each changed value as "given as used", in the order of the step: [10060]
    // 7, 1, 9 gives "7 as 2, 9 as 2", and the 1 between them goes unmentioned because it was in
    // range. The values beside a changed one still count, as the second row shows, where MaxCell
    // becomes 25 while 0.9 is cut to 0.5. The line break that ends "-4 as 0\n" makes sure that no
    // further value of that step was changed.
    const OutOfRange cases[] = {
        {"[10130] 500, 12, 5, 5, 3, 50, 0",
         "Task [Line-Based Search/Match] Runs with Values Brought within Their Ranges: 500 as 250",
         [] { return SMView.TopHits == 250; }},
        {"[10080] 0, 0, 1, 0, 0, 0, 0, 0, 25, 60, 0.9, 0", "Ranges: 0.9 as 0.5",
         [] { return Cell.ErrWindow == 0.5F && Cell.MaxCell == 25; }},
        {"[10004] -3", "Ranges: -3 as 0", [] { return Prefs.DeadTime == 0; }},
        {"[10004] 0.5", "A Dead Time of 0.5 µs, Below 1 µs, Corrects Nothing: the Counts of [si.dif] Are Not Corrected",
         [] { return Prefs.DeadTime == 0.5F; }},
        {"[10060] 7, 1, 9", "Ranges: 7 as 2, 9 as 2", [] { return FitSetup.SizeFitMode == SizeStrainMode(2); }},
        {"[10090] 1, 9, -4, 0, 0, 0, 0.3, 2, 0, 0, 0, 0, 1, 0, 0 (0=?)", "Ranges: 9 as 6, -4 as 0\n",
         [] { return Cell.CrystalSystem == CrystalSystem(6) && Cell.SpaceGroup == 0; }},
        {"[10071] Current Settings = 7", "Ranges: 7 as 2", [] { return true; }},
        {"[10006] 1, -1, 0, 0, 0, 2", "",
         [] { return PeakCharOptions.CharDSpacing && PeakCharOptions.CharRangeWidth == 2; }},
        {"[10130] 30, 12, 5, 5, 3, 50, 0", "", [] { return SMView.TopHits == 30; }},
        // The Z of a card that gives none, as the macro window writes it; an error window that the cell window takes.
        {"[10090] 1, 0, 0, 0, 0, 0, 0.3, 2, 0, 0, 0, 0, 1, 0, 0 (0=?)", "",
         [] { return CalibSet.ErrorWindow == 0.3F; }},
        {"[10090] 1, 0, 0, 0, 0, 0, 0.05, 2, 0, 0, 0, 0, 1, 0, 0 (0=?)", "", [] { return true; }},
        {"[10090] 1, 0, 0, 0, 0, 0, 0.01, 2, 0, 0, 0, 0, 1, 0, 0 (0=?)", "Ranges: 0.01 as 0.05", [] { return true; }},
    };
    for (const OutOfRange& each : cases) {
        SCOPED_TRACE(each.Step.toStdString());
        FreshStart();
        LoadSilicon();
        CalibSet.OutlierFactor = 2;
        RunMacroInBatch({each.Step});
        const QString messages = User().Messages.join('\n');
        EXPECT_TRUE(each.Taken());
        // An empty text needs the opposite check, since contains() is true of any string when
        // asked for an empty one.
        if (each.Said.isEmpty())
            EXPECT_FALSE(messages.contains("Brought within")) << messages.toStdString();
        else
            EXPECT_TRUE(messages.contains(each.Said)) << messages.toStdString();
        // Out of range and unreadable are two different outcomes: the first lets the step run with
        // a changed value, the second skips it.
        EXPECT_FALSE(messages.contains("can't be Read")) << messages.toStdString();
        User().Messages.clear();
        User().Asked.clear();
    }
}

// A search whose preset gives way, as a count of hits out of range to its default, runs and says so with the pattern,
// and so does a peak search whose preset leaves values out of range as they were. A search whose preset cannot be read
// searches nothing and says that, where the run said that no card had matched.
TEST(StepsLeftUndone, APresetThatGivesWayIsSaidAndOneUnreadSearchesNothing)
{
    FreshStart();
    LoadPDFIndex();
    LoadSilicon();
    // The value is put into the shared parameters because SaveSMPreset() receives a name and an
    // empty list, not the parameters. Both presets below are saved with these 500 hits.
    SMParams.MaxHits = 500;
    // Asserted and not merely expected: with no preset on disk, the runs below would report a
    // missing file, which is a different failure from the ones meant here.
    ASSERT_TRUE(SaveSMPreset("wide", {}));
    ASSERT_TRUE(SaveSMPreset("cut", {}));
    // Rewrites the second preset without its last three bytes. The file is there and begins like a
    // good one, so the reading fails at its end and not in the search for it.
    SaveBytes(DataFileName("cut", "smp"), BytesOf(DataFileName("cut", "smp")).chopped(3));
    // Back to the defaults, so that the 500 hits can reach the first run only through the preset
    // file.
    SMParams = {};

    RunMacroInBatch({"[10100] wide"});
    const QString wide = User().Messages.value(User().Messages.size() - 1);
    EXPECT_TRUE(wide.startsWith("Task Macro [Test] has Left Work Undone:\nPreset [wide.smp]: Value(s) 22 Out of Range, "
                                "Set to Their Defaults"))
        << wide.toStdString();
    EXPECT_EQ(SMParams.MaxHits, SMParamsRec{}.MaxHits) << "the user's own parameters come back after the preset";
    User().Messages.clear();
    User().Asked.clear();

    // A peak search's preset whose values are out of range searches with those it leaves as they were.
    SaveLines(DataFileName("odd", "pkp"), {"G5PS= 0  60  1  0  0  -2  1  -5  1E+30  0  0  9  0  0  400 "});
    // The places in the message count from 1. In the line saved above, places 2, 5, 6, 8, 9 and 15
    // hold 60, 0, -2, -5, 1E+30 and 400, while the 9 in place 12 is accepted. A change to that
    // line must be carried over to the list of places expected below.
    RunMacroInBatch({"[10040] odd"});
    const QString odd = User().Messages.value(User().Messages.size() - 1);
    EXPECT_TRUE(odd.startsWith("Task Macro [Test] has Left Work Undone:\nPreset [odd.pkp]: Value(s) 2, 5, 6, 8, 9, 15 "
                               "Out of Range, Left as They Were"))
        << odd.toStdString();
    User().Messages.clear();
    User().Asked.clear();

    // The last run is not a batch run, so the arguments go back to their defaults first. Its
    // messages are searched as a whole, since both the complaint about the file and the step's own
    // reason are expected.
    Arguments = {};
    RunMacro({"[10100] cut"});
    const QString cut = User().Messages.join('\n');
    EXPECT_TRUE(cut.contains("[cut.smp] is invalid or obsolete!")) << cut.toStdString();
    EXPECT_TRUE(cut.contains("Unable to Read [cut.smp]")) << cut.toStdString();
    // A search that never ran must not be reported as one that found nothing.
    EXPECT_FALSE(cut.contains("No Match Found")) << cut.toStdString();
    User().Messages.clear();
    User().Asked.clear();
}

// The peaks and ranges of a macro that are no angles are left out of what its steps measure, which the run says; those
// that the macro window writes, positions and ranges of both kinds, say nothing.
TEST(StepsLeftUndone, RangeItemsThatAreNoAnglesAreSaid)
{
    const std::pair<QString, QString> cases[] = {
        {"[RANGE] 28.440, 47.300/47.500, 56.100\\56.200", ""},
        {"[RANGE] 28.44 47.3", ""},
        {"[RANGE] 28.44, x4.3, 47.3/abc, 56/57/58", "x4.3, 47.3/abc, 56/57/58"},
    };
    for (const auto& [range, unread] : cases) {
        SCOPED_TRACE(range.toStdString());
        FreshStart();
        LoadSilicon();
        // The range line goes first, as the painting step after it is what uses the ranges.
        RunMacroInBatch({range, "[10008]"});
        const QString messages = User().Messages.join('\n');
        if (unread.isEmpty())
            EXPECT_FALSE(messages.contains("No Angles")) << messages.toStdString();
        else
            EXPECT_TRUE(
                messages.contains("The Range Line of Task Macro [Test] Holds Items That Are No Angles, Which Its "
                                  "Steps Leave Out: " +
                                  unread))
                << messages.toStdString();
        User().Messages.clear();
        User().Asked.clear();
    }
}

// The values of a step and of its preset are the macro's, the same on every pattern: a run over three patterns says
// each once as it runs and once at its end, where the notes filled the end's list of reasons with copies.
TEST(StepsLeftUndone, ValuesOutOfRangeAreSaidOnceInARunOverPatterns)
{
    FreshStart();
    SaveLines(DataFileName("odd", "pkp"), {"G5PS= 0  60  1  0  0  -2  1  -5  1E+30  0  0  9  0  0  400 "});
    WriteMacro({"[10004] -3", "[10040] odd"});
    MacroIndex = 1;
    Arguments = {.Silent = true, .RunMacro = true};
    // The macro written above is run on each of the three files in turn. Their names differ, so a
    // reason that mentions the pattern would differ too; these two reasons concern the macro's
    // values and must not depend on it.
    RunMacroOnSelection({{WriteSilicon("a.dif"), PatternFormat::KeloAscii},
                         {WriteSilicon("b.dif", 0.3), PatternFormat::KeloAscii},
                         {WriteSilicon("c.dif", -0.2), PatternFormat::KeloAscii}});
    const QString messages = User().Messages.join('\n');
    // Said anew for each pattern, the text would be counted at least three times.
    EXPECT_EQ(messages.count("Brought within Their Ranges: -3 as 0"), 2) << messages.toStdString();
    EXPECT_EQ(messages.count("Preset [odd.pkp]: Value(s)"), 2) << messages.toStdString();
    User().Messages.clear();
    User().Asked.clear();
}

// An output step writes what its task hands it; standing apart from that task it writes nothing, which the run says.
TEST(StepsLeftUndone, AnOutputApartFromItsTaskIsSkippedWithItsReason)
{
    // Goes through the numbers from the first task to the last and keeps those that write another
    // task's result, so an output added to the catalogue within these limits is covered without a
    // change here.
    for (int task = Task::PrintPlot.Id; task <= Task::TrimToZoom.Id; ++task) {
        if (!IsBoundOutput(task))
            continue;
        SCOPED_TRACE(TaskCaption(task).toStdString());
        // Each output is tried as the first step and again after [11011], which sets the display
        // to the full range. A step before it that is not its own task must not pass for that
        // task.
        for (const QStringList& before : {QStringList{}, QStringList{"[11011]"}}) {
            FreshStart();
            LoadSilicon();
            // The mask stands where a macro has the file name, so the step fails for its place in
            // the macro and not for a missing name.
            RunMacroInBatch(before + QStringList{"[" + NumText(task) + "] " + TaskMask(task)});
            const QString messages = User().Messages.join(" / ");
            EXPECT_FALSE(User().Asked.empty()) << messages.toStdString();
            EXPECT_TRUE(messages.contains("Task Macro [Test] has Left Work Undone:\nTask [" + TaskCaption(task) +
                                          "] was Skipped on [si.dif]: It Writes an Output of Task [" +
                                          TaskCaption(ParentTask(task)) + "]"))
                << messages.toStdString();
            User().Messages.clear();
            User().Asked.clear();
        }
    }
}

// With a pause between steps, the status names the steps that are run, and no step that is skipped.
TEST(StepsLeftUndone, AnOutputApartFromItsTaskIsNotShownAsRun)
{
    FreshStart();
    LoadSilicon();
    // The output [10102] follows a step that is not its task and is therefore skipped. The skip
    // must appear among the messages, while the statuses name [11011] alone of the two.
    RunMacro({"[DELAY] 1, 1, 0, 0", "[11011]", "[10102] si.plf"});
    EXPECT_TRUE(User().Statuses.contains("Task Macro [Set Display to Full Range]"));
    EXPECT_FALSE(User().Statuses.contains("Task Macro [Save S/M Hit Listing (*.PLF)]"));
    EXPECT_TRUE(User().Messages.join('\n').contains("Task [Save S/M Hit Listing (*.PLF)] was Skipped on [si.dif]"))
        << User().Messages.join(" / ").toStdString();
    User().Messages.clear();
    User().Asked.clear();
}

// Both outputs belong to the indexing that fails before them. They must not add lines of their
// own, since their absence follows from the one reason already given.
TEST(StepsLeftUndone, TheOutputsOfATaskLeftUndoneHaveItsReasonAlone)
{
    FreshStart();
    LoadFlat();
    RunMacroInBatch({"[10080] 0, 0, 1, 0, 0, 0, 0, 0, 25, 60, 0.3, 0", "[10081] flat.hkl", "[10086] flat.xml"});
    // Compared as a whole and not by its beginning, so that any extra line about [10081] or
    // [10086] makes the test fail.
    EXPECT_EQ(User().Messages.value(User().Messages.size() - 1),
              "Task Macro [Test] has Left Work Undone:\nInsufficient Number of Peaks to Index!");
    User().Messages.clear();
    User().Asked.clear();
}

// The three steps fit a background, strip with it and then try to remove it, which fails because
// the strip has cleared the curve. The order is the point of the test: [10022] directly after
// [10020] would have a background to remove.
TEST(StepsLeftUndone, StrippingClearsTheBackgroundThatRemovingItThenLacks)
{
    FreshStart();
    LoadSilicon();
    RunMacroInBatch({"[10020] Current Settings", "[10021]", "[10022]"});
    EXPECT_FALSE(Ka2Present);
    const QString reason = "Task [Remove Background] Finds No Background Curve in [si.dif]: Stripping K-alpha2 or "
                           "Removing the Background Clears It - Fit Background First!";
    // Lines without K-alpha-2, whose strip is said, as the run's note, before the step left undone.
    ASSERT_EQ(User().Messages.size(), 3) << User().Messages.join('\n').toStdString();
    // Just the beginning is compared, leaving the rest of the note open. The size asserted above
    // makes the access to the first message valid.
    EXPECT_TRUE(User().Messages[0].startsWith("K-alpha2 Strip Took ")) << User().Messages[0].toStdString();
    // What follows the note is compared whole and in order: the reason when the step gives it,
    // then the closing message that repeats it.
    EXPECT_EQ(User().Messages.mid(1), QStringList({reason, "Task Macro [Test] has Left Work Undone:\n" + reason}));
    User().Messages.clear();
    User().Asked.clear();
}

// A printer that takes no document, as one whose file cannot be written.
struct RefusingPrinter : PdfPrinter {
    using PdfPrinter::PdfPrinter;
    // Takes the place of the final handover alone: the constructors and the rest of the printing
    // are those of PdfPrinter, so a report is prepared as usual and refused at the last moment.
    // The bytes are dropped and nothing is written here.
    bool Deliver(const QByteArray&) override { return false; }
};

// The same macro runs with a working and with a refusing printer. The first run shows that the
// macro itself is sound, so the failure in the second can come only from the printer's answer.
TEST(StepsLeftUndone, AReportThatIsNotPrintedEndsTheRunAsWorkLeftUndone)
{
    for (const bool delivered : {true, false}) {
        SCOPED_TRACE(delivered ? "printed" : "refused");
        FreshStart();
        LoadSilicon();
        if (delivered)
            UsePrinter(std::make_unique<PdfPrinter>(Scratch("peaks.pdf")));
        else
            UsePrinter(std::make_unique<RefusingPrinter>(Scratch("peaks.pdf")));
        RunMacroInBatch({"[10040] Current Settings", "[10047]"});
        // Takes the printer away again once the run is over, so that it does not serve the next
        // turn of the loop or another test.
        UsePrinter(nullptr);
        const QString messages = User().Messages.join(" / ");
        // The two outcomes mirror each other: nothing asked when the report was delivered,
        // something asked when it was refused. The check below does the same for the reason.
        EXPECT_EQ(User().Asked.empty(), delivered) << messages;
        EXPECT_EQ(messages.contains("Task [Print Peak Listing Report] could not be Done on [si.dif]"), !delivered)
            << messages;
        User().Messages.clear();
        User().Asked.clear();
    }
}

// The plot step prints a sheet of its own here, so that the printer's answer comes with the step.
TEST(StepsLeftUndone, APlotThatIsNotPrintedEndsTheRunAsWorkLeftUndone)
{
    const struct {
        const char* Name;
        // A function that makes the printer, because a unique_ptr held in a constant table could
        // not be moved out to UsePrinter(). The printer is thus built when its case runs.
        std::function<std::unique_ptr<Printer>()> Make;
        bool Printed;
    } cases[] = {
        {"printed", [] { return std::make_unique<PdfPrinter>(Scratch("plot.pdf")); }, true},
        {"refused", [] { return std::make_unique<RefusingPrinter>(Scratch("plot.pdf")); }, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Name);
        FreshStart();
        LoadSilicon();
        // Sets the switch for this turn of the loop and puts the old value back when the variable
        // goes out of scope, even if the turn ends early. It needs a name, as an unnamed object
        // would be destroyed, and the value restored, before the macro runs.
        const QScopedValueRollback feeding(PrintPage.FeedPage, true);
        UsePrinter(each.Make());
        RunMacroInBatch({"[10001]"});
        UsePrinter(nullptr);
        const QString messages = User().Messages.join(" / ");
        EXPECT_EQ(User().Asked.empty(), each.Printed) << messages;
        EXPECT_EQ(messages.contains("Task [Print Plot] could not be Done on [si.dif]"), !each.Printed) << messages;
        User().Messages.clear();
        User().Asked.clear();
    }
}

// Every task of the catalogue that stands on its own, on no pattern; but erasing what is not there is no failure.
TEST(StepsLeftUndone, EveryTaskFailsWithoutAPattern)
{
    for (int task = Task::PrintPlot.Id; task <= Task::TrimToZoom.Id; ++task) {
        // Leaves out numbers that are no task, outputs that would be skipped for want of their
        // task, and the erasing tasks, which have a test of their own further down.
        if (!IsTask(task) || IsBoundOutput(task) || (task >= Task::EraseAll.Id && task <= Task::EraseProfiles.Id))
            continue;
        SCOPED_TRACE(TaskCaption(task).toStdString());
        FreshStart();
        // No pattern has been loaded since FreshStart(), so each task has to notice by itself that
        // there is nothing to work on.
        RunMacroInBatch({"[" + NumText(task) + "] " + TaskMask(task)});
        EXPECT_FALSE(User().Asked.empty()) << User().Messages.join(" / ").toStdString();
        User().Messages.clear();
        User().Asked.clear();
    }
}

// Every task of the catalogue that stands on its own, on a pattern of level counts: only the steps that work on any
// pattern (its processing, its display range, erasing, saving it, a search of other files that may find none) succeed.
TEST(StepsLeftUndone, EveryTaskOnAFlatPatternFailsButThoseThatWorkOnAnyPattern)
{
    using namespace Task;
    // The tasks expected to succeed on level counts. TrimToZoom is among them because no step here
    // has narrowed the display first, unlike the rows of the table where it fails. A new task that
    // can work without peaks, lines or phases has to be added here.
    const std::set<int> workOnAnyPattern{
        MergeSegments.Id,     CorrectDeadTime.Id,     PaintPeaks.Id,          FitBackground.Id,    Smooth.Id,
        RemoveSpikes.Id,      VariableToFixedSlit.Id, FixedToVariableSlit.Id, CorrectLp.Id,        FindSimilarFiles.Id,
        SaveImage.Id,         SavePatternDif.Id,      SavePatternBin.Id,      SavePatternAscii.Id, SaveStatistics.Id,
        SaveStatisticsXml.Id, SavePatternXml.Id,      SetFullRange.Id,        TrimToZoom.Id};
    for (int task = PrintPlot.Id; task <= TrimToZoom.Id; ++task) {
        if (!IsTask(task) || IsBoundOutput(task) || (task >= EraseAll.Id && task <= EraseProfiles.Id))
            continue;
        SCOPED_TRACE(TaskCaption(task).toStdString());
        FreshStart();
        LoadFlat();
        RunMacroInBatch({"[" + NumText(task) + "] " + TaskMask(task)});
        // Works in both directions: a listed task that fails is caught, and so is an unlisted one
        // that passes without having done anything.
        EXPECT_EQ(User().Asked.empty(), workOnAnyPattern.contains(task)) << User().Messages.join(" / ").toStdString();
        User().Messages.clear();
        User().Asked.clear();
    }
}

TEST(StepsLeftUndone, ErasingWhatIsNotThereAndKeepingAFileAreNoFailure)
{
    LoadFlat();
    const QString kept = OutputFolder() + "flat.dif";
    // Writes the file beforehand under the very path that [11002] saves to, so the step meets an
    // existing file and the question of replacing it comes up.
    ExportScan(ScanExport::Dif, kept);
    SaveLines(MacroFileName(1),
              {"[MACRO] Test", "[DELAY] 0, 0, 0, 0", "[10031]", "[10033]", "[10037]", "[11002] " + kept, "[END]"});
    MacroIndex = 1;
    Arguments = {.Silent = true, .RunMacro = true};
    // Runs the macro file written above, which MacroIndex selects; its number must match the one
    // passed to MacroFileName().
    RunTaskMacro();
    for (const QString& message : User().Messages)
        EXPECT_FALSE(message.contains("Left Work Undone")) << message.toStdString();
    // Also guards the loop above, which would pass without checking anything if the run had said
    // nothing at all.
    EXPECT_FALSE(User().Messages.isEmpty()) << "the question whether to replace the file";
}

// A zoom range over the whole pattern leaves nothing to trim, where one beside it leaves the trim undone.
TEST(StepsLeftUndone, ATrimToAZoomRangeOverTheWholePatternIsNoFailure)
{
    FreshStart();
    LoadSilicon();
    // The zoom of 10 to 100 encloses the pattern's 20 to 90, so no point falls outside it and the
    // trim has nothing to cut.
    RunMacroInBatch({"[11010] 10 100", "[11012]"});
    for (const QString& message : User().Messages)
        EXPECT_FALSE(message.contains("Left Work Undone")) << message.toStdString();
    // The limits are those LoadSilicon() gave the scan, and not the 10 and 100 of the zoom: a trim
    // must never widen the range.
    EXPECT_EQ(CurrentScan.StartAngle, 20);
    EXPECT_EQ(CurrentScan.EndAngle, 90);
}

} // namespace
} // namespace kelo
