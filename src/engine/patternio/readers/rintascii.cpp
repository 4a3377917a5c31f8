// Rigaku RINT text exports: lines of "*KEY = value", and the counts of each scan between *BEGIN and *END.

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
    return TextLines(bytes).Next().starts_with("*TYPE");
}

void TakeKey(const KeyValue& line, bool speedIsRate, RawScan& scan)
{
    const auto& [key, value] = line;
    if (key == "*SAMPLE")
        scan.Header.Title = Decoded(value);
    else if (key == "*COMMENT")
        scan.Comment = Decoded(value);
    else if (key == "*DATE")
        scan.Header.FileDate = ParseDate(Decoded(value), DateOrder::DayFirst);
    else if (key == "*TARGET")
        scan.AnodeName = Decoded(value);
    else if (key == "*WAVE_LENGTH1")
        scan.Wavelength = NumberIn(value);
    else if (key == "*YUNIT")
        scan.CountsPerSecond = StartsWithNoCase(value, "cps");
    else if (key == "*START")
        scan.Start = NumberIn(value);
    else if (key == "*STEP")
        scan.Step = NumberIn(value);
    else if (key == "*SPEED")
        scan.Header.DwellTime = ToFloat(speedIsRate ? -NumberIn(value) : NumberIn(value));
    else if (key == "*KV")
        scan.Header.TubeKV = ToInt(NumberIn(value));
    else if (key == "*MA")
        scan.Header.TubeMA = ToInt(NumberIn(value));
}

RawScans Read(const Source& source)
{
    RawScan common{.Start = NoAngle};
    RawScans scans;
    std::vector<qint64> stated;              // the *COUNT of each scan
    std::vector<std::optional<double>> ends; // and its *STOP
    bool inScan = false;
    bool speedIsRate = false;
    for (TextLines lines(source.Bytes); !lines.AtEnd();) {
        const std::string_view text = Trimmed(lines.Next());
        if (!text.starts_with('*')) {
            if (inScan && !AppendAllNumbers(text, scans.back().Values))
                throw Refusal(); // a word among the counts is no count, nor the end of them
            continue;
        }
        const KeyValue line(text, '=');
        if (line.Key == "*EOF")
            break;
        if (line.Key == "*BEGIN") {
            scans.push_back(common);
            stated.push_back(0);
            ends.emplace_back();
        }
        if (line.Key == "*BEGIN" || line.Key == "*END")
            inScan = line.Key == "*BEGIN";
        else if (line.Key == "*SPEED_DIM")
            speedIsRate = line.Value.find("min") != line.Value.npos;
        else if (line.Key == "*COUNT" && inScan)
            stated.back() = qint64(std::clamp(NumberIn(line.Value), 0.0, 1e15));
        else if (line.Key == "*STOP" && inScan)
            ends.back() = NumberIn(line.Value);
        else
            TakeKey(line, speedIsRate, inScan ? scans.back() : common);
    }
    for (std::size_t i = 0; i < scans.size(); ++i) {
        scans[i].NoteStated(stated[i], qint64(scans[i].Values.size()));
        if (ends[i])
            scans[i].FaceEnd(*ends[i]);
    }
    return scans;
}

} // namespace

const Reader RintAsciiReader{Matches, Read};

} // namespace kelo
