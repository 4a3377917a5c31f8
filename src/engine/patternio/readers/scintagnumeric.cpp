// The older Scintag text files: a title, six lines of numbers, then angle, intensity and uncertainty.

#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/textview.h"
#include "platform/convert.h"

namespace kelo {
namespace {

/// The numbers of lines 2 to 7.
using HeaderLines = std::array<std::vector<double>, 6>;

HeaderLines ReadHeader(TextLines& lines)
{
    HeaderLines header;
    for (auto& numbers : header)
        AppendNumbers(lines.Next(), numbers);
    return header;
}

/// There is no signature, but no file of columns has a line of six numbers followed by a date and a time.
bool Matches(std::string_view bytes)
{
    TextLines lines(bytes.substr(0, 1024));
    lines.Next();
    const HeaderLines header = ReadHeader(lines);
    return header[0].size() == 6 && !header[1].empty() && header[2].size() == 3 && header[3].size() == 3;
}

RawScans Read(const Source& source)
{
    TextLines lines(source.Bytes);
    RawScan scan{.Id = {0, IdField::ToLineEnd}};
    scan.Header.Title = Decoded(lines.Next());
    const auto [conditions, count, date, time, unused1, unused2] = ReadHeader(lines);
    scan.Header.DwellTime = ToFloat(conditions.at(3));
    scan.Wavelength = conditions.at(5);
    const int year = ToInt(date.at(2));
    scan.Header.FileDate = {QDate(year < 100 ? year + (year < 50 ? 2000 : 1900) : year, ToInt(date[0]), ToInt(date[1])),
                            QTime(ToInt(time[0]), ToInt(time[1]), ToInt(time.at(2)))};

    std::vector<double> angles;
    while (!lines.AtEnd()) {
        std::string_view line = lines.Next();
        const auto angle = TakeNumber(line);
        if (const auto intensity = TakeNumber(line); angle && intensity) {
            angles.push_back(*angle);
            scan.Values.push_back(*intensity);
        }
    }
    scan.PlaceAt(angles);
    return {scan};
}

} // namespace

const Reader ScintagNumericReader{Matches, Read};

} // namespace kelo
