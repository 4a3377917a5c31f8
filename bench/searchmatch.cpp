// Searches measured patterns of known phases. Prints for each its file, the milliseconds and its hits in "Most-Likely"
// order, with a * after those that the analysis checked. All cases use the shipped preset for an unknown specimen,
// with another solid-solution range, the search for severe orientation or for a single phase where asked.
// A pattern may first be prepared as a user's steps would: its background sampled and removed (with K-alpha-2, as the
// background settings say), and then smoothed with the smoothing settings. The search then takes the program's own
// settings in place of the preset where asked, and analyses its hits as a macro's search does.
// The patterns can be varied first: more or fewer counts, a finer or coarser step, a zero error, a shorter range,
// K-alpha-2 stripped, other spacings. Standard error gets what the search said of each pattern that it listed no card
// for; per set of the cases, the count of patterns whose checked cards differ from those of the plain pattern and the
// patterns whose checked cards differ in their names too; and always the twin scans of one specimen (files named alike
// but for the scan's minutes) whose checked cards differ, and those whose names differ.

#include "engine/model/searchmatch.h"

#include "cases.h"
#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/model/scans.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/refdb/cardreader.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/structures/atomdata.h"
#include "engine/workspace/commands/analyses.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "variation.h"
#include "verb.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <map>

