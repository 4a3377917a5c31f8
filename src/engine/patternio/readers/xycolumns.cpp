// Text in columns: angle, intensity and perhaps its uncertainty.

#include "engine/model/openoptions.h"
#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/textview.h"

namespace kelo {
namespace {

void TakeTitle(std::string_view line, const Source& source, RawScan& scan)
{
    const size_t start = line.find_first_not_of("#;!*/' \t");
    if (!scan.Header.Title.isEmpty() || start == line.npos)
        return;
    scan.Header.Title = Decoded(line.substr(start));
    // Only behind a comment mark can no new ID be taken for data.
    if (line.data() == source.Bytes.data() && !Trimmed(line.substr(0, start)).empty())
        scan.Id = {int(start), IdField::ToLineEnd};
}

RawScans ReadXYColumns(const Source& source)
{
    RawScan scan;
    std::vector<double> angles;
    int lineNumber = 0;
    for (TextLines lines(source.Bytes); !lines.AtEnd();) {
        const std::string_view line = lines.Next();
        std::string_view rest = line;
        const auto angle =
            ++lineNumber >= OpenOptions.XYStartLine && !line.starts_with(';') ? TakeNumber(rest) : std::nullopt;
        const bool separated = !rest.empty() && std::string_view(" \t,;").find(rest[0]) != rest.npos;
        const auto intensity = angle && separated ? TakeNumber(rest) : std::nullopt;
        if (!intensity) {
            if (angles.empty())
                TakeTitle(line, source, scan);
            continue;
        }
        angles.push_back(*angle);
        scan.Values.push_back(*intensity);
        if (const auto uncertainty = TakeNumber(rest); uncertainty > 0)
            scan.Weights.push_back(1 / (*uncertainty * *uncertainty));
    }
    scan.PlaceAt(angles);
    RawScans scans;
    scans.push_back(std::move(scan));
    return scans;
}

} // namespace

const Reader XYColumnsReader{nullptr, ReadXYColumns};

} // namespace kelo
