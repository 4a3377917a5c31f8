#include "engine/refdb/cardreader.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/strings.h"
#include "platform/text.h"

#include <QRegularExpression>

namespace kelo {
namespace {

std::optional<CardPlace> LocateIn(int db, const CardId& id)
{
    if (!RefDB.Has(db) || RefDB[db].Count == 0)
        return {};
    auto index = OpenIndex(db);
    const auto record = index->Find(id);
    return record ? std::optional(CardPlace{db, std::move(index), *record}) : std::nullopt;
}

/// The counts of the current pattern within `halfWidth` degrees of a shown angle.
std::span<const int> CountsAround(double twoTheta, double halfWidth)
{
    const auto point = [](double angle) {
        return std::clamp(CurrentScan.PointAt(angle - PlotState.ZeroShift), 0, CurrentScan.NumPoints() - 1);
    };
    const int first = point(twoTheta - halfWidth);
    return std::span(WorkCounts).subspan(first, point(twoTheta + halfWidth) - first + 1);
}

const Registration registration{
    [] { Command::ReadCard.Handle([](CardEntry& card) { return ReadCard(card, IfAbsent::Silent); }); }};

} // namespace

std::optional<CardPlace> LocateCard(const CardId& id, const QString& db)
{
    if (const auto home = FindDB(db)) {
        if (auto place = LocateIn(*home, id); place || (InUserSets(id.Set) && RefDB[*home].Count > 0))
            return place;
    }
    if (auto place = LocateIn(InUserSets(id.Set) ? CurrentUserDB : RefDbOptions.CurrentRefDB, id))
        return place;
    // Copies in user files come last: only a database's own card leads on to its full text.
    for (const bool userFiles : {false, true})
        for (int other = 0; other <= RefDBCount(); ++other)
            if ((RefDB[other].Kind == DbKind::UserFile) == userFiles)
                if (auto place = LocateIn(other, id))
                    return place;
    return {};
}

void PreferCurrentDatabase(CardEntry& card)
{
    const int current = RefDbOptions.CurrentRefDB;
    if (card.Db.isEmpty() && LocateIn(current, card.Id))
        card.Db = RefDB[current].Name;
}

bool ReadCard(CardEntry& card, IfAbsent ifAbsent)
{
    const bool report = ifAbsent == IfAbsent::Report;
    if (!(report ? CheckPDFIndex() : PDFReady()))
        return false;
    const auto place = LocateCard(card.Id, card.Db);
    if (!place) {
        if (report)
            ShowStatus(Status::Logged, ResTextSub(Str::NotInIndex, CardPDFNum(card)));
        return false;
    }
    const CardEntry stored = place->Index->Entry(place->Record);
    card.Id = stored.Id;
    card.Db = stored.Db;
    card.Name = stored.Name;
    card.Formula = stored.Formula;
    card.MineralGroup = stored.MineralGroup;
    card.Summary = stored.Summary;
    card.Chemistry = stored.Chemistry;
    card.MaxIntensity = stored.MaxIntensity;
    card.LineCount = card.Lines.empty() ? stored.LineCount : CountOf(card.Lines);
    return true;
}

namespace {

bool IsListedAt(const CardPlace& place, const ListedAs& listed)
{
    constexpr float EdgeTolerance = 0.0006F; // angstrom; lists write the cell to four decimals
    const CardEntry stored = place.Index->Entry(place.Record);
    const bool sameCell =
        listed.Edge[0] > 0 && std::ranges::equal(stored.Summary.Edge, listed.Edge, [&](float one, float other) {
            return std::abs(one - other) <= EdgeTolerance;
        });
    const bool sameChemistry = listed.Chemistry && listed.Chemistry->ElementCount() > 0 &&
                               listed.Chemistry->Elements == stored.Chemistry.Elements &&
                               listed.Chemistry->Amounts == stored.Chemistry.Amounts;
    const bool sameName = stored.Name.simplified() == listed.Name.simplified();
    const bool sameFormula =
        QString(stored.Formula).remove(u' ') == QString(listed.Formula).remove(u' '); // "Zn O" is ZnO
    // A card of the user's that was edited keeps its name and formula, and may have other lines since.
    return (sameName && sameFormula) || ((listed.LineCount <= 0 || stored.LineCount == listed.LineCount) &&
                                         (sameName || sameFormula || sameCell || sameChemistry));
}

/// A shipped database is never added to: a card found there by the number is the one listed, whatever its overlay or
/// entry was named or given since, unless the list names another database. Only a user file gives a number to another
/// card, and a card of a user file that is gone, or a copy edited there, is not the shipped card of its number.
bool IsListedOrFixedAt(const CardPlace& place, const QString& listedDb, const ListedAs& listed)
{
    const bool fixed = !IsUserReferenceFile(RefDB[place.Db]) && (listedDb.isEmpty() || FindDB(listedDb) == place.Db);
    return fixed || IsListedAt(place, listed);
}

} // namespace

bool IsListedCard(const CardEntry& card, const ListedAs& listed)
{
    const auto place = LocateCard(card.Id, card.Db);
    return place && IsListedOrFixedAt(*place, card.Db, listed);
}

ListedRead ReadListedCard(CardEntry& card, const ListedAs& listed)
{
    const auto place = PDFReady() && InUserSets(card.Id.Set) ? LocateCard(card.Id, card.Db) : std::nullopt;
    if (!place || IsListedOrFixedAt(*place, card.Db, listed))
        return ReadCard(card) ? ListedRead::Read : ListedRead::Absent;
    for (int other = 0; other <= RefDBCount(); ++other) {
        if (const auto elsewhere = LocateIn(other, card.Id); elsewhere && IsListedAt(*elsewhere, listed)) {
            card.Db = RefDB[other].Name;
            return ReadCard(card) ? ListedRead::Read : ListedRead::Absent;
        }
    }
    ReadCard(card);
    return ListedRead::Other;
}

QString ListedCardNote(const CardEntry& card, const ListedAs& listed)
{
    return ResTextSub(Str::ListedCardIsAnother, CardPDFNum(card), PhaseCaption(card),
                      PhaseCaption({.Name = listed.Name, .Formula = listed.Formula}));
}

QString NoteIfAnotherCard(const CardEntry& entry)
{
    if (!InUserSets(entry.Id.Set) || (entry.Name.trimmed().isEmpty() && entry.Formula.trimmed().isEmpty()))
        return {};
    const ListedAs listed{entry.Name, entry.Formula, entry.LineCount, entry.Summary.Edge, entry.Chemistry};
    const auto place = PDFReady() ? LocateCard(entry.Id, entry.Db) : std::nullopt;
    return !place || IsListedOrFixedAt(*place, entry.Db, listed)
               ? QString()
               : ListedCardNote(place->Index->Entry(place->Record), listed);
}

std::vector<LineRec> ReadCardLines(const CardEntry& card)
{
    const auto place = LocateCard(card.Id, card.Db);
    if (!place)
        return {};
    std::vector<LineRec> lines = place->Index->Lines(place->Record);
    std::ranges::stable_sort(lines, std::greater(), &LineRec::D);
    SetLineRec(lines, LargestIntensity(lines), HalfLambda());
    return lines;
}

std::optional<ReferencePattern> ReadPattern(const CardEntry& card)
{
    const auto place = LocateCard(card.Id, card.Db);
    return place ? std::optional(place->Index->Pattern(place->Record)) : std::nullopt;
}

void SetLineRec(std::span<LineRec> lines, int maxIntensity, double halfLambda)
{
    const auto sine = [&](const LineRec& line) { return line.D > 0 ? halfLambda / line.D : 0; };
    // A line beyond the reach of the wavelength is not measured at all: it has no variable-slit intensity, and does
    // not set the scale of those that are.
    const auto measured = [&](const LineRec& line) { return sine(line) < 1 ? line.Intensity * sine(line) : 0; };
    double largest = 0;
    for (const LineRec& line : lines)
        largest = std::max(largest, measured(line));
    const double scale = maxIntensity / (largest > 0 ? largest : 1);
    for (LineRec& line : lines) {
        line.AltIntensity = ToInt(scale * measured(line));
        line.TwoTheta = SinToTwoTheta(sine(line));
    }
}

std::optional<CardId> ParsePDFNum(const QString& text, CardNumbers allowed)
{
    const auto id = TryPDFNum(text);
    if (id && (allowed == CardNumbers::Any || InUserSets(id->Set)))
        return id;
    ShowStatus(Status::Logged, Str::InvalidPdfNumber);
    return {};
}

namespace {

/// The number after a code's prefix: directly or after a blank, "#" or "=".
std::optional<int> CodeNumber(const QString& text, const QRegularExpression& code)
{
    const QRegularExpressionMatch match = code.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int number = match.captured(1).toInt();
    return number > 0 ? std::optional(number) : std::nullopt;
}

/// Makes the first card of those databases that holds the structure `number` the current card. `absent` is said when
/// none of them has a card of a structure, `missing` when none has that one.
bool FindStructureCard(const std::vector<int>& databases, int number, ResText absent, ResText missing)
{
    bool any = false;
    for (const int db : databases) {
        const std::shared_ptr<const CardIndex> index = OpenIndex(db);
        for (int record = 0; index && record < index->Count(); ++record) {
            CardEntry card{.Id = index->Id(record), .Db = RefDB[db].Name};
            any = any || card.Id.HasStructure();
            if (card.Id.Flags == number && ReadCard(card, IfAbsent::Silent)) {
                CurrentCard = card;
                return true;
            }
        }
    }
    if (any)
        ShowStatus(Status::Logged, ResTextNum(missing, number));
    else
        ShowStatus(Status::Logged, absent);
    return false;
}

} // namespace

std::optional<int> ParseICSDNum(const QString& text)
{
    static const QRegularExpression code(R"(^\s*(?:ICSD|FIZ)\s*[#=]?\s*(\d{1,9})\s*$)",
                                         QRegularExpression::CaseInsensitiveOption);
    return CodeNumber(text, code);
}

bool FindICSDEntry(int code)
{
    return FindStructureCard(IcsdPatternDatabases(), code, Str::IcsdIndexAbsent, Str::IcsdNotInIndex);
}

std::optional<int> ParseGCSDNum(const QString& text)
{
    static const QRegularExpression code(R"(^\s*(?:GCSD|GCS|G)\s*[#=]?\s*(\d{1,9})\s*$)",
                                         QRegularExpression::CaseInsensitiveOption);
    return CodeNumber(text, code);
}

bool FindGCSDEntry(int number)
{
    std::vector<int> userFiles;
    for (int db = 0; db < int(RefDB.size()); ++db)
        if (RefDB[db].Kind == DbKind::UserFile && RefDB[db].Count > 0)
            userFiles.push_back(db);
    return FindStructureCard(userFiles, number, Str::GcsdIndexAbsent, Str::GcsdNotInIndex);
}

bool IsListed(const NumberedList<CardEntry>& list, const CardEntry& card)
{
    return std::ranges::any_of(list, [&](const CardEntry& listed) { return SameCard(listed.Id, listed.Db, card); });
}

bool SameCard(const CardId& id, const QString& db, const CardEntry& card)
{
    if (!(id == card.Id))
        return false;
    if (!InUserSets(id.Set) || db.isEmpty() || card.Db.isEmpty() || SameText(db, card.Db))
        return true;
    const auto first = LocateCard(id, db);
    const auto second = LocateCard(card.Id, card.Db);
    return first && second && first->Index->Lines(first->Record) == second->Index->Lines(second->Record);
}

float EstimateCardScale(std::span<const LineRec> lines, int maxIntensity)
{
    constexpr double PeakHalfWidth = 0.15;      // degrees
    constexpr double BackgroundHalfWidth = 1.5; // degrees
    constexpr double Significance = 3;          // standard deviations

    const LineRec* strongest = nullptr;
    for (const LineRec& line : lines)
        if (CurrentScan.Covers(line.TwoTheta - PlotState.ZeroShift) &&
            (!strongest || line.Intensity > strongest->Intensity))
            strongest = &line;
    if (!strongest || strongest->Intensity <= 0 || CurrentScan.MaxCount <= 0 || WorkCounts.empty())
        return 1;

    const double top = std::ranges::max(CountsAround(strongest->TwoTheta, PeakHalfWidth));
    // The background under the line, from the lowest counts on either side of it, so that a sloping background is
    // no peak.
    const double flank = (BackgroundHalfWidth + PeakHalfWidth) / 2;
    const double base = (std::ranges::min(CountsAround(strongest->TwoTheta - flank, flank - PeakHalfWidth)) +
                         std::ranges::min(CountsAround(strongest->TwoTheta + flank, flank - PeakHalfWidth))) /
                        2;
    if (top - base <= 2 * Significance * std::sqrt(std::max(base, 1.0))) // the extremes of noise lie on both sides
        return 1;
    // Below 1 % the lines would be drawn at full height, as for a scale that was never set.
    constexpr double LeastScale = 0.01;
    return float(std::max(top / CurrentScan.MaxCount * maxIntensity / strongest->Intensity, LeastScale));
}

} // namespace kelo
