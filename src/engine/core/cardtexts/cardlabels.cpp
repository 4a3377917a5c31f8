/*
 * Turns cards and overlays into the texts that name, number and grade them, and reads some of
 * those texts back. Card numbers go through FormatPDFNum and TryPDFNum, which share the sign that
 * tells crystal data from other cards. The quality description is derived from the one-character
 * mark, so the two can't disagree. The notes on kept entries depend on CurrentScan as well as on
 * the entry.
 */
#include "engine/core/cardtexts/cardlabels.h"

#include "engine/core/cardtexts/strings.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/model/scans.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

QString OrQuery(const QString& text)
{
    return text.trimmed().isEmpty() ? "?" : text.trimmed();
}

// Case is ignored, so "\it" counts like "\IT". StripFormatCodes skips two characters after a
// match, so a code of another length would need a change there.
bool StartsWithFaceCode(QStringView text)
{
    return std::ranges::any_of(std::array{u"IT", u"BF", u"RG", u"PI"},
                               [&](QStringView code) { return text.startsWith(code, Qt::CaseInsensitive); });
}

/// The digits that a text begins with; -1 when there are none, or too many for a card number.
int LeadingDigits(QStringView text)
{
    text = text.trimmed();
    const auto end = std::ranges::find_if(text, [](QChar c) { return c < u'0' || c > u'9'; });
    bool valid = false;
    const int value = text.first(end - text.begin()).toInt(&valid);
    return valid ? value : -1;
}

QString KeptNote(const QString& keptFrom)
{
    // An entry that was not kept has no note. Otherwise the note starts with a blank, so that it
    // can directly follow other text.
    if (keptFrom.isEmpty())
        return {};
    // Kept from the file that the pattern is read from, they are of the measurement that it held before this one.
    if (SamePath(keptFrom, CurrentScan.Path()))
        return ' ' + ResTextSub(Str::KeptFromEarlierMeasurement, FilePart(keptFrom));
    return ' ' + ResTextSub(Str::KeptFromPattern, FilePart(keptFrom));
}

} // namespace

// Set 5 and number 586 give "05-0586", or "05+0586" for crystal data.
QString FormatPDFNum(const CardId& id)
{
    return QString::asprintf("%02d%c%04d", id.Set, id.IsCrystalData() ? '+' : '-', id.Number);
}

QString PDFNumText(const CardId& id)
{
    return (id.IsCrystalData() ? "CDF#" : "PDF#") + FormatPDFNum(id);
}

// Takes a number typed with or without a separator, without the "PDF#" or "CDF#" prefix, since the
// first character must be a digit. Nothing is returned for text that gives no valid set and
// number.
std::optional<CardId> TryPDFNum(const QString& text)
{
    const QStringView number = QStringView(text).trimmed();
    if (number.isEmpty() || !number.front().isDigit())
        return {};

    CardId id;
    // The first separator divides set from number, and only '+' marks crystal data. Text after the
    // digits of either part is ignored, so "5-586 x" is set 5, number 586.
    const auto separator = std::ranges::find_first_of(number, QStringView(u"- _+/,."));
    if (separator != number.end()) {
        const auto at = separator - number.begin();
        id = {LeadingDigits(number.first(at)), LeadingDigits(number.sliced(at + 1)),
              *separator == u'+' ? CardId::CrystalData : 0};
    } else if (number.size() < 5) {
        // Up to four characters are a number in set 0: "586" becomes 0 and 586.
        id = {0, LeadingDigits(number)};
    } else {
        // From five characters on, the first two are the set: "050586" becomes 5 and 586.
        id = {LeadingDigits(number.first(2)), LeadingDigits(number.sliced(2))};
    }
    // This also catches the -1 that LeadingDigits returns for a part without usable digits.
    if (id.Set < 0 || id.Set > 99 || id.Number < 1 || id.Number >= NumbersPerSet)
        return {};
    return id;
}

QString PhaseCaption(const CardEntry& card)
{
    const QString name = OrQuery(card.Name);
    const QString formula = OrQuery(card.Formula);
    // A mineral is led by its name, as in "Quartz - SiO2", any other phase by its formula. A blank
    // part shows as "?", so the dash always has text on both sides.
    return card.IsMineral() ? name + " - " + formula : formula + " - " + name;
}

QString RefOverlayLabel(const OverlayRec& overlay, OverlayLabel form)
{
    // A card has no path form: anything but Number gives it the prefixed number.
    if (overlay.IsCard)
        return form == OverlayLabel::Number ? FormatPDFNum(overlay.Id) : PDFNumText(overlay.Id);
    return form == OverlayLabel::Path ? overlay.Folder + overlay.FileName : overlay.FileName;
}

