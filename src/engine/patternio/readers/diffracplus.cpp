// Bruker Diffrac-Plus files, in their versions "RAW1.01" and "RAW4.00".

#include "engine/patternio/readers/binaryview.h"
#include "engine/patternio/readers/readers.h"
#include "platform/convert.h"
#include "platform/dates.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

bool Matches(std::string_view bytes)
{
    return bytes.starts_with("RAW1.01") || bytes.starts_with("RAW4.00");
}

RawScans ReadVersion1(const BinaryView& file, ReadMode mode)
{
    constexpr int fileHeader = 712;
    constexpr int rangeHeader = 304;
    constexpr IdField id{326, 60};

    RawScan common{
        .AnodeName = file.Text(608, 4), .Wavelength = file.F64(624), .Comment = file.Text(386, 160), .Id = id};
    common.Header.Title = file.Text(id.IdPos, id.IdLen);
    common.Header.FileDate = ParseDate(file.Text(16, 10) + ' ' + file.Text(26, 10));

    RawScans scans;
    BinaryView range = file.From(fileHeader);
    qint64 left = file.U32(12);
    for (; left > 0 && range.Size() >= rangeHeader; --left) {
        const qint64 count = range.U32(4);
        const qint64 record = range.U32(252);
        const qint64 data = range.U32(0) + range.U32(256);
        if (data < rangeHeader || record > range.Size())
            throw Refusal();
        if (count == 0) { // a range that measured nothing is skipped
            range = range.From(data);
            continue;
        }

        RawScan& scan = scans.emplace_back(common);
        scan.Start = range.F64(16);
        scan.Step = range.F64(176);
        scan.Header.Psi = ToFloat(range.F64(24));
        scan.Header.Phi = ToInt(range.F64(32));
        scan.Header.DwellTime = range.F32(192);
        scan.Header.TubeKV = int(range.U32(224));
        scan.Header.TubeMA = int(range.U32(228));
        range.ReadValues<float>(scan, mode, data, count, record);
        range = range.From(data + count * record);
    }
    if (left > 0 && !scans.empty())
        scans.back().CutAfter = true; // the header gives more ranges than the file holds
    return scans;
}

enum SegmentType { NamedText = 10, Tube = 30, Drive = 50 };

/// The positions that the segments give of the drives that a range may scan: 2-theta, and the sample's own axes.
struct DrivePositions {
    std::vector<double> TwoTheta;
    std::vector<double> Sample;
};

void ReadSegments(BinaryView segment, qint64 totalLength, RawScan& scan, DrivePositions* drives = nullptr)
{
    constexpr int segmentHead = 8;
    while (totalLength >= segmentHead) {
        const qint64 type = segment.U32(0);
        const qint64 length = segment.U32(4);
        if (length < segmentHead)
            throw Refusal();

        const QString name = type == NamedText || type == Drive ? segment.Text(12, 24) : QString();
        if (type == Tube) {
            scan.Wavelength = segment.F64(80);
            scan.AnodeName = segment.Text(116, 4);
        } else if (type == NamedText && name == "SAMPLEID") {
            scan.Header.Title = segment.Text(36, length - 36);
        } else if (type == NamedText && name == "COMMENT") {
            scan.Comment = segment.Text(36, length - 36);
        } else if (type == Drive && name == "Chi") {
            scan.Header.Psi = ToFloat(segment.F64(56));
        } else if (type == Drive && name == "Phi") {
            scan.Header.Phi = ToInt(segment.F64(56));
        }
        if (type == Drive && drives && name == "2Theta")
            drives->TwoTheta.push_back(segment.F64(56));
        else if (type == Drive && drives && (name == "Theta" || name == "Chi" || name == "Phi"))
            drives->Sample.push_back(segment.F64(56));
        segment = segment.From(length);
        totalLength -= length;
    }
}

/// The scanned axis is 2-theta where the scan starts at a position of the 2-theta drive. A range that starts at a
/// position of theta, chi or phi instead, as a rocking curve does, scans that axis; one that starts at none of them
/// is taken to scan 2-theta, since the drives may also give where a detector stood.
bool ScansTwoTheta(const RawScan& scan, const DrivePositions& drives)
{
    constexpr double sameAngle = 1e-4;
    const auto startsAt = [&](const std::vector<double>& positions) {
        return std::ranges::any_of(positions,
                                   [&](double position) { return std::abs(position - scan.Start) < sameAngle; });
    };
    return startsAt(drives.TwoTheta) || !startsAt(drives.Sample);
}

RawScans ReadVersion4(const BinaryView& file, ReadMode mode)
{
    constexpr int preamble = 61;
    constexpr int rangeHeader = 160;

    RawScan common;
    // A file without a date gives the first day of year 1, which is no date of 2001.
    if (const QString date = file.Text(12, 12); !date.endsWith("/0001"))
        common.Header.FileDate = ParseDate(date + ' ' + file.Text(24, 10));
    ReadSegments(file.From(preamble), file.U32(56), common);

    RawScans scans;
    qint64 otherAxis = 0; // ranges that do not scan 2-theta
    BinaryView range = file.From(preamble + file.U32(56));
    while (range.Size() >= rangeHeader) {
        const qint64 count = range.U32(88);
        const qint64 record = range.U32(136);
        const qint64 data = rangeHeader + range.U32(140);
        if (data > range.Size()) { // The file was cut off, and the ranges before are still good.
            if (!scans.empty())
                scans.back().CutAfter = true;
            break;
        }
        if (record > range.Size())
            throw Refusal();

        RawScan& scan = scans.emplace_back(common);
        scan.Start = range.F64(72);
        scan.Step = range.F64(80);
        scan.Header.DwellTime = range.F32(92);
        scan.Header.TubeKV = ToInt(range.F32(100));
        scan.Header.TubeMA = ToInt(range.F32(104));
        DrivePositions drives;
        ReadSegments(range.From(rangeHeader), range.U32(140), scan, &drives);
        // A range whose scanned axis is another drive, such as a rocking curve, holds no pattern; it is left out.
        if (ScansTwoTheta(scan, drives))
            range.ReadValues<float>(scan, mode, data, count, record);
        else
            ++otherAxis;
        range = range.From(data + count * record);
    }
    if (range.Size() > 0 && range.Size() < rangeHeader && !scans.empty())
        scans.back().CutAfter = true;
    if (otherAxis > 0 && otherAxis == std::ssize(scans))
        throw Refusal{ReadFault::NotAngles};
    return scans;
}

RawScans Read(const Source& source)
{
    const BinaryView file(source.Bytes);
    return file.Has(0, "RAW1") ? ReadVersion1(file, source.Mode) : ReadVersion4(file, source.Mode);
}

} // namespace

const Reader DiffracPlusReader{Matches, Read};

} // namespace kelo
