#include "engine/searchmatch/hits/hitstate.h"

#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/model/searchmatch.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/formats/hitfile.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/safesave.h"

namespace kelo {
namespace {

constexpr int FewestSavedHits = 3;

QString HitStateFile()
{
    return ProgFileName("shs");
}

void XferLine(Codec& c, LineRec& line)
{
    c.F32(line.D, line.TwoTheta).I16(line.Intensity, line.H, line.K, line.L, line.AltIntensity).Pad(2);
}

/// The hits, then the lines of all of them as one table with an unused first entry. A long list has more lines than
/// the 16-bit positions and total can count, so reading relies on each hit's own number of lines.
void XferHitState(Codec& c, NumberedList<CardEntry>& hits)
{
    int lineCount = 0;
    c.Counted<std::int16_t>(hits, [&](CardEntry& hit) {
        hit.LineCount = CountOf(hit.Lines);
        int linesBefore = static_cast<std::int16_t>(lineCount);
        XferHitRecord(c, hit, linesBefore);
        if (hit.LineCount < 0 || hit.LineCount > MaxCardLines)
            ThrowBadData();
        lineCount += hit.LineCount;
    });

    auto storedCount = static_cast<std::uint16_t>(lineCount);
    LineRec unused;
    XferLine(c.U16(storedCount), unused);
    for (CardEntry& hit : hits) {
        hit.Lines.resize(hit.LineCount);
        for (LineRec& line : hit.Lines)
            XferLine(c, line);
    }
}

} // namespace

bool SaveHitState()
{
    // A copy of a longer list stays on disk, but the user is no longer offered it.
    return SMState.HitStateKept = SMHits.Count() >= FewestSavedHits && Guarded("shs", [] {
                                      Codec out;
                                      XferHitState(out, SMHits);
                                      SaveBytes(HitStateFile(), out.Bytes());
                                      SMState.HitStateKeptFrom.clear();
                                      for (const CardEntry& hit : SMHits)
                                          SMState.HitStateKeptFrom << hit.KeptFrom;
                                  });
}

bool RestoreHitState()
{
    return HasHitState() && Guarded("shs", [] {
               Codec in(ReadBytes(HitStateFile()));
               NumberedList<CardEntry> hits;
               XferHitState(in, hits);
               if (SMState.HitStateKeptFrom.size() == hits.Count())
                   for (int hit = 1; hit <= hits.Count(); ++hit)
                       hits[hit].KeptFrom = SMState.HitStateKeptFrom[hit - 1];
               SMHits = std::move(hits);
               HiddenHits.Clear();
               ListHits();
           });
}

bool HasHitState()
{
    return FileExists(HitStateFile());
}

bool HitStateOffered()
{
    return SMState.HitStateKept && HasHitState();
}

void DeleteHitState()
{
    SMState.HitStateKept = false;
    if (HasHitState())
        KillFile(HitStateFile());
}

} // namespace kelo
