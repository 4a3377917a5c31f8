// Philips UDF text files: lines of "Key,value,/", then "RawScan" and the counts.

#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/textview.h"
#include "platform/convert.h"
#include "platform/dates.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

bool Matches(std::string_view bytes)
{
    return TextLines(bytes).Next().starts_with("SampleIdent");
}

// The order of the marks matters: "0.02,/" loses its slash first, and only then does the comma
// stand last and go too.
std::string_view WithoutClosingMark(std::string_view value)
{
    for (const char mark : {'/', ','}) {
        if (value.ends_with(mark))
            value = Trimmed(value.substr(0, value.size() - 1));
    }
    return value;
}

RawScans Read(const Source& source)
{
    RawScan scan;
    scan.Header.DwellTimeUnstated = true; // until a ScanStepTime gives it
    std::vector<double> range;
    // Kept as text, since FillsRange judges the rounding by the number of decimals printed.
    std::string_view printedStep;
    TextLines lines(source.Bytes);
    while (!lines.AtEnd()) {
        const auto [key, closed] = KeyValue(lines.Next(), ',');
        const std::string_view value = WithoutClosingMark(closed);
        if (key == "RawScan")
            break;
        if (key == "SampleIdent")
            scan.Header.Title = Decoded(value);
        else if (key == "Title1")
            scan.Comment = Decoded(value);
        else if (key == "Anode")
            scan.AnodeName = Decoded(value);
        else if (key == "LabdaAlpha1")
            scan.StateWavelength(value);
        else if (key == "GeneratorVoltage")
            scan.Header.TubeKV = ToInt(NumberIn(value));
        else if (key == "TubeCurrent")
            scan.Header.TubeMA = ToInt(NumberIn(value));
        else if (key == "FileDateTime")
            scan.Header.FileDate = ParseDate(Decoded(value), DateOrder::DayFirst);
        else if (key == "DataAngleRange")
            AppendNumbers(value, range);
        else if (key == "ScanStepSize")
            printedStep = value;
        else if (key == "ScanStepTime") {
            scan.Header.DwellTime = ToFloat(NumberIn(value));
            scan.Header.DwellTimeUnstated = false;
        }
    }
    // The start and the end; more numbers are those of a writer with a decimal comma, which this format, whose
    // values are separated by commas, cannot hold.
    if (range.size() != 2)
        throw Refusal{ReadFault::StartAngle};
    // The loop stopped behind the RawScan line, so what remains is the counts.
    AppendNumbers(lines.Rest(), scan.Values);

    // Spread divides the range by the number of values, so they have to be in place before it.
    scan.Spread(range[0], range[1]);
    scan.StatedEnd = range[1];
    // With 251 values stated to run from 10 to 20, Spread gives 0.04, but a printed step of 0.02
    // fits the range 500 times, not 250. The scan then takes back the printed step, in the
    // direction that Spread found, and 501 points are noted against the 251 held.
    if (!scan.FillsRange(printedStep)) {
        scan.Step = std::copysign(NumberIn(printedStep), scan.Step);
        // The steps are limited to 1e15 before the conversion, because a double beyond the range
        // of qint64 has no defined result there.
        if (const double steps = std::abs((range[1] - range[0]) / scan.Step); std::isfinite(steps))
            scan.NoteStated(qint64(std::min(std::round(steps), 1e15)) + 1, qint64(scan.Values.size()));
    }
    return {scan};
}

} // namespace

const Reader PhilipsUdfReader{Matches, Read};

} // namespace kelo
