/*
 * Writes numbers by way of Decimal, which holds a magnitude as a string of digits and the place of
 * its dot, so that rounding works on decimal digits and not on binary values. Format splits a mask
 * into whole, fraction and exponent, rounds the digits and lets the Fill helpers set them among
 * the mask's literal characters. Most of the other functions only choose a mask for Format;
 * NumText picks between plain and exponent form itself, and also serves Format for empty masks and
 * values that are not finite.
 */
#include "platform/numbertext.h"

#include "platform/numberparse.h"
#include "platform/strings.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace kelo {
namespace {

constexpr int SingleDigits = 7;
constexpr int DoubleDigits = 15;
constexpr int MostDecimals = 7;

/// The magnitude of a number as 0.DIGITS x 10^Point, so that it is rounded as it reads.
class Decimal {
public:
    // The number must be finite, which Format and NumText check first. A float is written in its
    // shortest form that reads back the same, a double with 15 digits: 12.5 becomes "125" with
    // Point 2, and 0.05f becomes "5" with Point -1.
    explicit Decimal(Numeric number)
    {
        if (number.Value == 0)
            return;
        char text[32] = {};
        // The last byte stays zero, so that atoi finds an end after the exponent.
        char* const last = std::end(text) - 1;
        const double size = std::abs(number.Value);
        constexpr auto form = std::chars_format::scientific;
        char* const end = number.Single ? std::to_chars(text, last, static_cast<float>(size), form).ptr
                                        : std::to_chars(text, last, size, form, DoubleDigits - 1).ptr;
        char* const exponent = std::find(text, end, 'e');
        std::remove_copy(text, exponent, std::back_inserter(m_digits), '.');
        m_point = std::atoi(exponent + 1) + 1;
        DropTrailingZeros();
    }

    bool IsZero() const { return m_digits.empty(); }
    int Point() const { return m_point; }
    int DigitCount() const { return static_cast<int>(m_digits.size()); }

    void Shift(int places) { m_point += IsZero() ? 0 : places; }
    // The count of digits to keep can be 0 or less. 0.05 to one decimal keeps 0 digits, yet its 5
    // rounds up to 0.1; 0.004 gives a count of -1 and becomes zero.
    void RoundToDecimals(int decimals) { RoundToDigits(m_point + decimals); }

    /// Halves go away from zero.
    void RoundToDigits(int count)
    {
        if (count >= DigitCount())
            return;
        const bool up = count >= 0 && m_digits[count] >= '5';
        m_digits.resize(std::max(count, 0));
        if (up)
            AddOneToLastDigit();
        DropTrailingZeros();
    }

    /// The digits before and after the dot, filled with zeros to at least `least` digits.
    QString Whole(int least) const { return Digits(std::min(0, m_point - least), m_point); }
    QString Fraction(int least) const { return Digits(m_point, std::max(DigitCount(), m_point + least)); }

private:
    void AddOneToLastDigit()
    {
        // Nines that carry are dropped, since they would be trailing zeros. When none is left the
        // dot moves: 9.96 to one decimal keeps "99" and ends as "1" with Point 2, which is 10.
        while (m_digits.ends_with('9'))
            m_digits.pop_back();
        if (m_digits.empty()) {
            m_digits.push_back('0');
            ++m_point;
        }
        ++m_digits.back();
    }

    void DropTrailingZeros()
    {
        while (m_digits.ends_with('0'))
            m_digits.pop_back();
        if (IsZero())
            m_point = 0;
    }

    // Position 0 is the first stored digit; positions before it or past the last one read as
    // zeros. So 0.05, with Point -1, has the fraction from -1 to 1, "05".
    QString Digits(int from, int to) const
    {
        QString text(std::max(to - from, 0), u'0');
        for (int i = std::max(from, 0); i < std::min(to, DigitCount()); ++i)
            text[i - from] = QLatin1Char(m_digits[std::size_t(i)]);
        return text;
    }

