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
        scan.StateWavelength(value);
    else if (key == "*WAVE_LENGTH2")
        scan.SecondWavelength = NumberIn(value);
    else if (key == "*YUNIT")
        scan.CountsPerSecond = StartsWithNoCase(value, "cps");
    else if (key == "*START")
        scan.Start = NumberIn(value);
    else if (key == "*STEP")
        scan.Step = NumberIn(value);
    else if (key == "*SPEED") {
        scan.Header.DwellTime = ToFloat(speedIsRate ? -NumberIn(value) : NumberIn(value));
        scan.Header.DwellTimeUnstated = false;
    } else if (key == "*KV")
        scan.Header.TubeKV = ToInt(NumberIn(value));
    else if (key == "*MA")
        scan.Header.TubeMA = ToInt(NumberIn(value));
}

/// The counts of a line whose numbers have a decimal comma, as a program writes them under a comma locale:
/// "767,5, 794,2". False where the line does not read so.
bool AppendCommaDecimals(std::string_view text, std::vector<double>& numbers)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string pointed(text);
    for (std::size_t i = 1; i + 1 < pointed.size(); ++i)
        if (pointed[i] == ',' && isDigit(pointed[i - 1]) && isDigit(pointed[i + 1]))
            pointed[i] = '.';
    // Each number stands alone between its separators: "1,4,2" is no pair of decimals.
    std::string_view rest = pointed;
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(" \t,;");
        if (start == rest.npos)
            break;
        rest.remove_prefix(start);
        const std::size_t end = std::min(rest.find_first_of(" \t,;"), rest.size());
        std::string_view word = rest.substr(0, end);
        if (!TakeNumber(word, numbers.emplace_back()) || !word.empty())
            return false;
        rest.remove_prefix(end);
    }
    return true;
}

RawScans Read(const Source& source)
{
    RawScan common{.Start = NoAngle};
    common.Header.DwellTimeUnstated = true; // until a *SPEED gives it
    RawScans scans;
    std::vector<qint64> stated;              // the *COUNT of each scan
    std::vector<std::optional<double>> ends; // and its *STOP
    // The counts of each scan read with decimal commas, while all its lines read so; a scan whose commas separate
    // twice as many numbers as it states holds these.
    std::vector<std::optional<std::vector<double>>> withDecimals;
    bool inScan = false;
    bool speedIsRate = false;
    for (TextLines lines(source.Bytes); !lines.AtEnd();) {
        const std::string_view text = Trimmed(lines.Next());
        if (!text.starts_with('*')) {
            if (!inScan)
                continue;
            if (!AppendAllNumbers(text, scans.back().Values))
                throw Refusal(); // a word among the counts is no count, nor the end of them
            if (auto& decimals = withDecimals.back(); decimals && !AppendCommaDecimals(text, *decimals))
                decimals.reset();
            continue;
        }
        const KeyValue line(text, '=');
        if (line.Key == "*EOF")
            break;
        if (line.Key == "*BEGIN") {
            scans.push_back(common);
            stated.push_back(0);
            ends.emplace_back();
            withDecimals.emplace_back(std::in_place);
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
        const qint64 held = qint64(scans[i].Values.size());
        if (held > stated[i] && withDecimals[i] && qint64(withDecimals[i]->size()) == stated[i])
            scans[i].Values = std::move(*withDecimals[i]);
        scans[i].NoteStated(stated[i], qint64(scans[i].Values.size()));
        if (ends[i]) {
            scans[i].FaceEnd(*ends[i]);
            scans[i].StatedEnd = *ends[i];
        }
    }
    return scans;
}

} // namespace

const Reader RintAsciiReader{Matches, Read};

} // namespace kelo
