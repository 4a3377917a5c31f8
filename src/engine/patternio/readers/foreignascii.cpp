// Text files of any layout, read as the user's import definition describes them.

#include "engine/model/anodes.h"
#include "engine/model/asciidefs.h"
#include "engine/model/prefs.h"
#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/textview.h"
#include "numlib/maths/scalar.h"
#include "platform/convert.h"
#include "platform/dates.h"
#include "platform/encoding.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelo {
namespace {

constexpr size_t LargestFile = 1048575;
constexpr int MostHeaderLines = 1000;
constexpr double Degree = std::numbers::pi / 180;

/// A line given by its number, or by a keyword that it holds.
class Locator {
public:
    explicit Locator(const QString& text) : m_keyword(ExpandCarets(text)), m_number(m_keyword.trimmed().toInt()) {}

    bool ByNumber() const { return m_number > 0; }

    /// The index of the line; -1 when no header line is the one.
    int LineIn(const QStringList& lines) const
    {
        for (int i = 0; i < std::min(CountOf(lines), MostHeaderLines); ++i) {
            if (ByNumber() ? i + 1 == m_number : lines[i].contains(m_keyword))
                return i;
        }
        return -1;
    }

    /// The part of that line from which character positions count.
    QString Counted(const QString& line) const
    {
        return ByNumber() ? line : line.mid(line.indexOf(m_keyword) + m_keyword.size());
    }

private:
    QString m_keyword;
    int m_number;
};

QString HeaderItem(const AsciiItemRec& item, const QStringList& lines)
{
    const QString& find = item.ItemFind;
    if (!item.ItemOn)
        return {};
    if (find.size() >= 2 && find.startsWith('"') && find.endsWith('"'))
        return find.mid(1, find.size() - 2);
    const Locator locator(find);
    const int line = locator.LineIn(lines);
    return line < 0 ? QString() : locator.Counted(lines[line]).mid(item.ItemCol - 1, item.ItemWidth).trimmed();
}

/// Lines that give no point, as they are found; those that a later point follows are among the points.
struct LinesLeftOut {
    qint64 Count = 0;
    QString First;
    qint64 Pending = 0;
    QString PendingFirst;

    void Add(const QString& line)
    {
        if (Pending++ == 0)
            PendingFirst = line.trimmed();
    }

    void Keep()
    {
        if (Pending == 0)
            return;
        if (Count == 0)
            First = PendingFirst;
        Count += std::exchange(Pending, 0);
    }
};

/// Cuts data lines into their angle and their intensities.
class LineCutter {
public:
    LineCutter(const AsciiDefRec& definition, const QString& firstLine)
        : m_def(definition), m_delimiter(DelimiterChar(definition.Delimiter))
    {
        if (!firstLine.contains(m_delimiter))
            m_delimiter = {};
    }

    /// None where the line holds no number in the angle's place, as where the file lacks the column.
    std::optional<double> Angle(const QString& line) const
    {
        qsizetype start = m_def.AngleCol - 1;
        if (const qsizetype tab = line.indexOf('\t'); m_delimiter == '\t' && tab >= 0 && tab < start)
            start = tab + 1;
        const QString field = line.mid(start, m_def.AngleWidth).trimmed();
        const QString angle = m_delimiter == ',' ? field.section(m_delimiter, 0, 0) : field;
        if (!StartsWithNumber(angle))
            return std::nullopt;
        return m_delimiter == ',' ? Val(angle) : NumberInText(angle);
    }

    /// None for a line that holds no data.
    QStringList Values(const QString& line, int most) const
    {
        QStringList values;
        if (m_delimiter.isNull()) {
            const int width = std::max(m_def.DataWidth, 1);
            for (qsizetype at = std::max(m_def.DataCol - 1, 0); at < line.size(); at += width)
                values << line.mid(at, width);
        } else {
            values = line.mid(FirstValue(line)).split(m_delimiter, Qt::SkipEmptyParts);
        }
        return values.isEmpty() || !IsNumericLine(values[0]) ? QStringList() : values.mid(0, most);
    }