    std::string m_digits;
    int m_point = 0;
};

bool IsPlace(QChar c)
{
    return c == u'0' || c == u'#';
}

int CountPlaces(QStringView mask)
{
    return static_cast<int>(std::ranges::count_if(mask, IsPlace));
}

/// The places from the first "0" on, and up to the last one, are always shown.
int FixedWholePlaces(QStringView mask)
{
    return mask.contains(u'0') ? CountPlaces(mask.mid(mask.indexOf(u'0'))) : 0;
}
int FixedDecimalPlaces(QStringView mask)
{
    return CountPlaces(mask.left(mask.lastIndexOf(u'0') + 1));
}

QString GroupThousands(QString digits)
{
    // Stopping above 0 keeps a comma from standing in front of the first digit.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

/// Puts the digits into the places from the right; the first place takes all that are left.
QString FillWhole(QStringView mask, QString digits)
{
    if (CountPlaces(mask) == 0)
        return mask.toString() + digits;
    if (mask.contains(u','))
        digits = GroupThousands(digits);
    // With "00-0000", 123456 gives "12-3456": the places take 6, 5, 4 and 3 from the right, the
    // dash is copied, and the first place ends with the 1. Places that find no digit left vanish,
    // and a comma in the mask is never copied, as the digits already hold theirs.
    const qsizetype firstPlace = std::ranges::find_if(mask, IsPlace) - mask.begin();
    // Filled from its end.
    QString text(mask.size() + digits.size(), Qt::Uninitialized);
    qsizetype start = text.size();
    qsizetype left = digits.size();
    for (qsizetype i = mask.size() - 1; i >= 0; --i) {
        if (IsPlace(mask[i])) {
            const qsizetype taken = i == firstPlace ? left : std::min<qsizetype>(1, left);
            left -= taken;
            start -= taken;
            std::copy_n(digits.constData() + left, taken, text.data() + start);
        } else if (mask[i] != u',') {
            text[--start] = mask[i];
        }
    }
    return text.sliced(start);
}

QString FillFraction(QStringView mask, QStringView digits)
{
    QString text;
    text.reserve(mask.size());
    qsizetype next = 0;
    for (const QChar c : mask) {
        if (!IsPlace(c))
            text += c;
        else if (next < digits.size())
            text += digits[next++];
    }
    return text;
}

/// `mask` begins with "E+" (the sign is always shown) or "E-".
QString FillExponent(QStringView mask, int exponent)
{
    const QStringView places = mask.mid(2);
    // An exponent shows at least one digit, even where the mask has no "0" for it.
    const int least = std::max(1, static_cast<int>(places.count(u'0')));
    const QString sign = exponent < 0 ? "-" : mask[1] == u'+' ? "+" : "";
    return mask[0] + sign + FillWhole(places, QString::number(std::abs(exponent)).rightJustified(least, u'0'));
}

qsizetype ExponentStart(QStringView mask)
{
    // An E counts only after some other character and before a sign; elsewhere it is a literal.
    for (qsizetype i = 1; i + 1 < mask.size(); ++i)
        if (mask[i].toUpper() == u'E' && (mask[i + 1] == u'+' || mask[i + 1] == u'-'))
            return i;
    return mask.size();
}

} // namespace

QString Format(Numeric value, QStringView mask)
{
    if (mask.isEmpty() || !std::isfinite(value.Value))
        return NumText(value);

    const QStringView mantissa = mask.left(ExponentStart(mask));
    const QStringView exponentMask = mask.mid(mantissa.size());
    const qsizetype dot = mantissa.indexOf(u'.');
    const QStringView whole = dot < 0 ? mantissa : mantissa.left(dot);
    const QStringView fraction = dot < 0 ? QStringView() : mantissa.mid(dot + 1);

    Decimal number(value);
    if (mask.contains(u'%'))
        number.Shift(2);
    int exponent = 0;
    if (!exponentMask.isEmpty() && !number.IsZero()) {
        // Rounding comes before the exponent is taken, because a carry can change it: 9.996 by
        // "0.00E+00" rounds to 10.0, so the exponent is 1 and the text "1.00E+01", not
        // "10.00E+00".
        number.RoundToDigits(CountPlaces(mantissa));
        exponent = number.Point() - CountPlaces(whole);
        number.Shift(-exponent);
    }
    number.RoundToDecimals(CountPlaces(fraction));

    QString text = FillWhole(whole, number.Whole(FixedWholePlaces(whole)));
    // Tested after rounding, so that -0.001 by "0.00" is "0.00" without a sign.
    if (value.Value < 0 && !number.IsZero())
        text.prepend(u'-');
    if (dot >= 0) {
        text += u'.';
        text += FillFraction(fraction, number.Fraction(FixedDecimalPlaces(fraction)));
    }
    if (!exponentMask.isEmpty())
        text += FillExponent(exponentMask, exponent);
    return text;
}

QString FormatFixed(Numeric value, int decimals)
{
    constexpr QStringView Zeros = u"0.00000000000000000000";
    // The mask has no dot, so none is written: 2.5 gives "3". Negative counts are treated as 0.
    if (decimals <= 0)
        return Format(value, u"0");
    return decimals <= Zeros.size() - 2 ? Format(value, Zeros.left(decimals + 2))
                                        : Format(value, QString("0." + QString(decimals, u'0')));
}

QString DecimalMask(int decimals)
{
    // The clamp keeps the length within 0 to 10 characters. At -3 or below the mask is empty,
    // which Format passes on to NumText.
    return QStringLiteral("#0.0######").left(std::clamp(decimals, -3, MostDecimals) + 3);
}

QString FormatNum(Numeric value, int decimals)
{
    return Format(value, DecimalMask(decimals));
}

QString FormatAuto(Numeric value)
{
    int decimals = 6;
    // Each digit before the dot costs one decimal, down to one: 12.345678 passes the limits 1 and
    // 10, keeps 4 decimals and reads "12.3457".
    for (double limit = 1; decimals > 1 && std::abs(value.Value) >= limit; limit *= 10)
        --decimals;
    return FormatNum(value, decimals);
}

QString ValueEsdText(Numeric value, Numeric esd, int decimals)
{
    const QString text = FormatNum(value, decimals);
    return esd.Value == 0 ? text : text + AddParen(FormatNum(esd, decimals + 1));
}

QString ValueVarianceText(Numeric value, double variance)
{
    const QString text = FormatAuto(value);
    if (variance == 0)
        return text;
    // A negative variance has no root, so it is caught before sqrt.
    return text + AddParen(variance < 0 ? "?" : FormatAuto(static_cast<float>(std::sqrt(variance))));
}

QString ValueUnitText(Numeric value, int decimals)
{
    return FormatNum(value, decimals) + QString(Str::InDegrees);
}

QString PercentText(Numeric fraction, Numeric deviation)
{
    return Format(fraction, u"#0.0%") + Format(deviation, u"(#0.0%)");
}

QString NumText(Numeric value)
{
    if (!std::isfinite(value.Value))
        return "?";
    // A whole number of fewer digits than are shown is written as it is.
    if (const double most = value.Single ? 1e7 : 1e15;
        std::abs(value.Value) < most && value.Value == std::trunc(value.Value))
        return QString::number(static_cast<qint64>(value.Value));
    const int digits = value.Single ? SingleDigits : DoubleDigits;
    Decimal number(value);
    number.RoundToDigits(digits);

    // The exponent form is for what the plain one cannot show in that many places.
    const bool plain = number.Point() <= digits && number.DigitCount() - std::min(number.Point(), 0) <= digits;
    // 1.5e-9 has the digits "15" and Point -8, so its plain form needs 10 decimals. That is too
    // many for the 7 of a float, which gives "1.5E-09", but not for the 15 of a double, which
    // gives "0.0000000015".
    const int exponent = plain ? 0 : number.Point() - 1;
    number.Shift(-exponent);

    QString text = (value.Value < 0 ? "-" : "") + number.Whole(1);
    if (const QString fraction = number.Fraction(0); !fraction.isEmpty())
        text += u'.' + fraction;
    return plain ? text : text + FillExponent(u"E+00", exponent);
}

QString NonZeroText(Numeric value, const QString& text)
{
    if (value.Value == 0 || !std::isfinite(value.Value) || Val(text) != 0)
        return text;
    // The significant digits of the plain form, without its exponent, which not every reader of a file takes.
    const int digits = value.Single ? SingleDigits : DoubleDigits;
    // The logarithm gives the place of the first digit: for 0.00001234f its floor is -5, so 6 + 5
    // = 11 decimals hold all 7 significant digits. The "#" places drop the unused ones.
    const int decimals = digits - 1 - static_cast<int>(std::floor(std::log10(std::abs(value.Value))));
    return Format(value, QString("0." + QString(std::max(decimals, 1), u'#')));
}

QString PrintNum(Numeric value)
{
    QString text = (value.Value < 0 ? "" : " ") + NumText(value) + u' ';
    // The first character is a blank or a minus, so the zero to drop is the second: "-0.5 "
    // becomes "-.5 ".
    if (QStringView(text).mid(1).startsWith(u"0."))
        text.remove(1, 1);
    return text;
}

QString FileSizeText(qint64 bytes)
{
    if (bytes <= 0)
        return "0KB";
    constexpr double Kilo = 1024;
    // Rounding up shows a file of one byte as 1KB. Anything above 1023 whole kilobytes becomes
    // 1024 here and is shown as 1.0MB.
    const double kilobytes = std::ceil(static_cast<double>(bytes) / Kilo);
    if (kilobytes < Kilo)
        return Format(kilobytes, u"#,#KB");
    const double megabytes = kilobytes / Kilo;
    return megabytes < Kilo ? Format(megabytes, u"#0.0MB") : Format(megabytes / Kilo, u"#0.0GB");
}

} // namespace kelo
