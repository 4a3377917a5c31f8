// Sietronics CPI files: one item to a line, then "SCANDATA" and one count to a line.

#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/textview.h"
#include "platform/convert.h"
#include "platform/dates.h"

#include <string>

namespace kelo {
namespace {

bool Matches(std::string_view bytes)
{
    return TextLines(bytes).Next().starts_with("SIETRONICS XRD SCAN");
}

/// Some writers use a decimal comma. A line without a number gives `otherwise`.
double NumberOf(std::string_view text, double otherwise = 0)
{
    std::string line(text);
    std::ranges::replace(line, ',', '.');
    std::string_view number = line;
    return TakeNumber(number) ? NumberIn(line) : otherwise;
}

double NextNumber(TextLines& lines, double otherwise = 0)
{
    return NumberOf(lines.Next(), otherwise);
}

RawScans Read(const Source& source)
{
    RawScan scan;
    TextLines lines(source.Bytes);
    lines.Next();
    scan.Start = NextNumber(lines, NoAngle);
    lines.Next(); // The end angle is less reliable than the number of values.
    scan.Step = NextNumber(lines);
    scan.AnodeName = Decoded(lines.Next());
    const std::string_view wavelength = lines.Next();
    scan.StateWavelength(wavelength); // which notes digits that give no number
    scan.Wavelength = NumberOf(wavelength);
    scan.Header.FileDate = ParseDate(Decoded(lines.Next()), DateOrder::DayFirst);
    scan.Header.DwellTime = ToFloat(NextNumber(lines));
    if (const std::string_view title = lines.Next(); !title.starts_with("SCANDATA"))
        scan.Header.Title = Decoded(title);

    lines = TextLines(source.Bytes);
    lines.SkipPast("SCANDATA");
    bool wordAfterCounts = false; // text after the counts ends them, but a word among them is no count of 0
    while (!lines.AtEnd()) {
        TextLines ahead = lines;
        std::string line(Trimmed(ahead.Next()));
        std::ranges::replace(line, ',', '.');
        if (std::string_view number = line; !TakeNumber(number) || !Trimmed(number).empty()) {
            wordAfterCounts = wordAfterCounts || (!line.empty() && !scan.Values.empty());
            lines = ahead;
            continue;
        }
        if (wordAfterCounts)
            throw Refusal();
        scan.Values.push_back(NextNumber(lines));
    }
    return {scan};
}

} // namespace

const Reader SietronicsReader{Matches, Read};

} // namespace kelo
