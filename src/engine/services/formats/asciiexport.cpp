/*
 * Lays out a scan as text lines by a user-definable ASCII format. Exporter::Lines runs the export:
 * the header items, the mark or line number where the data begins, the data lines, then the end
 * mark. Columns in the definition count from 1, and PutAt places header items and data fields
 * alike. Positions also depend on the current wavelength and the fixed angle, which are read from
 * global state and not from the scan.
 */
#include "engine/services/formats/asciiexport.h"

#include "engine/model/anodes.h"
#include "engine/model/prefs.h"
#include "engine/services/formats/strings.h"
#include "numlib/maths/scalar.h"
#include "platform/convert.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr int MostDecimals = 7;
// Bounds the blank lines that a line number in the definition can add to the header.
constexpr int LastHeaderLine = 1000;

[[noreturn]] void ThrowTooWide(const QString& text, int width)
{
    throw Error(ErrorNumber::InvalidArgument, ResTextSub(Str::ColumnTooNarrow, text, NumText(width)));
}

double FactorOf(float factor)
{
    // A factor of 0 counts as not set; used as it is, it would turn every value into 0.
    return factor == 0 ? 1 : factor;
}

/// The number of a line; 0 for a keyword.
int LineNumber(const QString& find)
{
    const bool digitsOnly = std::ranges::all_of(find, [](QChar c) { return c.isDigit(); });
    return digitsOnly ? std::clamp(find.toInt(), 1, LastHeaderLine) : 0;
}

/// With as many decimals as fit.
QString FitNumber(Numeric value, int width)
{
    // Drops one decimal at a time until the text fits: 12.34567 in width 6 becomes "12.346". When
    // only one character is too many, a leading zero goes first, so 0.5 in width 4 becomes ".500".
    // A number whose whole part is too wide throws.
    for (int decimals = MostDecimals; decimals >= 0; --decimals) {
        const QString text = FormatFixed(value, decimals);
        if (text.size() <= width)
            return text;
        if (text.size() == width + 1 && text.startsWith(u"0."))
            return text.mid(1);
    }
    ThrowTooWide(NumText(value), width);
}

void PutAt(QString& line, int column, const QString& text)
{
    // Pads the line with spaces up to the end of the text, then overwrites that stretch; what
    // stands to the right stays. Column 3 of an empty line gives two spaces and the text. A column
    // below 1 counts as 1.
    const int start = std::max(column, 1) - 1;
    line = line.leftJustified(start + text.size()).replace(start, text.size(), text);
}

// Keeps references only, so the scan and the definition must outlive it.
class Exporter {
public:
    Exporter(const Pattern& scan, const AsciiDefRec& def) : m_scan(scan), m_def(def) {}

    QStringList Lines() const
    {
        QStringList lines = Header();
        const QString begin = ExpandCarets(m_def.DataBegin);
        // A keyword gets a line of its own. A number pads the header so that the data starts on
        // that line: with "10" and 4 header lines, it grows to 9. A header that is already longer
        // is not cut.
        if (const int first = LineNumber(begin); first == 0)
            lines << begin;
        else if (lines.size() < first)
            lines.resize(first - 1);

        // With variable steps each point needs its own angle, as a line shows only that of its
        // first point. The minimum of 1 keeps the loop advancing.
        const int perLine = m_def.VariableSteps && m_def.AngleOn ? 1 : std::max(m_def.PointsPerLine, 1);
        for (int point = 0; point < m_scan.NumPoints(); point += perLine)
            lines << DataLine(point, std::min(perLine, m_scan.NumPoints() - point));
        if (const QString end = ExpandCarets(m_def.DataEnd); !end.isEmpty())
            lines << end;
        return lines;
    }

private:
    /// In the definition's unit.
    float Position(int point) const
    {
        const double angle = m_scan.StartAngle + static_cast<double>(point) * m_scan.StepSize;
        const double inverseD = std::sin(Scalar::Theta(angle)) / HalfLambda();
        // XUnit is the index here, so the order must follow AsciiUnit: angle, energy at the fixed
        // angle, 1/d and 2π/d. A spacing of 2 gives 0.5 and about 3.1416 for the last two.
        const std::array byUnit{angle, AsciiKeVAngstrom * inverseD / (2 * std::sin(FixedEdxAngle() * Scalar::Radian)),
                                inverseD, 2 * std::numbers::pi * inverseD};
        return ToFloat(byUnit.at(static_cast<std::size_t>(m_def.XUnit)) * FactorOf(m_def.AngleFactor));
    }

