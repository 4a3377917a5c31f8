// JCAMP-DX files: blocks of records "##LABEL=value", each block from ##TITLE to ##END.

#include "engine/model/scans.h"
#include "engine/patternio/readers/packedordinates.h"
#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/textview.h"
#include "platform/convert.h"

#include <QHash>

namespace kelo {
namespace {

constexpr int MostPoints = 1000000;

/// The records of one block, by their labels in the compared form.
class Block {
public:
    void Add(const QString& label, std::string_view value) { m_records[label] = value; }

    bool Has(const QString& label) const { return m_records.contains(label); }
    double Number(const QString& label, double otherwise = 0) const
    {
        return Has(label) ? NumberIn(m_records[label]) : otherwise;
    }
    QString Text(const QString& label) const
    {
        return Decoded(TextLines(m_records[label]).Next()).section("$$", 0, 0).trimmed();
    }
    /// The lines after the first, which names the form of the table.
    std::string_view Table(const QString& label) const
    {
        TextLines lines(m_records[label]);
        lines.Next();
        return lines.Rest();
    }

private:
    QHash<QString, std::string_view> m_records;
};

bool Matches(std::string_view bytes)
{
    return StartsWithNoCase(Trimmed(TextLines(bytes).Rest()), "##TITLE");
}

void ReadEvenTable(const Block& block, RawScan& scan)
{
    // Without a count of points, the table gives it.
    const bool counted = block.Has("NPOINTS");
    const int stated = counted ? ClampToInt(block.Number("NPOINTS"), 0, MostPoints) : MostPoints;
    scan.Values =
        UnpackOrdinates(block.Table("XYDATA"), size_t(counted ? std::min(stated, MaxScanPoints + 1) : stated));
    const int count = counted ? stated : int(scan.Values.size());
    if (counted)
        scan.NoteStated(std::min(count, MaxScanPoints + 1), std::ssize(scan.Values));
    if (count > MaxScanPoints && std::ssize(scan.Values) > MaxScanPoints)
        scan.PointsInFile = count;
    scan.Start = block.Number("FIRSTX", NoAngle);
    scan.Step = (block.Number("LASTX", NoAngle) - scan.Start) / std::max(count - 1, 1);
}

void ReadPairs(const Block& block, RawScan& scan)
{
    std::vector<double> numbers;
    for (TextLines lines(block.Table("XYPOINTS")); !lines.AtEnd();)
        AppendNumbers(lines.Next(), numbers);

    const double factor = block.Number("XFACTOR", 1);
    std::vector<double> angles;
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
        angles.push_back(numbers[i] * factor);
        scan.Values.push_back(numbers[i + 1]);
    }
    scan.PlaceAt(angles);
}

void AddScan(const Block& block, RawScans& scans)
{
    // A few packed bytes can stand for a whole scan, so the size of the file is no bound on memory.
    if ((!block.Has("XYDATA") && !block.Has("XYPOINTS")) || CountOf(scans) == MaxScans)
        return;
    // Spacings, energies and times of flight are no angles either, though a diffractometer may measure against them.
    static const QStringList spectral{"1/CM", "HZ",        "PPM",          "NANOMETERS",  "MICROMETERS",
                                      "M/Z",  "ANGSTROMS", "ANGSTROM",     "1/ANGSTROMS", "KEV",
                                      "EV",   "SECONDS",   "MILLISECONDS", "MICROSECONDS"};
    if (spectral.contains(block.Text("XUNITS").toUpper()))
        throw Refusal{ReadFault::NotAngles};

    RawScan& scan = scans.emplace_back();
    scan.Header.Title = block.Text("TITLE");
    block.Has("XYDATA") ? ReadEvenTable(block, scan) : ReadPairs(block, scan);
    const double factor = block.Number("YFACTOR", 1);
    for (double& value : scan.Values)
        value *= factor;
}

/// Where the next record starts: a line that starts with "##". Elsewhere, as in a title, "##" is text.
size_t NextRecord(std::string_view text)
{
    for (size_t mark = text.find("##"); mark != text.npos; mark = text.find("##", mark + 1)) {
        if (mark == 0 || text[mark - 1] == '\n' || text[mark - 1] == '\r')
            return mark;
    }
    return text.npos;
}

RawScans Read(const Source& source)
{
    RawScans scans;
    Block block;
    std::string_view rest = Trimmed(TextLines(source.Bytes).Rest());
    for (size_t mark = NextRecord(rest); mark != rest.npos; mark = NextRecord(rest)) {
        rest.remove_prefix(mark + 2);
        const auto [written, value] = KeyValue(rest.substr(0, NextRecord(rest)), '=');
        const QString label = Decoded(written).toUpper().remove(' ').remove('-').remove('/').remove('_');
        if (label == "TITLE" || label == "END")
            AddScan(std::exchange(block, {}), scans);
        block.Add(label, value);
    }
    AddScan(block, scans);
    return scans;
}

} // namespace

const Reader JcampReader{Matches, Read};

} // namespace kelo
