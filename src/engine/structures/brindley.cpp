/*
 * Loads a table of correction factors from a small binary file and looks factors up in it. The
 * table and the mark that it was read are shared by the whole program: BrindleyTableReadable loads
 * at its first call, and BrindleyTableMissing goes through it. BrindleyFactor only looks up and
 * loads nothing, so one of those calls must come before it.
 */
#include "engine/structures/brindley.h"

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/structures/strings.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

#include <cmath>

namespace kelo {

QString BrindleyTableFile()
{
    return ProgDirFile("bct");
}

bool ReadBrindleyTable(const QString& path)
{
    // Set before anything can fail, so that a failed read counts as done and BrindleyTableReadable
    // does not try the file again.
    BrindleyTableRead = true;
    BrindleyTable = {};
    // A file that is missing or of another length holds no table, which each caller says in its own result.
    if (SafeFileLen(path) != BrindleyFileSize)
        return false;
    try {
        Codec in(ReadBytes(path, BrindleyFileSize + 1));
        if (in.Remaining() != BrindleyFileSize || !in.TakeTag(BrindleyTag))
            return false;
        // Filled apart from the shared table: an Error halfway through the 29 points leaves that
        // one all 0.
        std::array<BrindleyPoint, 29> table{};
        in.Record(table);
        BrindleyTable = table;
    } catch (const Error&) {
        FaultMsg(ResTextSub(Str::InvalidBrindleyTable, FilePart(path)), Msg::Critical);
    }
    // A first factor of 0 is the sign of an empty table.
    return BrindleyTable[0].Factor != 0;
}

bool BrindleyTableReadable()
{
    return BrindleyTableRead ? BrindleyTable[0].Factor != 0 : ReadBrindleyTable(BrindleyTableFile());
}

QString BrindleyTableMissing()
{
    return BrindleyTableReadable() ? QString() : ResTextSub(Str::BrindleyWithoutTable, FilePart(BrindleyTableFile()));
}

float BrindleyFactor(float muPhase, float muMean, float radius)
{
    constexpr float NoCorrection = 0.001F;
    const float t = BrindleyArgument(muPhase, muMean, radius);
    if (t < -BrindleyTableEnd)
        return BrindleyTable.front().Factor;
    if (t > BrindleyTableEnd)
        return BrindleyTable.back().Factor;
    if (std::abs(t) < NoCorrection)
        return 1;
    // The first point beyond t, which relies on ascending arguments. For 300 and 100 per cm and a
    // radius of 0.0005 cm, t is 0.1.
    const auto above = std::ranges::find_if(BrindleyTable, [t](const BrindleyPoint& p) { return p.Argument > t; });
    // Without a point on both sides there is nothing to interpolate, and above - 1 would leave the
    // array at its start.
    if (above == BrindleyTable.begin() || above == BrindleyTable.end())
        return (above == BrindleyTable.end() ? BrindleyTable.back() : BrindleyTable.front()).Factor;
    const BrindleyPoint& below = *(above - 1);
    return below.Factor + (above->Factor - below.Factor) * (t - below.Argument) / (above->Argument - below.Argument);
}

QString BrindleyTableDoubt(const QString& name, float muPhase, float muMean, float size)
{
    const float argument = BrindleyArgument(muPhase, muMean, static_cast<float>(BrindleyRadius(size)));
    // Written as a negation so that an argument that is not a number gives no doubt either.
    if (!(std::abs(argument) > BrindleyTableEnd))
        return {};
    return ResTextSub(Str::DoubtBeyondBrindley, name, FormatNum(argument, 2), QString::number(size));
}

} // namespace kelo
