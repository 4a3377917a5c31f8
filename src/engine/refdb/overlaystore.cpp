#include "engine/refdb/overlaystore.h"

#include "engine/core/activitylog.h"
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/colortables.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/quantsetup.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/phaselists.h"
#include "engine/refdb/strings.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/view/readouts.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <functional>

namespace kelo {
namespace {

bool HasRoomFor(const OverlayRec& overlay)
{
    int lines = overlay.LineCount();
    for (const OverlayRec& other : RefOverlay)
        lines += other.LineCount();
    if (OverlayCount() >= MaxOverlays)
        ShowMsg(ResTextNum(Str::OverlayListFull, MaxOverlays), Msg::Information);
    else if (lines > MaxOverlayLines)
        ShowMsg(Str::LineStorageFull, Msg::Information);
    else
        return true;
    return false;
}

bool ColorInUse(ColorRef color)
{
    return std::ranges::any_of(RefOverlay, [color](const OverlayRec& other) { return other.Color == color; });
}

/// The palette's colour for the next overlay, or the first after it that no overlay shows: hits of two searches are
/// each coloured from the start of the palette, and their overlays must be told apart.
ColorRef FreeOverlayColor()
{
    const int next = OverlayCount() + 1;
    for (int i = next; i < next + MaxOverlays; ++i) {
        if (const ColorRef color = DisplayColors.Overlays[i]; !ColorInUse(color))
            return color;
    }
    return DisplayColors.Overlays[next];
}

bool Append(OverlayRec overlay, OverlayColor color)
{
    if (overlay.Lines.empty() || !HasRoomFor(overlay))
        return false;
    if (overlay.ScaleBase <= 0)
        overlay.ScaleBase = 100;
    for (float* factor : {&overlay.IScale, &overlay.DRatio})
        if (*factor == 0)
            *factor = 1;
    if (color == OverlayColor::Next || overlay.Color == 0)
        overlay.Color = DisplayColors.Overlays[OverlayCount() + 1];
    else if (ColorInUse(overlay.Color))
        overlay.Color = FreeOverlayColor();
    SetLineRec(overlay.Lines, LargestIntensity(overlay.Lines), HalfLambda());

    if (RefOverlay.Has(OverlayIndex) && RefOverlay[OverlayIndex].Shown == OverlayShown::Current)
        RefOverlay[OverlayIndex].Shown = OverlayShown::Hidden;
    WriteLog(Str::OverlayLogged, SpInBrackets(RefOverlayCaption(overlay, true)));
    RefOverlay.Add(std::move(overlay));
    OverlayIndex = OverlayCount();
    return true;
}

/// The last new overlay is the selected one: the status line tells its state, as a pick in the overlay box does, in
/// place of what an earlier entry had said.
void ShowNewOverlay()
{
    if (IsInteractive() && RefOverlay.Has(OverlayIndex))
        ShowOverlayShift(OverlayIndex);
}

/// Appends `overlayOf(item)` for each item that has one, until one is refused.
int AppendEach(const auto& items, auto&& overlayOf)
{
    const int before = OverlayCount();
    Progress progress(Str::LoadingPdfData);
    for (int i = 0; i < CountOf(items) && progress.Update(i, CountOf(items)); ++i) {
        std::optional<OverlayRec> overlay = overlayOf(items[i]);
        if (overlay && !overlay->Lines.empty() && !Append(std::move(*overlay), OverlayColor::Keep))
            break;
    }
    progress.End();
    Notify(Changed::Overlays);
    if (OverlayCount() > before)
        ShowNewOverlay();
    return OverlayCount() - before;
}

OverlayRec FittedOverlayOf(const CardEntry& card)
{
    OverlayRec overlay = OverlayOfCard(card);
    if (ScalesToPattern(card))
        overlay.IScale = EstimateCardScale(overlay.Lines, overlay.ScaleBase);
    return overlay;
}

/// What loading a saved list of overlays has to tell once the gauge has ended.
struct ListNotes {
    QStringList Missing;    // d-I files
    QStringList NotIndexed; // card numbers
    QStringList Notes;
};

/// The overlay of the card that a saved entry names; none when another card has its number now, which is noted.
std::optional<OverlayRec> CardOverlayOf(const OverlayRec& entry, ListNotes& notes)
{
    CardEntry card{.Id = entry.Id, .Db = entry.Db};
    switch (ReadListedCard(card, entry.Listed)) {
    case ListedRead::Absent:
        if (FindOverlay(card) == 0) // one on the list already is no fault
            notes.NotIndexed << CardPDFNum(card);
        return {};
    case ListedRead::Other:
        notes.Notes << ListedCardNote(card, entry.Listed);
        return {};
    case ListedRead::Read:
        break;
    }
    return ReadNewCard(card) ? std::optional(OverlayOfCard(card)) : std::nullopt;
}

/// `entry` with the lines, and whatever else it lacks, from its card or file. An entry of a document that holds no
/// d-I list of its name, or whose list has lines that were not read, adds a note to `notes`.
std::optional<OverlayRec> Completed(OverlayRec entry, ListNotes& notes)
{
    std::optional<OverlayRec> source;
    if (entry.IsCard) {
        source = CardOverlayOf(entry, notes);
    } else {
        // The d-I list of a pattern in a document is read from there again; a document that cannot be read is told
        // as any d-I file.
        const QString file = entry.Folder + entry.FileName;
        const QString path = InOutputFolder(file);
        if (const std::optional<XmlNode> root = IsXmlFile(file) ? OpenXmlDocument(path) : std::nullopt) {
            source = ReadXmlDIOverlay(*root, path, entry.Name, notes.Notes);
            if (!source)
                notes.Notes << ResTextSub(Str::NoDIListNamed, entry.Name, file);
        } else {
            source = ReadDIFile(file);
            if (!source && !FileExists(path))
                notes.Missing << file;
        }
    }
    if (!source)
        return {};

    source->Name = entry.Name.isEmpty() ? source->Name : entry.Name;
    source->Formula = entry.Formula.isEmpty() ? source->Formula : entry.Formula;
    source->RIR = entry.RIR == 0 ? source->RIR : entry.RIR;
    source->Shown = entry.Shown;
    source->Shift2T = entry.Shift2T;
    source->IScale = entry.IScale;
    source->DRatio = entry.DRatio;
    source->WtPct = entry.WtPct;
    source->CrystalSize = entry.CrystalSize;
    source->LabelBits = entry.LabelBits;
    source->Color = entry.Color;
    source->Tag = entry.Tag;
    return source;
}

/// An overlay kept from another pattern whose card the user overlays again is a phase of this one, unless the card
/// comes from a match against that other pattern too.
void AdoptOverlay(int overlay, const CardEntry& card)
{
    if (RefOverlay[overlay].IsKept() && !card.IsKept()) {
        RefOverlay[overlay].KeptFrom.clear();
        Notify(Changed::Overlays);
    }
}

std::vector<CardEntry> CardsWhere(const NumberedList<CardEntry>& list, auto&& wanted)
{
    std::vector<CardEntry> cards;
    std::ranges::copy_if(list, std::back_inserter(cards), wanted);
    return cards;
}

int OverlayOrList(const std::vector<CardEntry>& cards)
{
    if (CountOf(cards) <= MostOverlaidAtOnce)
        return OverlayCards(cards);
    AppendToPhaseList(cards);
    return PutIntoCardList;
}

int OverlayMineral(const QString& name)
{
    const auto db = NameIndexDB();
    if (!db) {
        ShowStatus(Status::Logged, Str::MissingMineralIndex);
        return 0;
    }
    std::vector<CardEntry> cards;
    for (const int record : MineralRecords(*db, name))
        cards.push_back(OpenIndex(*db)->Entry(record));
    if (!cards.empty())
        return OverlayOrList(cards);
    ShowStatus(Status::Logged, ResTextSub(Str::CantFind, name));
    return 0;
}

int OverlayListFile(const QString& name)
{
    const ListKind kind = PhaseListKind(name);
    if (kind == ListKind::Overlays || kind == ListKind::Xml)
        return OverlayPhaseList(ReadOverlayList(name));
    return OverlayOrList(CardsOfListFile(name));
}

const Registration registration{[] {
    Command::AddOverlay.Handle([](const OverlayRec& overlay) { return AddOverlay(overlay, OverlayColor::Keep); });
    Command::OverlayPhaseList.Handle([](const std::vector<OverlayRec>& entries) { OverlayPhaseList(entries); });
}};

} // namespace

bool AddOverlay(OverlayRec overlay, OverlayColor color)
{
    const bool added = Append(std::move(overlay), color);
    if (added) {
        Notify(Changed::Overlays);
        ShowNewOverlay();
    }
    return added;
}

void RemoveRefOverlay(int overlay)
{
    Command::UnmatchFits(overlay);
    RefOverlay.Remove(overlay);
    MoveQuantPhase(overlay, 0);
    const bool peaksChanged = FollowMovedOverlay(overlay, 0);
    OverlayIndex = std::min(OverlayIndex > overlay ? OverlayIndex - 1 : OverlayIndex, OverlayCount());
    Notify(Changed::Overlays | (peaksChanged ? Changed::Peaks : Changes{}));
}

namespace {

/// Each place that names the pattern that an overlay, a hit or an accepted phase is kept from.
void ForEachKeptFrom(const std::function<void(QString&)>& visit)
{
    for (OverlayRec& overlay : RefOverlay)
        visit(overlay.KeptFrom);
    // The hits, and the accepted phases that a search matched, become overlays of the pattern they were matched on;
    // and so do the hits hidden behind their group's best and those of the saved hit list, when they come back.
    for (NumberedList<CardEntry>* hits : {&SMHits, &HiddenHits})
        for (CardEntry& hit : *hits)
            visit(hit.KeptFrom);
    for (CardEntry& entry : PhaseIdList)
        if (entry.Fom != 0)
            visit(entry.KeptFrom);
    for (QString& keptFrom : SMState.HitStateKeptFrom)
        visit(keptFrom);
}

} // namespace

void MarkKeptOverlays(const QString& previous, const QString& current, bool rewritten, bool keptFromAnother)
{
    if (previous.isEmpty())
        return;
    // The same file loaded again is the same pattern, whose overlays and hits stay its own.
    const bool samePattern = SamePath(previous, current) && !rewritten;
    ForEachKeptFrom([&](QString& keptFrom) {
        if (keptFrom.isEmpty()) {
            if (!samePattern)
                keptFrom = previous;
        } else if (SamePath(keptFrom, current) && !keptFromAnother) {
            keptFrom.clear();
        }
    });
    Notify(Changed::Overlays);
}

bool AnyKeptFrom(const QString& path)
{
    bool any = false;
    ForEachKeptFrom([&](QString& keptFrom) { any = any || SamePath(keptFrom, path); });
    return any;
}

void EraseKeptOverlays()
{
    for (int overlay = OverlayCount(); overlay >= 1; --overlay)
        if (RefOverlay[overlay].IsKept())
            RemoveRefOverlay(overlay);
}

QStringList KeptPhaseCaptions(int count)
{
    QStringList captions;
    for (int overlay = 1; overlay <= std::min(count, OverlayCount()); ++overlay)
        if (RefOverlay[overlay].IsKept())
            captions << RefOverlayCaption(RefOverlay[overlay], false);
    return captions;
}

OverlayRec OverlayOfCard(const CardEntry& card)
{
    OverlayRec overlay{.IsCard = true,
                       .Id = card.Id,
                       .Db = card.Db,
                       .Name = card.Name,
                       .Formula = card.Formula,
                       .MineralGroup = card.MineralGroup,
                       .Lines = ReadCardLines(card),
                       .ScaleBase = card.MaxIntensity,
                       .Shift2T = card.Shift2T,
                       .IScale = card.IScale,
                       .DRatio = card.DRatio,
                       .System = card.Summary.System,
                       .CrystalSize = card.CrystalSize,
                       .RIR = card.Summary.RIR,
                       .Density = card.Summary.Density,
                       .KeptFrom = card.KeptFrom};
    overlay.HasHKL = std::ranges::any_of(overlay.Lines, [](const LineRec& line) { return line.Hkl() != Miller{}; });
    if (const auto& edge = card.Summary.Edge; overlay.System >= CardSystem::Tetragonal && edge[0] > 0) {
        overlay.CellEdge = edge[0];
        overlay.AxialRatio2 = (edge[2] / edge[0]) * (edge[2] / edge[0]);
    }
    return overlay;
}

bool ScalesToPattern(const CardEntry& card)
{
    return Prefs.ScaleNewOverlays && card.Fom == 0 && card.IScale == 1;
}

int FindOverlay(const CardEntry& card)
{
    // The number of a card of the user's own that an overlay shows may have gone to another card since.
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay)
        if (RefOverlay[overlay].IsCard && SameCard(RefOverlay[overlay].Id, RefOverlay[overlay].Db, card) &&
            (!InUserSets(card.Id.Set) || ReadOverlayCard(overlay)))
            return overlay;
    return 0;
}

