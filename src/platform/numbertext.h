// Numbers as text. Nothing here depends on the locale: the decimal sign is always a dot.
#pragma once

#include <QString>

#include <concepts>

namespace kelo {

/// Any number, with the knowledge of whether it had single precision: 0.05f is written as 0.05,
/// not as the 0.0500000007 that it becomes as a double.
struct Numeric {
    Numeric(float value) : Value(value), Single(true) {}
    Numeric(double value) : Value(value) {}
    template <std::integral T>
    Numeric(T value) : Value(static_cast<double>(value))
    {
    }

    double Value;
    bool Single = false;
};

/// `value` by a mask such as "#0.00", "00-0000", "#,#KB", "(#0.0%)" or "0.00E+00". "0" is a digit
/// that is always shown, "#" one that is shown when it matters, "," groups thousands, "%" multiplies
/// by 100, and other characters stand for themselves. Halves round away from zero; a value that
/// rounds to zero has no sign, and what is no number is "?". An empty mask gives NumText.
QString Format(Numeric value, QStringView mask);
inline QString Format(Numeric value, const char* mask)
{
    return Format(value, QString::fromUtf8(mask));
}

/// With exactly this many decimals: FormatFixed(2.5, 3) is "2.500".
QString FormatFixed(Numeric value, int decimals);

/// "#0." for 0 decimals, "#0.0" for 1, "#0.0#" for 2, up to 7; "#0" for -1.
QString DecimalMask(int decimals);

/// With one decimal, and up to `decimals` where they are not zero: FormatNum(2.5, 3) is "2.5".
QString FormatNum(Numeric value, int decimals);

/// FormatNum with about six significant digits.
QString FormatAuto(Numeric value);

/// "5.4321 (0.00012)": the deviation has one decimal more, and is left out when it is 0.
QString ValueEsdText(Numeric value, Numeric esd, int decimals);

/// FormatAuto of the value and of its deviation; " (?)" for a negative variance.
QString ValueVarianceText(Numeric value, double variance);

/// "2.5(deg)".
QString ValueUnitText(Numeric value, int decimals);

/// "12.3%(8.1%)" for two fractions.
QString PercentText(Numeric fraction, Numeric deviation);

/// The plain form, with up to 7 digits for a float and 15 otherwise: "12", "0.5", "1.5E-09".
QString NumText(Numeric value);

/// `text`, the value with the decimals of a setting, or with all the decimals of its significant digits where those
/// leave nothing of a value that is not 0: a reader takes a 0 for a value that is not there, or for one of its own.
QString NonZeroText(Numeric value, const QString& text);

/// The form of settings and preset files: " 12 ", " .5 ", "-3 ".
QString PrintNum(Numeric value);

/// PrintNum of each value in turn: " 1  .5 -3 ".
template <class... Values>
QString PrintNums(Values... values)
{
    return (PrintNum(values) + ...);
}

/// "0KB", "1,023KB", "2.5MB", "1.0GB".
QString FileSizeText(qint64 bytes);

} // namespace kelo
