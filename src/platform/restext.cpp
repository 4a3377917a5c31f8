#include "platform/restext.h"

#include <algorithm>

namespace kelo {

QString ResTextSub(ResText text, const QString& s1, const QString& s2, const QString& s3)
{
    // The places are found before anything is put in: a value may itself hold "%1", as a file name can.
    const QString pattern = text;
    const QString* const values[] = {&s1, s2.isEmpty() ? nullptr : &s2, s3.isEmpty() ? nullptr : &s3};
    const qsizetype places[] = {pattern.indexOf("%1"), pattern.indexOf("%2"), pattern.indexOf("%3")};

    QString result;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const auto n = std::find(places, places + 3, i) - places;
        if (n < 3 && values[n]) {
            result += *values[n];
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

QString ResTextNum(ResText text, double value)
{
    return ResTextSub(text, QString::number(value, 'G', 15));
}

QString StripAmpersand(QString caption)
{
    if (const qsizetype bracket = caption.indexOf("(&"); bracket >= 0)
        return caption.left(bracket);
    const qsizetype mark = caption.indexOf('&');
    if (mark < 0 || caption.mid(mark + 1, 1) == " ")
        return caption.trimmed();
    // Removing one "&" steps over the next character, so "&&" becomes "&". Before a blank it is no mark.
    for (qsizetype i = mark; i >= 0; i = caption.indexOf('&', i + 1))
        caption.remove(i, 1);
    return caption;
}

QString ShownCaption(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size() + 2);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        shown += caption[i];
        if (caption[i] != '&')
            continue;
        if (i + 1 < caption.size() && caption[i + 1] == '&')
            shown += caption[++i];
        else if (i + 1 == caption.size() || caption[i + 1] == ' ')
            shown += '&';
    }
    return shown;
}

} // namespace kelo
