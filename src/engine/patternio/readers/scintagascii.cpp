// Scintag text files with keywords: "Start Angle:" and so on, a line of column titles, and "Range" before each scan.

#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/textview.h"
#include "platform/convert.h"
#include "platform/dates.h"

#include <algorithm>
#include <optional>

namespace kelo {
namespace {

bool Matches(std::string_view bytes)
{
    return HeadHasLine(bytes, "Start Angle:") && HeadHasLine(bytes, "Step Size:");
}

struct Columns {
    bool Angle = false;
    bool CountsAndTime = false;
    std::optional<double> End; ///< of the header's range
    qint64 Points = 0;         ///< that the header gives
};

/// Reads up to and with the first "Range" line. Only keywords in the first column count: indented ones are the axes'.
Columns ReadHeader(TextLines& lines, RawScan& scan)
{
    Columns columns;
    while (!lines.AtEnd()) {
        const std::string_view line = lines.Next();
        const auto is = [line](std::string_view keyword) { return StartsWithNoCase(line, keyword); };
        const double number = NumberIn(KeyValue(line, ':').Value);
        if (StartsWithNoCase(Trimmed(line), "Range ") && line.find(':') == line.npos)
            return columns;
        if (is("File ID:"))
            scan.Header.Title = Decoded(lines.Next());
        else if (is("Comment:"))
            scan.Comment = Decoded(lines.Next());
        else if (is("File Created:"))
            scan.Header.FileDate = ParseDate(Decoded(lines.Next()));
        else if (is("Start Angle:"))
            scan.Start = number;
        else if (is("Step Size:"))
            scan.Step = number;
        else if (is("Stop Angle:"))
            columns.End = number;
        else if (is("Num Points:"))
            columns.Points = qint64(std::clamp(number, 0.0, 1e15));
        else if (is("Scan Rate:"))
            scan.Header.DwellTime = ToFloat(-number);
        else if (is("Wavelength:"))
            scan.StateWavelength(KeyValue(line, ':').Value);
        else if (const QString titles = Decoded(line).toLower(); titles.contains("cps") || titles.contains("counts"))
            columns = {titles.contains("deg."), titles.contains("counts"), columns.End, columns.Points};
    }
    throw Refusal{ReadFault::NoData};
}

void ReadRange(TextLines& lines, Columns columns, RawScan& scan)
{
    const size_t first = columns.Angle ? 1 : 0;
    std::vector<double> angles;
    std::vector<double> numbers;
    bool wordAfterValues = false; // where the angles come from the header, a line left out would move all that follow
    while (!lines.AtEnd()) {
        const std::string_view line = Trimmed(lines.Next());
        if (StartsWithNoCase(line, "Range"))
            break;
        numbers.clear();
        if (!AppendAllNumbers(line, numbers) || numbers.size() <= first) {
            wordAfterValues = wordAfterValues || (!line.empty() && !scan.Values.empty());
            continue;
        }
        if (wordAfterValues && !columns.Angle)
            throw Refusal();
        angles.push_back(numbers[0]);
        scan.Values.push_back(numbers[first]);
        if (columns.CountsAndTime && numbers.size() > first + 1)
            scan.Header.DwellTime = ToFloat(numbers[first + 1] / 1000);
    }
    scan.CountsPerSecond = !columns.CountsAndTime;
    if (columns.Angle && angles.size() > 1)
        scan.PlaceAt(angles);
    else if (columns.End)
        scan.FaceEnd(*columns.End);
}

RawScans Read(const Source& source)
{
    TextLines lines(source.Bytes);
    RawScan common;
    const Columns columns = ReadHeader(lines, common);
    RawScans scans;
    while (!lines.AtEnd())
        ReadRange(lines, columns, scans.emplace_back(common));
    // The header's count is that of its one range; of several ranges, it cannot tell which.
    if (scans.size() == 1)
        scans.front().NoteStated(columns.Points, std::ssize(scans.front().Values));
    return scans;
}

} // namespace

const Reader ScintagAsciiReader{Matches, Read};

} // namespace kelo