bool ReadNewCard(CardEntry& card)
{
    if (const QString note = NoteIfAnotherCard(card); !note.isEmpty()) {
        ShowStatus(Status::Logged, note);
        return false;
    }
    const int overlay = FindOverlay(card);
    if (overlay == 0)
        return ReadCard(card);
    AdoptOverlay(overlay, card);
    ShowStatus(Status::Logged, ResTextSub(Str::AlreadyOnList, CardPDFNum(card)));
    return false;
}

bool AddCardOverlay(const CardEntry& card)
{
    OverlayRec overlay = FittedOverlayOf(card);
    if (overlay.Lines.empty())
        ShowStatus(Status::Logged, ResTextSub(Str::NoLines, CardPDFNum(card)));
    return AddOverlay(std::move(overlay));
}

bool LoadOverlayCard(CardEntry card)
{
    if (!ReadNewCard(card))
        return false;
    CurrentCard = card;
    RefDbPaths.LastCard = CardPDFNum(card);
    Notify(Changed::Card);
    return AddCardOverlay(card);
}

std::optional<CardEntry> ReadOverlayCard(int overlay)
{
    const OverlayRec& shown = RefOverlay[overlay];
    CardEntry card{.Id = shown.Id, .Db = shown.Db};
    if (!shown.IsCard || !ReadCard(card, IfAbsent::Silent))
        return std::nullopt;
    // A card of the user's own may have been deleted since, and its number given to another: the card is the
    // overlay's when it has its lines, or else is known by its texts as that of a saved list is, where the user has
    // edited its lines or moved them to a refined cell since.
    const auto sameLine = [](const LineRec& one, const LineRec& other) {
        return one.D == other.D && one.Intensity == other.Intensity;
    };
    if (!InUserSets(card.Id.Set) || std::ranges::equal(ReadCardLines(card), shown.Lines, sameLine) ||
        IsListedCard(card, {shown.Name, shown.Formula, shown.LineCount()}))
        return card;
    return std::nullopt;
}

