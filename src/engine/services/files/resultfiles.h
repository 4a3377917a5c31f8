// The files that hold one kind of result of the current pattern. A reader takes a bare name from the output
// folder, and changes nothing unless the whole file is sound. All tell the user when they fail.
#pragma once

#include "engine/model/notes.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/services/formats/hitfile.h"

#include <QString>

#include <optional>
#include <span>

namespace kelo {

/// *.pks: the peaks, the painted areas and the search parameters.
bool ReadPeakFile(const QString& name);

/// Whether peaks and painted areas that the file `name` kept can be the current pattern's: where those of its scan
/// all lie beyond it, the file was saved with another pattern, which the user is told. The peaks of overlaid scans
/// lie where those scans do.
bool PeaksFitCurrentScan(const QString& name, const NumberedList<PeakRec>& peaks,
                         const NumberedList<PaintRec>& paints = {});
bool SavePeakFile(const QString& path);

/// *.pft. The profiles must lie within the current pattern; the view moves to their range.
bool ReadProfileFile(const QString& name);
bool SaveProfileFile(const QString& path);

/// *.dsp: a d-I list, ready to be overlaid.
std::optional<OverlayRec> ReadDIFile(const QString& name);
bool WriteDListFile(const QString& path, const OverlayRec& list, std::span<const LineRec> lines);

/// *.aid.
bool WriteAidFile(const QString& path, const QString& title, std::span<const LineRec> lines);

enum class PeakScans {
    All,        ///< Also the peaks of the overlaid scans.
    CurrentOnly ///< The current pattern's peaks alone, as a reference card of the pattern holds.
};

/// The peaks at their shown angles, under the pattern's title.
std::optional<OverlayRec> PeakDList(PeakScans scans = PeakScans::All);

enum class DListLayout { Own, Duzo };

/// That list as a file in that layout, whatever the path's extension.
bool WritePeakDList(const QString& path, DListLayout layout);

/// The entries of a list of hits, cards or overlays that a file of the current pattern holds as its own: one kept from
/// the pattern before was matched on that one or put on it, and whatever reads the file takes its entries as this
/// pattern's.
template <class Entry>
NumberedList<Entry> OwnEntries(const NumberedList<Entry>& list)
{
    NumberedList<Entry> own;
    for (const Entry& entry : list)
        if (!entry.IsKept())
            own.Add(entry);
    return own;
}

/// *.plf: the search/match hits, or the card list.
std::optional<NumberedList<CardEntry>> ReadHitFile(const QString& name);
bool SaveHitFile(const QString& path, HitBlock block);
/// The pattern's own entries of that list, as the hit file beside it; nothing is written when it has none.
bool FileOwnHits(const QString& path, HitBlock block);

/// *.not. A note for a shipped pattern goes to the work folder.
bool WriteNotes(const QString& path, const PatternNotesRec& notes);

} // namespace kelo