namespace kelo {
namespace {

bool AsMacro = false; // the hits analysed whatever the parameters say, as in a macro

struct Search {
    QStringList Hits;    // reference ids in "Most-Likely" order, a * after the checked ones
    QString WhyNone;     // what the status line said where the search listed no card
    QStringList Checked; // their ids, sorted
    QStringList Phases;  // the names of their cards in lower case, sorted
    double Time = 0;     // milliseconds
};

Search SearchCurrent(int database)
{
    Search search;
    SMHits.Clear();
    ResetStatusLine();
    search.Time = Milliseconds([&] {
        DoSearchMatch(SMMode::Databases, database);
        RunSearchMatch(AsMacro ? SMRun::Macro : SMRun::Interactive);
    });
    if (SMHits.Empty())
        search.WhyNone = StatusLine().Mirrored;
    for (const CardEntry& hit : SMHits) {
        const ReferencePattern card = ReadPattern(hit).value();
        search.Hits << card.Note + (hit.Checked ? "*" : "");
        if (hit.Checked) {
            search.Checked << card.Note;
            search.Phases << card.Name.toLower();
        }
    }
    search.Checked.sort();
    search.Phases.sort();
    return search;
}

/// The specimen of a scan that has a twin of other minutes; empty for others.
QString TwinKey(const QString& file)
{
    static const QRegularExpression minutes(QStringLiteral("_\\d+min(?=\\.[^.]*$)"));
    QString key = file;
    return key.replace(minutes, QString()) != file ? key : QString();
}

struct SetTally {
    int Patterns = 0;
    QStringList Changed;                      // files whose checked cards differ from the plain pattern's
    QStringList Renamed;                      // of those, the files whose checked cards have other names too
    std::map<QString, QStringList> Twins;     // checked cards of each twin's scans, by specimen
    std::map<QString, QStringList> TwinNames; // and their names
};

void Report(const std::map<QString, SetTally>& sets, bool varied)
{
    for (const auto& [name, set] : sets) {
        const auto differing = [](const std::map<QString, QStringList>& twins) {
            QStringList specimens;
            for (const auto& [specimen, scans] : twins) {
                if (scans.size() >= 2 && scans.count(scans.front()) != scans.size())
                    specimens << specimen;
            }
            return specimens;
        };
        const auto pairs = std::ranges::count_if(set.Twins, [](const auto& twin) { return twin.second.size() >= 2; });
        const QStringList twins = differing(set.Twins);
        const QStringList renamed = differing(set.TwinNames);
        if (varied)
            std::fprintf(stderr, "%s: %d patterns, %lld whose checked cards change, %lld to cards of other names: %s\n",
                         qPrintable(name), set.Patterns, static_cast<long long>(set.Changed.size()),
                         static_cast<long long>(set.Renamed.size()), qPrintable(set.Renamed.join(u' ')));
        if (pairs > 0)
            std::fprintf(stderr, "%s: %lld twin scans, %lld whose checked cards differ, %lld in their names: %s\n",
                         qPrintable(name), static_cast<long long>(pairs), static_cast<long long>(twins.size()),
                         static_cast<long long>(renamed.size()), qPrintable(renamed.join(u' ')));
    }
}

int SearchCases(const QStringList& arguments)
{
    if (arguments.size() < 2)
        throw Error(ErrorNumber::InvalidArgument, "searchmatch needs the references and the cases");
    const qsizetype cardsOption = arguments.indexOf("--cards");
    const Variation variation = ReadVariation(arguments);
    UserNameSetup();
    LoadAtomData();
    const int database = BuildDatabase(arguments[0], cardsOption < 0 ? 0 : ValInt(arguments.value(cardsOption + 1)));
    if (!ReadSMPreset(UnknownSpecimenPreset))
        throw Error(ErrorNumber::InvalidArgument, "the shipped preset is missing");
    // The settings that the program starts with, in place of the preset's.
    if (arguments.contains("--current-settings")) {
        SMParams = SMParamsRec{};
        AsMacro = true;
    }
    if (const qsizetype range = arguments.indexOf("--solid-solution"); range >= 0)
        SMParams.SolidSolutionRange = ValInt(arguments.value(range + 1));
    if (arguments.contains("--severe-orientation"))
        SMParams.SevereOrientation = 1;
    if (arguments.contains("--single-phase"))
        SMParams.SinglePhase = 1;
    const bool removeBackground = arguments.contains("--remove-background");
    const bool smooth = arguments.contains("--smooth");

    std::map<QString, SetTally> sets;
    ForEachCase(arguments[1], [&](const CaseField& field) {
        if (arguments.contains("--chemistry"))
            AllowOnly(field("elements").split(u' '));

        SetTally& set = sets[field("set")];
        ++set.Patterns;
        // A file that the program refuses to read is searched by no one.
        if (const QString refusal = PatternRefusal(); !refusal.isEmpty()) {
            std::printf("%s\t0.0\t\n", qPrintable(field("file")));
            std::fprintf(stderr, "%s: %s\n", qPrintable(field("file")), qPrintable(refusal));
            return;
        }
        if (removeBackground && SampleBackground(Sampling::Quiet))
            PurgeBack(PurgeKind::Background);
        if (smooth)
            DataSmooth(true);
        Search plain;
        if (!variation.IsNone()) {
            const Pattern measured = CurrentScan;
            plain = SearchCurrent(database);
            InstallVaried(measured, variation);
        }
        const Search search = SearchCurrent(database);
        std::printf("%s\t%.1f\t%s\n", qPrintable(field("file")), search.Time, qPrintable(search.Hits.join(u' ')));
        if (search.Hits.isEmpty())
            std::fprintf(stderr, "%s: %s\n", qPrintable(field("file")), qPrintable(search.WhyNone));
        if (!variation.IsNone() && search.Checked != plain.Checked)
            set.Changed << field("file");
        if (!variation.IsNone() && search.Phases != plain.Phases)
            set.Renamed << field("file");
        if (const QString twin = TwinKey(field("file")); !twin.isEmpty())
            set.Twins[twin] << search.Checked.join(u' ');
        if (const QString twin = TwinKey(field("file")); !twin.isEmpty())
            set.TwinNames[twin] << search.Phases.join(u' ');
    });
    Report(sets, !variation.IsNone());
    return 0;
}

const Verb verb{
    "searchmatch",
    "REFERENCES.tsv CASES.tsv [--chemistry] [--cards N] [--solid-solution PERCENT] [--severe-orientation] "
    "[--single-phase] [--remove-background] [--smooth] [--current-settings] "
    "[--counts FACTOR] [--step-parts N] "
    "[--step-times N] [--zero DEGREES] [--from DEGREES] [--to DEGREES] [--fewer SHARE] [--strip-ka2] [--cells SHARE]",
    SearchCases};

} // namespace
} // namespace kelo
