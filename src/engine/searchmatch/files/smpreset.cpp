/*
 * Moves search settings between the globals and preset files. Saving gathers SMParams, the ticked
 * databases, the main database and two file names into a Preset, and XferPreset writes it; reading
 * fills a Preset by the same function and hands it to Apply, which changes the globals. Apply
 * collects a line for each thing that had to give way, and ReadSMPreset both logs and returns
 * these lines. Databases are stored by kind or name because their index in RefDB belongs to one
 * installation.
 */
#include "engine/searchmatch/files/smpreset.h"

#include "engine/core/folders.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/status.h"
#include "engine/model/cardfilters.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/databases.h"
#include "engine/searchmatch/files/cardlistings.h"
#include "engine/searchmatch/setup/databasechoice.h"
#include "engine/searchmatch/strings.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/presets.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/restext.h"
#include "platform/text.h"

#include <algorithm>

namespace kelo {
namespace {

const QString Extension = QStringLiteral("smp");
constexpr QByteArrayView Tag = "N6";

/// Databases are known by their kind, and user files by their name.
struct StoredChoice {
    int Kind = 0; // or a MainDb
    int Mark = 0; // -1 when ticked; a MainDb has its code again
    QString Name;
};

struct Preset {
    SMParamsRec Params;
    std::vector<StoredChoice> Databases;
    int Main = 0;
    QString ChemFilterFile;
    QString HitListName;
};

// The order and width of these fields are the file format, for reading as well as writing. A field
// moved, added or widened here makes existing presets unreadable or shifts the values after it.
void XferParams(Codec& c, SMParamsRec& p)
{
    c.I16(p.IgnoreOutsideFocus, p.FocusStrongestLine, p.ClassFilterMode, p.SinglePhase, p.ExcludeDuplicates,
          p.ExcludeIsotypes);
    c.Flag16(p.ApplyExclusions, p.ClassWeighting, p.PromoteFrequent).I16(p.FrequentPromotion);
    c.Flag16(p.PromoteFiltered)
        .I16(p.FilteredPromotion, p.UseFluorescence, p.FOMCutoff, p.ColorFOMLimit, p.LowAngleAlert);
    c.I16(p.ExcludeMetallic, p.DemoteExcessLines, p.IntensityMatching, p.TwoThetaMatching, p.SolidSolutionRange,
          p.MaxHits);
    c.I16(p.ExcludeDeleted, p.ExcludeICSD, p.ExcludeOrganics, p.Reserved);
    c.I16(p.SMInputMode, p.TwoThetaWindow, p.FilmData, p.SevereOrientation).Flag16(p.AutoMatchLines);
    c.I16(p.MinMatchLines, p.AnalysisAfterSM);
    c.I16(p.UseChemFilter, p.UseColorFilter, p.UseCellFilter, p.UseDataFilter, p.UseStoichFilter);
}

void XferPreset(Codec& c, Preset& preset)
{
    c.Tag(Tag);
    XferParams(c, preset.Params);
    // The file holds the last index, not the count: three databases give 2, an empty list gives
    // -1. On reading, I16 replaces this value before last + 1 is evaluated, since a chained call
    // finishes before the arguments of the next one.
    int last = static_cast<int>(preset.Databases.size()) - 1;
    c.Tag(Tag).I16(last).Items(preset.Databases, last + 1, [&](StoredChoice& choice) {
        c.I16(choice.Kind, choice.Mark);
        // The name is in the file for user files alone, so Kind has to be transferred first to
        // tell whether one follows.
        if (choice.Kind == DbKind::UserFile)
            c.Text16(choice.Name);
    });
    c.I16(preset.Main).Tag(Tag).Text16(preset.ChemFilterFile).Text16(preset.HitListName);
}

/// A database that a preset ticks and that is not installed: a user file by its name, another by its kind.
QString AbsentDatabase(const StoredChoice& choice)
{
    return choice.Kind == DbKind::UserFile ? choice.Name : ResTextSub(Str::DatabaseOfKind, NumText(choice.Kind));
}

/// What of the preset in `file` gave way, each said as a line: values to their defaults, a main database to another,
/// ticked databases to none.
QStringList Apply(const Preset& preset, PresetPart part, const QString& file)
{
    QStringList absent;
    for (const StoredChoice& choice : preset.Databases) {
        // Databases that the preset doesn't list keep their present flag. An entry with a negative
        // kind, as SaveSMPreset writes for a MainDb, is passed over without a message when no
        // database is found for it.
        if (const auto db = choice.Kind == DbKind::UserFile ? FindDB(choice.Name) : FindDBOfKind(choice.Kind))
            RefDB[*db].Search = choice.Mark != 0;
        else if (choice.Kind >= 0 && choice.Mark != 0)
            absent << AbsentDatabase(choice);
    }
    QStringList said;
    if (part == PresetPart::All) {
        // The checked index is what gets stored; the message names both the number in the preset
        // and the database that took its place.
        const int main = ValidateDbIndex(preset.Main);
        if (main != preset.Main)
            said << ResTextSub(Str::PresetMainDbAbsent, file, NumText(preset.Main),
                               RefDB.Has(main) ? DBName(main) : NumText(main));
        RefDbOptions.SMMainDb = main;
        if (!absent.isEmpty())
            said << ResTextSub(Str::PresetDatabasesAbsent, file, absent.join(", "));
    }
    // A preset keeps the ticks as the user left them, which may name a database and its subfile.
    SettleSearchFlags();
    // The search flags are all that this part takes over. Absent databases were collected above
    // but are not reported here, so the caller gets an empty list.
    if (part == PresetPart::Databases)
        return said;
    SMParams = preset.Params;
    // Repair works on SMParams itself, after the copy, so values out of range never outlast this
    // call.
    if (const QStringList repaired = RepairSMParams(SMParams); !repaired.isEmpty())
        said << ResTextSub(Str::PresetSetToDefaults, file, repaired.join(", "));
    KeepFiltersWithCriteria(SMParams);
    // Only the file part of a stored name counts, so a folder in the preset has no effect. A name
    // that comes out empty leaves the present one in place.
    if (const QString name = CheckFileName(FilePart(preset.ChemFilterFile)); !name.isEmpty())
        RefDbPaths.ChemFilterFile = name;
    // This must come before the check of the listing below, which looks at the name now in force,
    // whether it came from the preset or was there before.
    if (const QString name = CheckFileName(FilePart(preset.HitListName)); !name.isEmpty())
        RefDbPaths.HitListName = name;
    // The program's own listing is there once a hit has been counted; another that the preset names and that is not
    // there has gone, and with it every hit that the preset would promote.
    if (const QString listing = HitListingFile(RefDbPaths.HitListName);
        SMParams.PromoteFrequent && !FileExists(listing) && !SameText(listing, HitListingFile({})))
        said << ResTextSub(Str::PresetHitListingAbsent, file, FilePart(listing));
    return said;
}

} // namespace

QStringList RepairSMParams(SMParamsRec& params)
{
    QStringList repaired;
    // Both limits are allowed values. For example, a MaxHits of 250 stays, while 0 or 251 becomes
    // the value of a freshly made SMParamsRec and adds "22" to the result.
    const auto within = [&]<class T>(int number, T SMParamsRec::*field, T least, T most) {
        if (params.*field < least || params.*field > most) {
            params.*field = SMParamsRec{}.*field;
            repaired << QString::number(number);
        }
    };
    within(3, &SMParamsRec::ClassFilterMode, ClassFilter::ExcludeNone, ClassFilter::CommonOnly);
    within(10, &SMParamsRec::FrequentPromotion, 0, 100);
    within(12, &SMParamsRec::FilteredPromotion, 0, 100);
    within(14, &SMParamsRec::FOMCutoff, 1, 99);
    within(15, &SMParamsRec::ColorFOMLimit, 0, 20);
    within(16, &SMParamsRec::LowAngleAlert, 0, 100);
    within(19, &SMParamsRec::IntensityMatching, 0, 10);
    within(20, &SMParamsRec::TwoThetaMatching, 0, 10);
    within(21, &SMParamsRec::SolidSolutionRange, 0, 50);
    within(22, &SMParamsRec::MaxHits, 1, 250);
    within(33, &SMParamsRec::SMInputMode, SMFocus::MajorPhases, SMFocus::PaintedPeaks);
    within(34, &SMParamsRec::TwoThetaWindow, 0, 8);
    within(38, &SMParamsRec::MinMatchLines, 1, 32);
    within(39, &SMParamsRec::AnalysisAfterSM, SMAnalysis::None, SMAnalysis::RemainingPeaks);
    return repaired;
}

QStringList SMPresetNames()
{
    QStringList names = SearchPresetFiles();
    // The names are stripped in place, so the order given by SearchPresetFiles is kept.
    std::ranges::transform(names, names.begin(), StripExt);
    return names;
}

std::optional<QStringList> ReadSMPreset(const QString& name, PresetPart part)
{
    const QString own = DataFileName(name, Extension);
    // The user's own file wins over a shipped one of the same name; the shipped folder is tried
    // only when the own file does not exist.
    const QString path = FindFile(FileExists(own) ? own : ShippedSearchPresets() + FilePart(own));
    QStringList said;
    const bool read = !path.isEmpty() && ReadInput("smp", path, [part, &said](const QString& file) {
        Codec in(ReadBytes(file));
        // The whole file is read into a local Preset before Apply touches any global, so a file
        // that throws partway leaves the settings as they were.
        Preset preset;
        XferPreset(in, preset);
        said = Apply(preset, part, FilePart(file));
        if (!said.isEmpty())
            ShowStatus(Status::Logged, said.join("  "));
    });
    // An empty list means that the preset was read and nothing gave way; no value means that it
    // was not read. Callers have to keep the two apart.
    return read ? std::optional(said) : std::nullopt;
}

bool SaveSMPreset(const QString& name, std::span<const SMDbChoice> databases)
{
    Preset preset{SMParams, {}, RefDbOptions.SMMainDb, RefDbPaths.ChemFilterFile, RefDbPaths.HitListName};
    // A negative number is a MainDb: its code goes into both Kind and Mark, and a Mark other than
    // 0 counts as ticked. For the others the name is filled in regardless of kind, and XferPreset
    // drops it unless the database is a user file.
    for (const auto& [db, ticked] : databases)
        preset.Databases.push_back(db < 0 ? StoredChoice{db, db, {}}
                                          : StoredChoice{RefDB[db].Kind, ticked ? -1 : 0, DBName(db)});

    return WritePreset(DataFileName(name, Extension), [&] {
        Codec out;
        XferPreset(out, preset);
        return out.Bytes();
    });
}

} // namespace kelo
