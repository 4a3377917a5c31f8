// ICDD PD3 files: lines of "&LABEL=value", then the counts, each line of them behind its first angle.

#include "engine/patternio/readers/packedordinates.h"
#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/textview.h"
#include "platform/convert.h"
#include "platform/dates.h"

#include <limits>
#include <optional>

namespace kelo {
namespace {

bool Matches(std::string_view bytes)
{
    return HeadHasLine(bytes, "&XYDATA=");
}

RawScans Read(const Source& source)
{
    RawScan scan{.Start = NoAngle};
    scan.Header.DwellTimeUnstated = true; // until a &COUNT TIME gives it
    // A &YFACTOR of 0 is passed over and leaves this 1 in force, as it would wipe out the counts.
    double factor = 1;
    // -1 marks a file without &NPOINTS, which is treated differently from one that states 0.
    int stated = -1;
    std::optional<double> end;
    TextLines lines(source.Bytes);
    while (!lines.AtEnd()) {
        const auto [label, value] = KeyValue(lines.Next(), '=');
        if (label == "&XYDATA")
            break;
        if (label == "&SAMPLE IDENT")
            scan.Header.Title = Decoded(value);
        else if (label == "&DATE")
            scan.Header.FileDate = ParseDate(Decoded(value));
        else if (label == "&ANODE")
            scan.AnodeName = Decoded(value);
        else if (label == "&GEN KV")
            scan.Header.TubeKV = ToInt(NumberIn(value));
        else if (label == "&GEN MA")
            scan.Header.TubeMA = ToInt(NumberIn(value));
        else if (label == "&COUNT TIME") {
            scan.Header.DwellTime = ToFloat(NumberIn(value));
            scan.Header.DwellTimeUnstated = false;
        } else if (label == "&FIRSTX")
            scan.Start = NumberIn(value);
        else if (label == "&STEP SIZE")
            scan.Step = NumberIn(value);
        else if (label == "&LASTX")
            end = NumberIn(value);
        else if (label == "&NPOINTS")
            stated = ClampToInt(NumberIn(value), 0, std::numeric_limits<int>::max());
        else if (label == "&YFACTOR" && NumberIn(value) != 0)
            factor = NumberIn(value);
    }
    // One point beyond the limit is kept, so that the scan is known to be too long.
    const int count = stated < 0 ? MaxScanPoints + 1 : std::min(stated, MaxScanPoints + 1);
    // The counts run up to the next label; where none follows, find gives npos and substr takes
    // all that is left.
    scan.Values = UnpackOrdinates(lines.Rest().substr(0, lines.Rest().find('&')), size_t(count));
    // The capped count is passed, not the stated one: a table cut off at the limit would otherwise
    // be noted as falling short.
    if (stated >= 0)
        scan.NoteStated(count, std::ssize(scan.Values));
    // Both tests are needed: a file that states too many points but holds few has not been cut by
    // the limit.
    if (stated > MaxScanPoints && std::ssize(scan.Values) > MaxScanPoints)
        scan.PointsInFile = stated;
    for (double& value : scan.Values)
        value *= factor;
    // FaceEnd weighs the end against the number of points, so it comes after the values are read
    // and NoteStated has run.
    if (end)
        scan.FaceEnd(*end);
    return {scan};
}

} // namespace

const Reader Pdf3Reader{Matches, Read};

} // namespace kelo
