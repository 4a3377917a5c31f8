/*
 * Compares the line patterns of two cards, and reads and writes the groups of cards found alike. A
 * group file is named after its representative and has a heading line, then one member a line. The
 * member functions must agree on that layout, since members are taken apart by position.
 */
#include "engine/searchmatch/setup/duplicategroups.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/searchmatch/setup/strings.h"
#include "platform/convert.h"
#include "platform/textfile.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr int NumberLength = 7;

QString GroupFile(const CardId& representative)
{
    return DataFileName(FormatPDFNum(representative), "who");
}

int LineCountOf(const LineIndexRec& record)
{
    return std::clamp<int>(record.Count, 0, LineIndexRec::Capacity);
}

} // namespace

// Each line of `a` takes the first line of `b` within the position window and marks it used by
// zeroing its intensity, which is why `b` is a copy.
bool SameLinePattern(const LineIndexRec& a, LineIndexRec b)
{
    constexpr int PositionWindow = 10, IntensityWindow = 20;
    constexpr double ShareToMatch = 0.7;
    const int countA = LineCountOf(a), countB = LineCountOf(b);

    int matches = 0, lastPosition = 0;
    for (int i = 0; i < countA; ++i) {
        lastPosition = std::max<int>(lastPosition, a.Code[i]);
        for (int k = 0; k < countB; ++k) {
            if (std::abs(a.Code[i] - b.Code[k]) < PositionWindow) {
                matches += std::abs(a.Intensity[i] - b.Intensity[k]) < IntensityWindow;
                b.Intensity[k] = 0;
                break;
            }
        }
    }

    int strangers = 0;
    for (int k = 0; k < countB; ++k)
        strangers += b.Code[k] < lastPosition && b.Intensity[k] != 0;

    // With 10 lines in the shorter pattern, 8 must match, and those 8 allow at most 3 strangers.
    // Two empty patterns do not match.
    const int fewest = std::min(countA, countB);
    return matches > (fewest > 2 ? ToInt(fewest * ShareToMatch) : fewest) && matches > 2 * strangers;
}

QString GroupMemberText(const CardId& id, const QString& name)
{
    return FormatPDFNum(id) + u' ' + name;
}

std::optional<CardId> GroupMemberId(const QString& member)
{
    return TryPDFNum(member.left(NumberLength));
}

QString GroupMemberName(const QString& member)
{
    // The name starts after the number and its blank, at index 8.
    return member.mid(NumberLength + 1);
}

std::optional<QStringList> LoadDuplicateGroup(const CardId& representative)
{
    QStringList lines;
    if (ErrorOf([&] { lines = ReadLines(GroupFile(representative)); }))
        return {};
    QStringList members;
    // The heading is skipped unread. A member whose number cannot be read differs from the
    // representative and so stays.
    for (const QString& line : lines.mid(1)) {
        if (const QString member = line.trimmed(); !member.isEmpty() && GroupMemberId(member) != representative)
            members << member;
    }
    return members;
}

bool SaveDuplicateGroup(const CardId& representative, const QStringList& members)
{
    return Guarded("rls",
                   [&] { SaveLines(GroupFile(representative), QStringList{Str::ExcludeDuplicatePhases} + members); });
}

} // namespace kelo