    float Step() const
    {
        // Only the angle has even steps; other units get the mean step over the range. At least 1,
        // so that a scan of one point does not divide by zero.
        const int last = std::max(m_scan.NumPoints() - 1, 1);
        return m_def.XUnit == AsciiUnit::TwoTheta ? ToFloat(m_scan.StepSize * FactorOf(m_def.AngleFactor))
                                                  : (Position(last) - Position(0)) / static_cast<float>(last);
    }

    QString ItemText(int item, int width) const
    {
        // The item's index in the definition selects its content. Numbers that go through
        // FitNumber throw when too wide, while the title and date are cut.
        switch (item) {
        case ScanIdItem:
            return m_scan.Title.simplified().left(width);
        case StartAngleItem:
            return FitNumber(Position(0), width);
        case FinalAngleItem:
            return FitNumber(Position(m_scan.NumPoints() - 1), width);
        case StepAngleItem:
            return FitNumber(Step(), width);
        case DwellTimeItem:
            return FitNumber(m_scan.DwellTime, width);
        case AnodeItem:
            return CurrentAnode().Symbol;
        case WavelengthItem:
            return FitNumber(Lambda(), width);
        case DataCountItem:
            return NumText(m_scan.NumPoints());
        default:
            return FormatDate(m_scan.FileDate, "mm/dd/yy hh:mm").left(width);
        }
    }

    /// Items with a line number first; then each item with a keyword takes the next free line.
    QStringList Header() const
    {
        QStringList lines;
        QStringList keywordLines;
        for (int i = 0; i < AsciiItemCount; ++i) {
            const AsciiItemRec& item = m_def.Items[i];
            const QString find = ExpandCarets(item.ItemFind);
            if (!item.ItemOn || find.startsWith(u'"'))
                continue;
            const QString text = ItemText(i, item.ItemWidth);
            if (const int number = LineNumber(find); number != 0) {
                lines.resize(std::max<qsizetype>(lines.size(), number));
                PutAt(lines[number - 1], item.ItemCol, text);
            } else {
                // The column counts from the end of the keyword: 1 puts the value right behind it.
                PutAt(keywordLines.emplace_back(find), CountOf(find) + item.ItemCol, text);
            }
        }
        for (QString& line : lines)
            if (line.isEmpty() && !keywordLines.isEmpty())
                line = keywordLines.takeFirst();
        return lines + keywordLines;
    }

    QString Justified(const QString& text, int width) const { return m_def.RightJustify ? PadLeft(text, width) : text; }

    QString DataLine(int firstPoint, int count) const
    {
        const QString angle =
            m_def.AngleOn ? Justified(FitNumber(Position(firstPoint), m_def.AngleWidth), m_def.AngleWidth) : QString();
        QStringList values;
        for (int point = firstPoint; point < firstPoint + count; ++point)
            values << Justified(FormatCount(m_scan.Counts[point]), m_def.DataWidth);
        return m_def.Delimiter == AsciiDelimiter::None ? FixedLine(angle, values) : DelimitedLine(angle, values);
    }

    QString FormatCount(int count) const { return Format(count * FactorOf(m_def.IntensityFactor), "#0"); }

    QString FixedLine(const QString& angle, const QStringList& values) const
    {
        QString line;
        if (m_def.AngleOn)
            PutAt(line, m_def.AngleCol, angle);
        int column = m_def.DataCol;
        for (const QString& value : values) {
            // Counts are not shortened to fit, and one too wide would run into the next field.
            if (value.size() > m_def.DataWidth)
                ThrowTooWide(value, m_def.DataWidth);
            // Passes the present column and moves on by one field: 10, 18, 26 for a width of 8.
            PutAt(line, std::exchange(column, column + m_def.DataWidth), value);
        }
        return line;
    }

    QString DelimitedLine(const QString& angle, QStringList values) const
    {
        // With a delimiter, the two columns only decide which comes first and where the line
        // starts; the fields then follow each other without padding to columns.
        const bool angleFirst = m_def.AngleOn && m_def.AngleCol < m_def.DataCol;
        if (m_def.AngleOn)
            values.insert(angleFirst ? 0 : values.size(), angle);
        QString line;
        PutAt(line, angleFirst ? m_def.AngleCol : m_def.DataCol, values.join(DelimiterChar(m_def.Delimiter)));
        return line;
    }

    const Pattern& m_scan;
    const AsciiDefRec& m_def;
};

} // namespace

QStringList EncodeAsciiExport(const Pattern& scan, const AsciiDefRec& def)
{
    return Exporter(scan, def).Lines();
}

} // namespace kelo