int OverlayCards(std::span<const CardEntry> cards)
{
    // The status line takes no text while the gauge runs.
    QStringList others;
    const int added = AppendEach(cards, [&](const CardEntry& card) -> std::optional<OverlayRec> {
        if (const QString note = NoteIfAnotherCard(card); !note.isEmpty()) {
            others << note;
            return {};
        }
        if (const int overlay = FindOverlay(card); overlay != 0) {
            AdoptOverlay(overlay, card);
            return {};
        }
        OverlayRec overlay = FittedOverlayOf(card);
        overlay.Color = card.Checked ? card.ListColor : 0;
        return overlay;
    });
    if (!others.isEmpty())
        ShowStatus(Status::Logged, others.join(' '));
    return added;
}

int OverlayCardList(ListedCards which)
{
    return OverlayCards(
        CardsWhere(PhaseIdList, [which](const CardEntry& card) { return which == ListedCards::All || card.Mark; }));
}

int OverlayTaggedHits()
{
    return OverlayCards(CardsWhere(SMHits, &CardEntry::Checked));
}

bool OverlayHit(int hit)
{
    CardEntry card = SMHits[hit];
    if (!ReadNewCard(card))
        return false;
    OverlayRec overlay = OverlayOfCard(card);
    overlay.Color = card.ListColor;
    return AddOverlay(std::move(overlay), OverlayColor::Keep);
}

