// Quantifies measured mixtures of weighed phases: identifies each case as searchmatch does, overlays the checked
// phases, fits profiles at their lines and takes the weight fractions by RIR from the reference table's values. Prints
// for each case its file, then each phase's reference id and weight percent; the error against the weighed values
// goes to standard error.

#include "cases.h"
#include "engine/core/folders.h"
#include "engine/core/parameterfiles.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/profiles.h"
#include "engine/macros/runner.h"
#include "engine/model/macros.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/quantsetup.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/quant/assay.h"
#include "engine/quant/rir.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/searchmatch/peakassignment.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/services/work/loadedscans.h"
#include "engine/structures/atomdata.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"
#include "verb.h"

#include <cmath>
#include <cstdio>

namespace kelo {
namespace {

/// The road of a task macro with no display: as the program reads the pattern, forgetting what was done to the one
/// before, then a macro searches with the current settings, overlays the hits and assays.
bool AssayByMacro()
{
    Pattern scan = CurrentScan;
    scan.Anode = PlotState.AnodeIndex;
    const bool doublet = Ka2Present;
    InstallPattern(std::move(scan));
    Ka2Present = doublet;
    SaveLines(MacroFileName(1), {"[MACRO] Assay", "[DELAY] 0, 1, 0, 0", "[10100]", "[10104]", "[10120]", "[END]"});
    MacroIndex = 1;
    RunTaskMacro();
    return std::ranges::any_of(RefOverlay, [](const OverlayRec& phase) { return phase.WtPct > 0; });
}

struct Worst {
    double Error = 0;
    QString Where;
};

int QuantifyCases(const QStringList& arguments)
{
    if (arguments.size() < 2)
        throw Error(ErrorNumber::InvalidArgument, "quant needs the references and the cases");
    UserNameSetup();
    LoadAtomData();
    const int database = BuildDatabase(arguments[0]);
    if (!ReadSMPreset(UnknownSpecimenPreset))
        throw Error(ErrorNumber::InvalidArgument, "the shipped preset is missing");

    if (const qsizetype option = arguments.indexOf("--brindley"); option >= 0) {
        QuantSetup.Brindley = true;
        QuantSetup.ParticleSize = float(Val(arguments.value(option + 1)));
    }
    if (arguments.contains("--height"))
        QuantSetup.PeakMeasure = QuantMeasure::Height;
    const bool macro = arguments.contains("--macro");
    RefDbOptions.SMMainDb = database;

    double squares = 0;
    int phases = 0;
    Worst worst;
    ForEachCase(arguments[1], [&](const CaseField& field) {
        SMHits.Clear();
        RefOverlay.Clear();
        EraseFits();
        bool done = false;
        if (macro) {
            done = AssayByMacro();
        } else {
            DoSearchMatch(SMMode::Databases, database);
            RunSearchMatch();
            OverlayTaggedHits();
            done = RunRapidAssay({});
        }

        QStringList cells{field("file")};
        for (int p = 1; p <= QuantPhaseCount(); ++p) {
            const OverlayRec& phase = RefOverlay[p];
            const std::optional<ReferencePattern> card = ReadPattern({.Id = phase.Id, .Db = phase.Db});
            cells << (card ? card->Note : phase.Name) << QString::number(done ? 100 * phase.WtPct : 0, 'f', 2);
        }
        std::printf("%s\n", qPrintable(cells.join(u'\t')));

        // Against the weighed values, each known phase by its name.
        const QStringList names = field("phases").split(u';');
        const QStringList weighed = field("wt_pct").split(u';');
        for (qsizetype i = 0; i < names.size() && i < weighed.size(); ++i) {
            double found = 0;
            for (int p = 1; done && p <= QuantPhaseCount(); ++p)
                if (RefOverlay[p].Name.contains(names[i], Qt::CaseInsensitive))
                    found += 100 * RefOverlay[p].WtPct;
            const double error = found - Val(weighed[i]);
            squares += error * error;
            ++phases;
            if (std::abs(error) > std::abs(worst.Error))
                worst = {error, field("file") + " " + names[i]};
        }
    });
    if (phases > 0)
        std::fprintf(stderr, "%d phases: RMS error %.2f wt%%, worst %+.2f in %s\n", phases, std::sqrt(squares / phases),
                     worst.Error, qPrintable(worst.Where));
    return 0;
}

const Verb verb{"quant", "REFERENCES.tsv CASES.tsv [--brindley MICRONS] [--height] [--macro]", QuantifyCases};

} // namespace
} // namespace kelo
