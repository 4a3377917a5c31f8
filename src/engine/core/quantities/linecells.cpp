/*
 * Lays out Miller indices for the lists, in one column or three by Prefs.HklParentheses, and picks
 * the rows to stress. Captions and cells follow the same preference, so both must be rebuilt when
 * it changes.
 */
#include "engine/core/quantities/linecells.h"

#include "engine/model/colortables.h"
#include "engine/model/prefs.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {

QString HKLText(const Miller& hkl)
{
    // The blank takes the place of the minus sign, which keeps the indices of successive rows
    // aligned.
    const auto withSign = [](int index) { return index < 0 ? NumText(index) : ' ' + NumText(index); };
    return Paren(withSign(hkl.H) + withSign(hkl.K) + withSign(hkl.L));
}

QStringList HKLCaptions()
{
    return Prefs.HklParentheses ? QStringList{"( h k l )"} : QStringList{"h", "k", "l"};
}

QStringList HKLCells(const Miller& hkl)
{
    // One blank per caption keeps the row as wide as its heading.
    if (hkl == Miller())
        return QStringList(HKLCaptions().size(), " ");
    return Prefs.HklParentheses ? QStringList{HKLText(hkl)}
                                : QStringList{NumText(hkl.H), NumText(hkl.K), NumText(hkl.L)};
}

bool IsTopLine(const QString& percent)
{
    // Works on the formatted text, so "100" and "100.0" both match. A black list line colour
    // switches the emphasis off.
    return WindowColors.ListLineColor != Colors::Black && percent.startsWith("100");
}

} // namespace kelo
