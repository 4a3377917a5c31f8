/*
 * Builds the explorer's type rows and the compact mask made from them, and finds a file's type in
 * that mask. Rows come from the built-in texts or from a user's extension and label; TypeMask then
 * reduces the chosen ones to entries such as raw(9), which TypeIndexOf and SingleTypeOf read back.
 * All of them rely on an extension being exactly three characters, padded with blanks.
 */
#include "engine/explorer/typelist.h"

#include "engine/explorer/strings.h"

#include <array>

namespace kelo {

QStringList BuiltInTypeRows()
{
    // The order here sets each type's number, since a row's place is what the mask and the cache
    // carry.
    static constexpr std::array texts{
        Str::ExplorerType0,  Str::ExplorerType1,  Str::ExplorerType2,  Str::ExplorerType3,  Str::ExplorerType4,
        Str::ExplorerType5,  Str::ExplorerType6,  Str::ExplorerType7,  Str::ExplorerType8,  Str::ExplorerType9,
        Str::ExplorerType10, Str::ExplorerType11, Str::ExplorerType12, Str::ExplorerType13, Str::ExplorerType14,
        Str::ExplorerType15, Str::ExplorerType16, Str::ExplorerType17, Str::ExplorerType18, Str::ExplorerType19,
        Str::ExplorerType20, Str::ExplorerType21, Str::ExplorerType22, Str::ExplorerType23, Str::ExplorerType24,
        Str::ExplorerType25, Str::ExplorerType26, Str::ExplorerType27, Str::ExplorerType28, Str::ExplorerType29,
        Str::ExplorerType30, Str::ExplorerType31, Str::ExplorerType32, Str::ExplorerType33, Str::ExplorerType34,
        Str::ExplorerType35, Str::ExplorerType36, Str::ExplorerType37, Str::ExplorerType38, Str::ExplorerType39,
        Str::ExplorerType40, Str::ExplorerType41, Str::ExplorerType42, Str::ExplorerType43, Str::ExplorerType44,
        Str::ExplorerType45, Str::ExplorerType46, Str::ExplorerType47, Str::ExplorerType48, Str::ExplorerType49,
        Str::ExplorerType50, Str::ExplorerType51, Str::ExplorerType52, Str::ExplorerType53, Str::ExplorerType54,
        Str::ExplorerType55, Str::ExplorerType56, Str::ExplorerType57, Str::ExplorerType58, Str::ExplorerType59,
        Str::ExplorerType60,
    };
    QStringList rows;
    for (const ResText& text : texts) {
        const QString whole = text;
        const int colon = whole.indexOf(':');
        // For "*.sd : Philips Pattern Files" the colon is at 5, so the pattern keeps its padding
        // blank and the label starts at 7.
        rows << whole.left(colon) + '\t' + whole.mid(colon + 2);
    }
    return rows;
}

QString UserTypeRow(const QString& extension, const QString& label)
{
    QString name = label.trimmed();
    // A parenthesis would end the label where the list shows the type's count.
    if (const int program = int(name.indexOf('<')); program >= 0)
        name = name.left(std::max(program - 1, 0)).trimmed();
    for (const QChar bracket : {QChar('('), QChar(')')}) {
        if (const int at = int(name.indexOf(bracket)); at >= 0)
            name[at] = '_';
    }
    // Tested after the cut at "<", so a label that is nothing but a program in angle brackets
    // counts as empty too.
    if (extension.trimmed().isEmpty() || name.isEmpty())
        return {};
    return "*." + extension.trimmed().toLower().leftJustified(3, ' ') + '\t' + name;
}

QString TypePattern(const QString& row)
{
    return row.left(5).trimmed();
}

QString TypeMask(const QStringList& rows, const std::vector<bool>& chosen)
{
    QString mask;
    for (int i = 0; i < rows.size(); ++i) {
        // Rows beyond the end of a shorter `chosen` are left out. The number is the row's place,
        // not the entry's: choosing the first and third of sav, qlv, dif gives sav(0)dif(2).
        if (chosen.empty() || (std::size_t(i) < chosen.size() && chosen[std::size_t(i)]))
            mask += rows[i].mid(2, 3).leftJustified(3, ' ') + '(' + QString::number(i) + ')';
    }
    return mask.toLower();
}

bool NoTypeChosen(const QString& mask)
{
    // The shortest entry, such as sav(0), has 6 characters.
    return mask.size() < 6;
}

int TypeIndexOf(const QString& name, const QString& mask)
{
    const int slash = name.lastIndexOf('/');
    const int dot = name.lastIndexOf('.');
    // A dot in a folder's name is no extension, and a name with neither dot nor slash has -1 for
    // both and ends here too.
    if (dot <= slash)
        return -1;
    // "photo.jpeg" becomes "jpe", which does not match jpg.
    const QString ext = name.mid(dot + 1).toLower().left(3).leftJustified(3, ' ');
    // Entry by entry, so that an extension never matches across two of them.
    for (int at = 0; at + 5 <= mask.size();) {
        const int close = mask.indexOf(')', at + 4);
        if (mask[at + 3] != '(' || close < 0)
            return -1;
        if (QStringView(mask).mid(at, 3) == ext)
            return mask.mid(at + 4, close - at - 4).toInt();
        // Entries vary in length, as raw(9) and gif(60) do, so the next one starts after the
        // parenthesis found.
        at = close + 1;
    }
    return -1;
}

int SingleTypeOf(const QString& mask)
{
    if (mask.count('(') != 1)
        return -1;
    return mask.mid(4, mask.indexOf(')') - 4).toInt();
}

} // namespace kelo
