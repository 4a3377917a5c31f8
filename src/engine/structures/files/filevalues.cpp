/*
 * Reads single values out of the words and columns of structure files. ParseEsdValue consumes its
 * text word by word, so a caller can walk along a line by calling it repeatedly, while EsdValueOf
 * works on a copy. Both accept what is no number; ReadEsdNumber and HoldsNoNumber are the strict
 * checks to make first.
 */
#include "engine/structures/files/filevalues.h"

#include "engine/structures/coordtext.h"
#include "engine/structures/strings.h"
#include "platform/cif.h"
#include "platform/convert.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"

#include <cmath>
#include <limits>

namespace kelo {

EsdValue ParseEsdValue(QString& text)
{
    text = text.trimmed();
    QString word = SplitFirstWord(text);
    // Joins a bracket that stands apart to its value: from "5.43 (2) 90" the word becomes
    // "5.43(2)" and "90" stays. A bracket with a blank inside is left in the text.
    if (text.startsWith(u'(') && !word.contains(u'(')) {
        const qsizetype close = text.indexOf(u')');
        if (close > 0 && !text.left(close).contains(u' ')) {
            word += text.left(close + 1);
            text = text.mid(close + 1).trimmed();
        }
    }
    EsdValue result;
    const qsizetype open = word.indexOf(u'(');
    result.Value = ParseFraction(open >= 0 ? word.left(open) : word);
    result.Esd = float(CifUncertainty(word));
    return result;
}

EsdValue EsdValueOf(const QString& text)
{
    QString rest = text;
    return ParseEsdValue(rest);
}

std::optional<EsdValue> ReadEsdNumber(const QString& text)
{
    QString word = text.trimmed();
    if (const qsizetype open = word.indexOf(u'('); open > 0 && word.endsWith(u')'))
        word.truncate(open);
    word = word.trimmed();
    const qsizetype slash = word.indexOf(u'/');
    const std::optional<double> number = ParseNumber(slash > 0 ? word.left(slash) : word);
    const std::optional<double> denominator = slash > 0 ? ParseNumber(word.mid(slash + 1)) : 1.0;
    // The check is made in double, before narrowing: "1/0" and "1e39", which a float cannot hold,
    // give none.
    if (!number || !denominator || *denominator <= 0 || !std::isfinite(*number / *denominator) ||
        std::abs(*number / *denominator) > std::numeric_limits<float>::max())
        return std::nullopt;
    return EsdValueOf(text);
}

bool HoldsNoNumber(const QString& column)
{
    const QString word = column.trimmed().section(u' ', 0, 0);
    // An empty column is not an error here; the caller keeps its default.
    return !word.isEmpty() && !ReadEsdNumber(word);
}

int ChargeFromSymbol(const QString& symbol)
{
    const QString text = symbol.trimmed();
    qsizetype sign = text.indexOf(u'+');
    if (sign < 0)
        sign = text.indexOf(u'-');
    if (sign < 0)
        return 0;
    const int direction = text[sign] == u'-' ? -1 : 1;
    // A sign at the end has its digits in front: in "Fe3+" the walk back stops at the letter "e"
    // and leaves "3". No digits mean 1. Otherwise, as in "Fe+3", the number is read from the sign
    // on.
    if (sign == text.size() - 1) {
        qsizetype first = sign;
        while (first > 0 && text[first - 1].unicode() <= 64)
            --first;
        const QString digits = text.mid(first, sign - first);
        const double value = digits.isEmpty() ? 1 : Val(digits);
        return ClampToInt(direction * value, -99, 99);
    }
    return ClampToInt(Val(text.mid(sign)), -99, 99);
}

QString SplitFirstWord(QString& text)
{
    // The text should be trimmed beforehand: a leading blank gives an empty word.
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0) {
        QString word = text;
        text.clear();
        return word;
    }
    QString word = text.left(blank);
    text = text.mid(blank + 1).trimmed();
    return word;
}

QString StructureFileText(const QString& path, qint64 largest)
{
    // The size is checked before the file is read into memory.
    if (SafeFileLen(path) > largest)
        throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::FileTooLarge, path));
    return DecodeText(ReadBytes(path));
}

} // namespace kelo
