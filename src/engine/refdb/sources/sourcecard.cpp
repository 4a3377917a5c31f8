/*
 * Turns a card's free-text colour description and its quality mark into bit masks, by two
 * functions that share no state.
 */
#include "engine/refdb/sources/sourcecard.h"

namespace kelo {

std::uint32_t ColorBitsOf(const QString& description)
{
    using enum ColorClass;
    // Stems, so that "blu" also finds "bluish" and "purpl" "purplish"; they are lower case, as is
    // the text searched.
    static const std::pair<QStringView, ColorClass> words[]{
        {u"colorless", Colorless}, {u"colourless", Colorless}, {u"white", White},   {u"gray", Gray},
        {u"grey", Gray},           {u"opaque", Gray},          {u"brown", Brown},   {u"tan", Brown},
        {u"black", Black},         {u"dark", Black},           {u"blu", Blue},      {u"red", Red},
        {u"green", Green},         {u"yellow", Yellow},        {u"orange", Orange}, {u"purpl", Purple},
        {u"violet", Purple},       {u"pink", Purple}};

    const QString text = description.toLower();
    // A stem counts only at the start of a word: "colored red" passes over the first "red" and
    // sets Red at the second.
    std::uint32_t bits = 0;
    for (const auto& [word, color] : words)
        for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
            if (at == 0 || !text[at - 1].isLetter())
                bits |= 1U << int(color);
    // Text without a listed word gives Others, blank text 0.
    return bits == 0 && !text.trimmed().isEmpty() ? 1U << int(Others) : bits;
}

std::uint8_t ClassBitsOf(QStringView qualityMark)
{
    if (qualityMark == u"O") // doubtful
        return CardSummary::Uncommon;
    return qualityMark == u"B" ? CardSummary::Intermediate : 0; // neither starred, indexed nor calculated
}

} // namespace kelo
