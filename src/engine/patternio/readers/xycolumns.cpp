// Text in columns: angle, intensity and perhaps its uncertainty.

#include "engine/model/openoptions.h"
#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/textview.h"

#include <algorithm>
#include <string>

namespace kelo {
namespace {

constexpr size_t ShortestLine = 4;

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

/// A header line "_WL1=1.540600", as some writers of columns give the wavelength (angstrom) of K-alpha-1.
void TakeWavelength(std::string_view line, RawScan& scan)
{
    line = Trimmed(line);
    constexpr std::string_view Key = "_WL1";
    if (!line.starts_with(Key) || scan.Wavelength != 0)
        return;
    std::string_view rest = Trimmed(line.substr(Key.size()));
    if (!rest.starts_with('='))
        return;
    rest = Trimmed(rest.substr(1));
    const std::string_view stated = rest;
    if (double wavelength = 0; TakeNumber(rest, wavelength) && Trimmed(rest).empty())
        scan.Wavelength = wavelength;
    else if (HoldsDigit(stated)) // "none" states none
        scan.UnreadWavelength = Decoded(stated);
}

/// "10,02;1234": where something else separates the columns, a comma within the first is a decimal sign.
bool HasDecimalComma(std::string_view line)
{
    line = Trimmed(line);
    const auto* mark = std::ranges::find_if(line, [](char c) { return c != '-' && (c < '0' || c > '9'); });
    if (mark == line.end() || *mark != ',')
        return false;
    const std::string_view first = line.substr(0, line.find_first_of(" \t;"));
    std::string_view rest = line.substr(first.size());
    return std::ranges::count(first, ',') == 1 && !first.ends_with(',') && first.find('.') == first.npos &&
           TakeNumber(rest);
}

bool HasDecimalCommas(std::string_view bytes)
{
    for (TextLines lines(bytes); !lines.AtEnd();) {
        if (HasDecimalComma(lines.Next()))
            return true;
    }
    return false;
}

RawScans ReadXYColumns(const Source& source)
{
    RawScan scan;
    // Columns give no count time: the 1 s taken for it is no measurement, which merging says where it scales by it.
    scan.Header.DwellTimeUnstated = true;
    std::vector<double> angles;
    const size_t mostPoints = std::min(source.Bytes.size() / ShortestLine, size_t(MaxScanPoints));
    angles.reserve(mostPoints);
    scan.Values.reserve(mostPoints);
    // A writer with a decimal comma writes it in every line, and a line whose angle is whole, "20;3,75", has it too.
    const bool decimalComma = source.Bytes.find(',') != source.Bytes.npos && HasDecimalCommas(source.Bytes);
    std::string withPoints;
    int lineNumber = 0;
    // Lines of an angle without a count since the last point: among the points they are left out, and said; after the
    // last they are the file's end.
    qint64 withoutCount = 0;
    QString firstWithoutCount;
    for (TextLines lines(source.Bytes); !lines.AtEnd();) {
        const std::string_view line = lines.Next();
        std::string_view rest = line;
        if (decimalComma && line.find(',') != line.npos) {
            std::ranges::replace(withPoints = line, ',', '.');
            rest = withPoints;
        }
        double angle = 0;
        double intensity = 0;
        const bool hasAngle =
            ++lineNumber >= OpenOptions.XYStartLine && !line.starts_with(';') && TakeNumber(rest, angle);
        const bool separated =
            rest.starts_with(' ') || rest.starts_with('\t') || rest.starts_with(',') || rest.starts_with(';');
        if (!hasAngle || !separated || !TakeNumber(rest, intensity)) {
            if (angles.empty()) {
                TakeTitle(line, source, scan);
                TakeWavelength(line, scan);
            } else if (hasAngle && ++withoutCount == 1 && scan.LinesWithoutCount == 0) {
                firstWithoutCount = Decoded(Trimmed(line));
            }
            continue;
        }
        if (withoutCount > 0 && scan.LinesWithoutCount == 0)
            scan.FirstLineWithoutCount = firstWithoutCount;
        scan.LinesWithoutCount += std::exchange(withoutCount, 0);
        angles.push_back(angle);
        scan.Values.push_back(intensity);
        if (double uncertainty = 0; TakeNumber(rest, uncertainty) && uncertainty > 0)
            scan.Weights.push_back(1 / (uncertainty * uncertainty));
    }
    scan.PlaceAt(angles);
    RawScans scans;
    scans.push_back(std::move(scan));
    return scans;
}

} // namespace

const Reader XYColumnsReader{nullptr, ReadXYColumns};

} // namespace kelo