QString RefOverlayCaption(const OverlayRec& overlay, bool withLabel)
{
    const QString name = overlay.Name.trimmed();
    const QString formula = overlay.IsCard ? overlay.Formula.trimmed() : QString();
    // A mineral goes by its short name, which a name all in brackets lacks; an empty or unknown part is left out.
    const bool mineral = overlay.MineralGroup != 0;
    QStringList parts;
    for (const QString& part : {mineral ? ShownPhaseName(name) : formula, mineral ? formula : name})
        if (!part.isEmpty() && part != "?")
            parts << part;
    // Joining only the parts that remain avoids a stray dash: with the formula unknown, the name
    // stands alone.
    const QString caption = parts.join(" - ");
    return withLabel ? RefOverlayLabel(overlay) + "> " + caption : caption;
}

QString KeptOverlayNote(const OverlayRec& overlay)
{
    return KeptNote(overlay.KeptFrom);
}

QString KeptHitNote(const CardEntry& card)
{
    return KeptNote(card.KeptFrom);
}

QString FomText(const CardEntry& card)
{
    // The figure is stored in tenths, so 57 shows as 5.7; zero stands for none and stays empty.
    return card.Fom == 0 ? QString() : FormatFixed(card.Fom / 10.0, 1);
}

QString KeptFromNames(std::span<const CardEntry> cards)
{
    QStringList patterns;
    // Duplicates are judged by file name alone, so files of the same name in different folders are
    // listed once, in the order of the cards.
    for (const CardEntry& card : cards)
        if (card.IsKept() && !patterns.contains(FilePart(card.KeptFrom)))
            patterns << FilePart(card.KeptFrom);
    return patterns.join(", ");
}

QString QualityMarkText(const CardEntry& card)
{
    // The flags are compared as a whole and take precedence over the class bits. Of those,
    // Uncommon is tested before Intermediate, so a card with both gets "?".
    switch (card.Id.Flags) {
    case CardId::Deleted:
        return "D";
    case CardId::CrystalData:
        return "N";
    case CardId::UserEntry:
        return "U";
    }
    if (card.Summary.ClassBits & CardSummary::Uncommon)
        return "?";
    if (card.Summary.ClassBits & CardSummary::Intermediate)
        return " ";
    return InCalcSets(card.Id.Set) ? "C" : "+";
}

QString CardQualityText(const CardEntry& card)
{
    // Each mark is exactly one character, the intermediate class's blank included, so front()
    // always has one to read. A new mark needs a case here, or it is described as the common
    // class.
    switch (QualityMarkText(card).front().unicode()) {
    case 'D':
        return Str::Deleted;
    case 'N':
        return Str::NistCrystalData;
    case 'U':
        return Str::KelosUserfile;
    case '?':
        return Str::UncommonClass;
    case ' ':
        return Str::IntermediateClass;
    case 'C':
        return Str::Calculated;
    default:
        return Str::CommonClass;
    }
}

QString CardSourceText(int flags)
{
    switch (flags) {
    case CardId::Deleted:
        return Str::Deleted;
    case CardId::CrystalData:
        return "NIST";
    case CardId::UserEntry:
        return "USER";
    default:
        return flags > 0 ? QString::number(flags) : " ";
    }
}

QString AmountTagText(AmountTag tag)
{
    switch (tag) {
    case AmountTag::Major:
        return Str::Major;
    case AmountTag::Minor:
        return Str::Minor;
    case AmountTag::Trace:
        return Str::Trace;
    case AmountTag::Absent:
        return Str::Absent;
    default:
        return "?";
    }
}

AmountTag AmountTagOf(const QString& text)
{
    // Comparing with the texts that AmountTagText gives keeps both directions in step; any other
    // text, "?" included, is Unknown.
    for (const AmountTag tag : {AmountTag::Major, AmountTag::Minor, AmountTag::Trace, AmountTag::Absent})
        if (SameText(text.trimmed(), AmountTagText(tag)))
            return tag;
    return AmountTag::Unknown;
}

AmountTag PhaseAmountClass(const OverlayRec& overlay)
{
    // The weight share counts when there is one, else the intensity scale. Both are taken as parts
    // of one: 0.02 is a trace, 0.1 minor, and 0.15 already major.
    const float fraction = overlay.WtPct != 0 ? overlay.WtPct : overlay.IScale;
    if (fraction < 0.001f)
        return AmountTag::Absent;
    if (fraction < 0.03f)
        return AmountTag::Trace;
    return fraction < 0.15f ? AmountTag::Minor : AmountTag::Major;
}

QString StripFormatCodes(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash is always dropped, together with a face code right after it, while other
        // text after it stays: "\ITa@2" becomes "a2". At the end of the text the slice is empty
        // and matches no code.
        if (text[i] == u'\\')
            i += StartsWithFaceCode(QStringView(text).sliced(i + 1)) ? 2 : 0;
        else if (text[i] != u'@' && text[i] != u'#')
            plain += text[i];
    }
    return plain;
}

QString PlainText(const QString& text)
{
    // Blanks are collapsed after the codes are gone, because removing a code can bring two
    // together: "a @ b" becomes "a b".
    return StripFormatCodes(text).simplified();
}

} // namespace kelo