int OverlayPhaseList(std::span<const OverlayRec> entries)
{
    // The status line takes no text while the gauge of the loading runs: a missing d-I file or card is told after it.
    ListNotes notes;
    const int added = AppendEach(entries, [&](const OverlayRec& entry) { return Completed(entry, notes); });
    if (!notes.Missing.isEmpty())
        ShowCantFind(notes.Missing.join(", "));
    if (!notes.NotIndexed.isEmpty())
        ShowStatus(Status::Logged, ResTextSub(Str::NotInIndex, notes.NotIndexed.join(", ")));
    if (!notes.Notes.isEmpty())
        ShowStatus(Status::Logged, notes.Notes.join(' '));
    return added;
}

int OverlayByText(const QString& text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return 0;
    if (FileExt(name) == "dsp") {
        const auto overlay = ReadDIFile(name);
        return overlay && AddOverlay(*overlay) ? 1 : 0;
    }
    if (!CheckPDFIndex())
        return 0;
    if (PhaseListKind(name) != ListKind::None)
        return OverlayListFile(name);
    if (const auto code = ParseICSDNum(name))
        return FindICSDEntry(*code) && LoadOverlayCard(CurrentCard) ? 1 : 0;
    if (const auto number = ParseGCSDNum(name))
        return FindGCSDEntry(*number) && LoadOverlayCard(CurrentCard) ? 1 : 0;
    if (!name.front().isDigit())
        return OverlayMineral(name);
    const auto id = ParsePDFNum(name);
    return id && LoadOverlayCard({.Id = *id}) ? 1 : 0;
}

} // namespace kelo
