#pragma once

#include <QString>

namespace kelo {

/// A numbered text of the user interface. Each folder lists its own in its strings.h.
struct ResText {
    int Id = 0;
    const char* Utf8 = "";

    operator QString() const { return QString::fromUtf8(Utf8); }
};

inline QString GetResText(ResText text)
{
    return text;
}

/// The text with its first "%1", "%2" and "%3" filled in. An empty `s2` or `s3` leaves its placeholder standing.
QString ResTextSub(ResText text, const QString& s1, const QString& s2 = {}, const QString& s3 = {});

/// The text with "%1" replaced by the shortest decimal form of `value`.
QString ResTextNum(ResText text, double value);

/// A caption without the "&" that marks its shortcut letter.
QString StripAmpersand(QString caption);

/// A caption as a control is given it: an "&" before a blank, or at the end, marks no shortcut letter and is shown.
QString ShownCaption(const QString& caption);

} // namespace kelo