    /// Whether the line holds nothing but numbers in the places that the definition gives them, none of them cut.
    bool Fits(const QString& line, const QStringList& values) const
    {
        const auto number = [](const QString& value) { return !value.trimmed().isEmpty() && IsNumericLine(value); };
        QString plain = line;
        if (!m_delimiter.isNull())
            plain.replace(m_delimiter, u' ');
        if (values.isEmpty() || !std::ranges::all_of(values, number) || !IsNumericLine(plain))
            return false;
        if (!m_delimiter.isNull())
            return true;
        const auto cuts = [&](qsizetype at) {
            return at > 0 && at < line.size() && !line[at - 1].isSpace() && !line[at].isSpace();
        };
        const int width = std::max(m_def.DataWidth, 1);
        for (qsizetype at = std::max(m_def.DataCol - 1, 0); at <= line.size(); at += width)
            if (cuts(at))
                return false;
        return !m_def.AngleOn || !(cuts(m_def.AngleCol - 1) || cuts(m_def.AngleCol - 1 + m_def.AngleWidth));
    }

private:
    qsizetype FirstValue(const QString& line) const
    {
        if (!m_def.AngleOn || m_def.AngleCol >= m_def.DataCol)
            return m_def.DataCol - 1;
        static const QRegularExpression notBlank("[^ ]");
        const qsizetype angle = line.indexOf(notBlank, std::max(m_def.AngleCol - 1, 0));
        const qsizetype delimiter = line.indexOf(m_delimiter, angle + 1);
        return delimiter < 0 ? line.size() : delimiter + 1;
    }

