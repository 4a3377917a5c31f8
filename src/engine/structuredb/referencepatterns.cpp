/*
 * Calculates powder patterns of stored structures and stores them as reference cards, either a
 * whole database in a new file or one structure in an existing one. Both ways read the record,
 * give it the structure window's options in ForCalculation, and let PatternOfStructure calculate
 * the lines and collect notes on what was left out. The wavelength, anode, beam inclination and
 * options come from global state, so the same database gives other patterns once these change. A
 * new file is written in one go after the loop, from cards gathered in memory.
 */
#include "engine/structuredb/referencepatterns.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/refdb/builder/icsdpatterns.h"
#include "engine/refdb/index/indexformat.h"
#include "engine/refdb/userfiles/userentries.h"
#include "engine/structuredb/gcsdfiles.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/strings.h"
#include "engine/structuredb/structfilecheck.h"
#include "engine/structures/anomalous.h"
#include "engine/structures/calculation/lpfactor.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/readstate.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "numlib/cell/metric.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelo {
namespace {

constexpr int MostLines = 999;
// Once the last structure number exceeds this, CreateReferenceFile numbers its cards by record
// instead.
constexpr int MostPlainNumber = 9999;
constexpr double LeastSpacing = 0.85; // angstrom, where the lines of a reference pattern end
constexpr float FirstAngle = 2;       // degrees

/// A stored structure as the structure window would calculate it: its own figures, the window's settings, and not the
/// texture or scale of the window's structure.
Structure ForCalculation(const GcsdRecord& record)
{
    Structure s = WithCalculationOptions(record, CurrentStructure.Header);
    // Comes after the options are merged, as it looks at the range that the merged header holds
    // and keeps a usable one.
    SetReferenceRange(s.Header);
    CalcVolume(s.Cell);
    ReadScatFactors(s);
    return s;
}

/// What a stored structure's pattern was calculated without: atoms whose anisotropic values no crystal has take their
/// isotropic B, "Invalid Temperature Factor [O1, O2]", and reflections where the LP factor has no value none.
struct CalcNotes {
    QString InvalidTemperature;
    QString UndefinedLp;
};

/// The reference pattern of a stored structure; none when it has no lines.
std::optional<ReferencePattern> PatternOfStructure(const Structure& s, CardId id, CalcNotes& notes)
{
    // Stays empty for an unknown space group or a structure without atoms, so these leave by the
    // same test as a calculation without lines.
    CalcResult pattern;
    // The beam inclination is the structure window's, as its calculation takes it.
    const CalcOptions options{.Purpose = CalcPurpose::Quiet, .BeamInclination = StructSettings.BeamAngle};
    if (SpaceGroupTable.Has(s.Cell.SpaceGroup) && s.AtomCount() > 0)
        pattern = CalcPowderPattern(s, ReadSymmetryOps(s.Cell.SpaceGroup),
                                    {.Wavelength = Lambda(), .Anode = PlotState.AnodeIndex}, options);
    // The notes are not touched on this way out, so callers may use them only when there is a
    // pattern.
    if (!pattern.HasIntensity() || pattern.Lines.Empty())
        return std::nullopt;
    notes.InvalidTemperature =
        pattern.InvalidTemperature || !pattern.NegativeBAtoms.empty() ? InvalidTemperatureText(s, pattern) : QString();
    // Takes the same beam inclination as the calculation, so that the text speaks of the LP factor
    // that was really applied.
    notes.UndefinedLp = UndefinedLpText(pattern, LpSettingsOf(s.Header, options.BeamInclination));
    return PatternOfStructure(s, pattern, id, MostLines);
}

/// Logs beside the database that a structure's pattern was calculated so.
void LogCalcNote(const QString& gcsdPath, const GcsdEntry& entry, const Structure& s, const QString& note)
{
    LogGcsdEvent(gcsdPath, "!!! " + InBracketsSp(CSDNumberLabel(gcsdPath, entry.Number)) + s.Name + u' ' + note);
}

} // namespace

bool ValidUserSet(int set)
{
    return set == 0 || (set >= 90 && set <= 99);
}

int FreeUserSet()
{
    // Searched from 99 down. The 0 returned when all ten are taken is itself accepted by
    // ValidUserSet, so a caller must not read it as a free set in the nineties.
    for (int set = 99; set >= 90; --set)
        if (!IsSetTaken(set))
            return set;
    return 0;
}