    const AsciiDefRec& m_def;
    QChar m_delimiter;
};

/// The lines from the start of the data to their end, without trailing blanks and empty lines.
QStringList DataLines(const AsciiDefRec& def, const QStringList& lines)
{
    const Locator begin(def.DataBegin);
    const int found = begin.LineIn(lines);
    if (found < 0)
        throw Refusal();

    const QString end = ExpandCarets(def.DataEnd);
    QStringList data;
    for (QString line : lines.mid(begin.ByNumber() ? found : found + 1)) {
        if (!end.isEmpty() && line.startsWith(end))
            break;
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (!line.isEmpty())
            data << line;
    }
    return data;
}

/// The line on which the cut at delimiters is decided: the first that holds nothing but numbers, a delimiter taken for
/// a blank. A heading between the start of the data and the numbers, which is skipped as no data line, would otherwise
/// decide for every line.
QString FirstNumberLine(const AsciiDefRec& def, const QStringList& data)
{
    const QChar delimiter = DelimiterChar(def.Delimiter);
    const auto numbersOnly = [delimiter](QString line) {
        return IsNumericLine(delimiter.isNull() ? line : line.replace(delimiter, u' '));
    };
    const auto first = std::ranges::find_if(data, numbersOnly);
    return first != data.end() ? *first : data.value(0);
}

/// Half the wavelength at which the file's d-spacings, Q or energies are put on a 2-theta scale: that of the radiation
/// that the file gives, by its wavelength or its anode, as the pattern takes that radiation too; else the current one.
double HalfWavelength(const RawScan& scan)
{
    if (Prefs.ForceAnode)
        return HalfLambda();
    if (IsUsableWavelength(scan.Wavelength))
        return scan.Wavelength / 2;
    const int named = FindAnode(scan.AnodeName);
    return named >= 0 && named < UserAnode ? AnodeTable[named].Wavelength(Prefs.WaveLine) / 2.0 : HalfLambda();
}

double ToTwoTheta(double x, AsciiUnit unit, double halfWavelength)
{
    double inverseD = x;
    if (unit == AsciiUnit::TwoTheta)
        return x;
    if (unit == AsciiUnit::EnergyKeV)
        inverseD = 2 * x * std::sin(FixedEdxAngle() * Degree) / AsciiKeVAngstrom;
    else if (unit == AsciiUnit::Q)
        inverseD = x / (2 * std::numbers::pi);
    const double sine = halfWavelength * inverseD;
    if (std::abs(sine) > 1)
        throw Refusal{ReadFault::EndAngle};
    return Scalar::TwoThetaOfSine(sine);
}

/// The angle that a data line gives its first point, the how-manyth of the scan.
struct LineAngle {
    size_t Point;
    double Angle;
};

/// The positions of evenly stepped points: from the header where it gives them, else from the angle column. A header
/// item or a column whose place holds no number, as where the definition misses it, gives no angle: it is not taken as
/// 0.
std::vector<double> EvenPositions(const std::array<QString, AsciiItemCount>& items,
                                  const std::vector<LineAngle>& lineAngles, size_t count)
{
    const bool hasStart = StartsWithNumber(items[StartAngleItem]);
    if (!hasStart && lineAngles.empty())
        throw Refusal{ReadFault::StartAngle};

    // Printed angles are rounded, so the step comes from the whole range and not from the first two lines.
    double step = NumberInText(items[StepAngleItem]);
    if (step == 0 && lineAngles.size() > 1 && lineAngles.back().Point > lineAngles.front().Point)
        step = (lineAngles.back().Angle - lineAngles.front().Angle) /
               double(lineAngles.back().Point - lineAngles.front().Point);
    const double start = hasStart ? NumberInText(items[StartAngleItem])
                                  : lineAngles.front().Angle - double(lineAngles.front().Point) * step;
    if (step == 0 && StartsWithNumber(items[FinalAngleItem]))
        step = (NumberInText(items[FinalAngleItem]) - start) / double(count - 1);
    if (step == 0)
        throw Refusal{ReadFault::StepAngle};

    std::vector<double> positions(count);
    for (size_t i = 0; i < count; ++i)
        positions[i] = start + double(i) * step;
    return positions;
}

/// An ID that takes the rest of the first line, from which nothing else is read. `bytes` are those of the file.
IdField RewritableId(const AsciiDefRec& def, const QStringList& lines, std::string_view bytes)
{
    const auto inFirstLine = [&](const QString& find) { return Locator(find).LineIn(lines) == 0; };
    const auto readThere = [&](const AsciiItemRec& item) { return item.ItemOn && inFirstLine(item.ItemFind); };
    const AsciiItemRec& id = def.Items[ScanIdItem];
    if (!id.ItemOn || id.ItemFind != "1" || id.ItemWidth < lines.value(0).size() || inFirstLine(def.DataBegin) ||
        std::ranges::count_if(def.Items, readThere) > 1)
        return {};
    // The field counts bytes, and a character of UTF-8 may take several; a line shorter than the column is filled
    // up to it with blanks.
    const QByteArrayView firstLine(bytes.substr(0, bytes.find_first_of("\r\n")));
    const qsizetype column = std::max(id.ItemCol - 1, 0);
    const qsizetype blanks = std::max(column - lines.value(0).size(), qsizetype(0));
    return {Narrow<int>(BytesBefore(firstLine, lines.value(0), column) + blanks), IdField::ToLineEnd};
}

RawScans ReadAsciiImport(const Source& source)
{
    if (source.Bytes.size() > LargestFile)
        throw Refusal();
    const AsciiDefRec& def = AsciiDefs[AsciiImport];
    const QStringList lines =
        SplitLines(DecodeText(QByteArrayView(source.Bytes.data(), qsizetype(source.Bytes.size()))));

    std::array<QString, AsciiItemCount> items;
    std::ranges::transform(def.Items, items.begin(), [&](const AsciiItemRec& item) { return HeaderItem(item, lines); });
    RawScan scan{.AnodeName = items[AnodeItem]};
    scan.StateWavelength(items[WavelengthItem]); // which notes digits that give no number
    scan.Header.Title = items[ScanIdItem];
    scan.Header.FileDate = ParseDate(items[DateTimeItem]);
    if (!scan.Header.FileDate.isValid() && !items[DateTimeItem].trimmed().isEmpty())
        scan.UnreadDate = items[DateTimeItem].trimmed();
    if (const double dwell = NumberInText(items[DwellTimeItem]); dwell != 0)
        scan.Header.DwellTime = ToFloat(dwell);
    else
        scan.Header.DwellTimeUnstated = true;
    scan.Id = RewritableId(def, lines, source.Bytes);

    const bool variableSteps = def.VariableSteps && def.AngleOn;
    const int pointsPerLine = variableSteps ? 1 : std::max(def.PointsPerLine, 1);
    const double stated = Val(items[DataCountItem]);
    const QStringList data = DataLines(def, lines);
    const LineCutter cutter(def, FirstNumberLine(def, data));
    std::vector<LineAngle> lineAngles;
    // Lines among the points that give a count that is no number, or no angle where each point has its own, are left
    // out and said; after the last point they are the file's end. Evenly stepped points have their places by their
    // order, which a point left out would take from all those after it: such a file is refused, as a word among the
    // counts of an XML document is.
    LinesLeftOut withoutCount;
    LinesLeftOut withoutAngle;
    for (const QString& line : data) {
        const std::optional<double> angle = def.AngleOn ? cutter.Angle(line) : std::nullopt;
        QStringList values = cutter.Values(line, pointsPerLine);
        if (source.Trial && !cutter.Fits(line, values))
            throw Refusal();
        // The line's counts end at one that is no number, as "---" or "n/a".
        const auto unread = std::ranges::find_if(values, [](const QString& value) { return !StartsWithNumber(value); });
        const bool countMissing = unread != values.end() || (values.isEmpty() && angle);
        values.erase(unread, values.end());
        if (stated >= 1 && double(scan.Values.size()) >= stated)
            continue;
        if (!values.isEmpty() && (angle || !variableSteps)) {
            if (!variableSteps && withoutCount.Pending > 0)
                throw Refusal{ReadFault::PointWithoutNumber};
            withoutCount.Keep();
            withoutAngle.Keep();
            if (angle)
                lineAngles.push_back({scan.Values.size(), *angle});
            for (const QString& value : values) {
                if (stated < 1 || double(scan.Values.size()) < stated)
                    scan.Values.push_back(Val(value) * (def.IntensityFactor != 0 ? def.IntensityFactor : 1));
            }
        }
        if (scan.Values.empty())
            continue;
        if (countMissing)
            withoutCount.Add(line);
        else if (!values.isEmpty() && !angle && variableSteps)
            withoutAngle.Add(line);
    }
    if (scan.Values.size() < 2)
        throw Refusal();
    scan.LinesWithoutCount = withoutCount.Count;
    scan.FirstLineWithoutCount = withoutCount.First;
    scan.LinesWithoutAngle = withoutAngle.Count;
    scan.FirstLineWithoutAngle = withoutAngle.First;
    if (stated >= 1)
        scan.NoteStated(qint64(std::min(stated, 1e15)), std::ssize(scan.Values));

    std::vector<double> angles;
    if (variableSteps)
        std::ranges::transform(lineAngles, std::back_inserter(angles), &LineAngle::Angle);
    else
        angles = EvenPositions(items, lineAngles, scan.Values.size());
    const double angleFactor = def.AngleFactor != 0 ? def.AngleFactor : 1;
    // A final angle beside the step that places the points is weighed against where they end, as other headers'
    // ends are. Angles of another unit are no even steps of 2-theta, which that weighing needs.
    const bool stepElsewhere = NumberInText(items[StepAngleItem]) != 0 || lineAngles.size() > 1;
    if (!variableSteps && def.XUnit == AsciiUnit::TwoTheta && stepElsewhere && StartsWithNumber(items[FinalAngleItem]))
        scan.StatedEnd = NumberInText(items[FinalAngleItem]) * angleFactor;
    const double halfWavelength = HalfWavelength(scan);
    for (double& angle : angles)
        angle = ToTwoTheta(angle * angleFactor, def.XUnit, halfWavelength);
    scan.PlaceAt(angles, variableSteps ? def.FixedStep : 0);
    return {scan};
}

} // namespace

const Reader ForeignAsciiReader{nullptr, ReadAsciiImport};

} // namespace kelo