ReferenceFileResult CreateReferenceFile(const QString& gcsdPath, const QString& name, int set,
                                        const std::function<bool(double)>& proceed)
{
    ReferenceFileResult result;
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(gcsdPath);
    // Decided once for the whole database, so that one file does not mix the two kinds of number,
    // which could collide.
    const bool byRecord = ReadGcsdCounts(gcsdPath).value_or(GcsdCounts{}).LastNumber > MostPlainNumber;
    std::vector<StoredCard> cards;
    // Counts all present records beforehand, including those that a stopped run does not reach.
    result.Structures = int(std::ranges::count_if(entries, [](const GcsdEntry& entry) { return !entry.Deleted; }));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The share counts deleted records too: with 200 entries it runs from 0 to 0.995. A
        // refusal only leaves the loop, and the cards made so far are still written.
        if (proceed && !proceed(double(i) / double(entries.size()))) {
            result.Stopped = true;
            break;
        }
        const GcsdEntry& entry = entries[i];
        if (entry.Deleted)
            continue;
        // The record number is the place in the directory, deleted entries included: the third
        // record stays 3 though the second is deleted. The structure's own number goes along in
        // either case.
        const CardId id{set, byRecord ? int(i) + 1 : entry.Number, entry.Number};
        const Structure s = ForCalculation(ReadStoredStructure(gcsdPath, entry));
        CalcNotes notes;
        const std::optional<ReferencePattern> pattern = PatternOfStructure(s, id, notes);
        if (!pattern) {
            ++result.Skipped;
            continue;
        }
        // Pairs each note with its counter; one structure may raise both.
        for (const auto& [note, count] : {std::pair{notes.InvalidTemperature, &result.InvalidTemperature},
                                          {notes.UndefinedLp, &result.UndefinedLp}})
            if (!note.isEmpty()) {
                ++*count;
                LogCalcNote(gcsdPath, entry, s, note);
            }
        // Cards are numbered from 1 without gaps, as skipped structures add none; the size is
        // taken before the card is appended.
        cards.push_back(EncodeCard(*pattern, int(cards.size()) + 1));
        ++result.Written;
    }
    // The settings that the patterns were calculated with: no texture or overall B of the window's structure.
    StructRec settings = CurrentStructure.Header;
    // Works on a copy, so the structure window keeps its own values.
    ClearShownValues(settings);
    SetReferenceRange(settings);
    WriteUserfile(name, cards,
                  {{"xrd", CalcPatternText(settings, {.Wavelength = Lambda(), .Anode = PlotState.AnodeIndex})}});
    return result;
}

bool AddStructureToUserfile(const QString& gcsdPath, const GcsdEntry& entry, int db)
{
    CardId id = NextFreeId(db);
    id.Flags = entry.Number;
    const Structure s = ForCalculation(ReadStoredStructure(gcsdPath, entry));
    CalcNotes notes;
    const std::optional<ReferencePattern> pattern = PatternOfStructure(s, id, notes);
    if (!pattern) {
        ShowStatus(Status::Logged, ResTextSub(Str::NoStructureLines, s.Name));
        return false;
    }
    // The notes are logged only after this succeeds, so a failed write leaves no remark about a
    // card that does not exist.
    if (!WriteUserIndex(db, std::span(&*pattern, 1)))
        return false;
    ReportAdded(db, id);
    for (const QString& note : {notes.InvalidTemperature, notes.UndefinedLp})
        if (!note.isEmpty()) {
            LogCalcNote(gcsdPath, entry, s, note);
            ShowStatus(Status::Logged, note + SpInBrackets(s.Name));
        }
    return true;
}

QString ReferenceFileNote(const QString& fileName, const ReferenceFileResult& result)
{
    QString note = ResTextSub(Str::UserfileCreated, fileName);
    if (result.Skipped > 0)
        note += "\n" + ResTextSub(Str::StructuresWithoutPattern, QString::number(result.Skipped),
                                  QString::number(result.Structures));
    if (result.InvalidTemperature > 0)
        note += "\n" + ResTextSub(Str::InvalidTemperatureCalculated, QString::number(result.InvalidTemperature),
                                  QString::number(result.Structures));
    if (result.UndefinedLp > 0)
        note += "\n" + ResTextSub(Str::UndefinedLpCalculated, QString::number(result.UndefinedLp),
                                  QString::number(result.Structures));
    if (result.Stopped)
        note += "\n" + ResTextSub(Str::StoppedAfterStructures, QString::number(result.Written + result.Skipped),
                                  QString::number(result.Structures));
    return note;
}

void SetReferenceRange(StructRec& header)
{
    if (header.TwoThetaTo > header.TwoThetaFrom)
        return;
    // Bragg's law for the least spacing: a wavelength of 1.5406 gives 1.5406 / 1.7 = 0.906, so the
    // range ends near 130 degrees. From 1.7 on the sine reaches 1 and no angle belongs to that
    // spacing; 150 degrees is taken instead.
    const double sine = Lambda() / (2 * LeastSpacing);
    header.TwoThetaFrom = FirstAngle;
    header.TwoThetaTo = sine < 1 ? SinToTwoTheta(sine) : 150.0F;
}

} // namespace kelo
