/*
 * Encodes and decodes the program's own scan files, as text or as binary, and recognizes them by
 * the signature at their start. Encoding first picks the lowest layout version that holds what the
 * scans carry, then writes signature and scans. Decoding finds the signature, which gives both
 * format and version, parses the scans accordingly and passes each through one common check before
 * any is returned. A separate path reads only the first two lines of a text file, for its head
 * without the counts. The text writer and parser are separate functions and must agree on the
 * position of each item.
 */
#include "engine/services/formats/scanfiles.h"

#include "engine/model/anodes.h"
#include "engine/services/formats/checks.h"
#include "platform/codec.h"
#include "platform/dates.h"
#include "platform/encoding.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

// One way in which a file may begin. No signature is the beginning of another, so the order of the
// table does not affect which one is found.
struct Signature {
    PatternFormat Format;
    const char* Text; // with the layout's version
    int Version = 1;
};

// Version 2 says whether the counts were freed of K-alpha-2, and in binary holds the weights that a file gave the
// points; a file that needs neither is written in version 1, which every version of the program reads.
constexpr Signature Signatures[] = {
    {PatternFormat::QlvAscii, "QLV-1 "},
    {PatternFormat::KeloAscii, "KELO-1 "},
    {PatternFormat::KeloBackground, "KELO-BKG-1 "},
    {PatternFormat::KeloBinary, "KELOBIN\x01"},
    {PatternFormat::KeloAscii, "KELO-2 ", 2},
    {PatternFormat::KeloBackground, "KELO-BKG-2 ", 2},
    {PatternFormat::KeloBinary, "KELOBIN\x02", 2},
};

constexpr int CountsPerLine = 8;
constexpr int CountWidth = 7;
// Divides the date from the title in the first line. The blanks on both sides belong to the mark.
const QString TitleMark = " DIF ";
const QString NoAnode = "??";

// A format and version that the table does not pair, such as QlvAscii with version 2, gives an
// index one past the end, which CheckIndex is there to refuse.
const char* SignatureOf(PatternFormat format, int version = 1)
{
    const auto found = std::ranges::find_if(
        Signatures, [&](const Signature& s) { return s.Format == format && s.Version == version; });
    return Signatures[CheckIndex(found - Signatures, 0, std::ssize(Signatures) - 1)].Text;
}

const Signature* SignatureIn(QByteArrayView head)
{
    const auto found = std::ranges::find_if(Signatures, [&](const Signature& s) { return head.startsWith(s.Text); });
    return found == std::end(Signatures) ? nullptr : &*found;
}

// QlvAscii has no second version in the table, so it stays at 1 even for stripped scans. Weights,
// removed background and the counts before smoothing raise the version only for binary, as the
// text forms do not write them. One scan that needs version 2 puts the whole file into it.
int VersionFor(PatternFormat format, std::span<const StoredScan> scans)
{
    const bool stripped = std::ranges::any_of(scans, &StoredScan::Ka2Stripped);
    const bool more = std::ranges::any_of(scans, [](const StoredScan& s) {
        return !s.Scan.Weights.empty() || !s.RemovedBackground.empty() || !s.SmoothedFrom.empty();
    });
    return (stripped && format != PatternFormat::QlvAscii) || (more && format == PatternFormat::KeloBinary) ? 2 : 1;
}

constexpr const char* Ka2Held = "Ka2";
constexpr const char* Ka2Freed = "Ka1";

QString AnodeSymbol(int anode)
{
    return UpTo(anode, AnodeCount - 1) ? AnodeTable[anode].Symbol : NoAnode;
}

int AnodeOf(const QString& symbol)
{
    const auto found =
        std::ranges::find_if(AnodeTable, [&](const AnodeRec& anode) { return SameText(anode.Symbol, symbol); });
    return found == AnodeTable.end() ? UnknownAnode : static_cast<int>(found - AnodeTable.begin());
}

/// With just the digits that bring the same float back.
QString Exact(float value)
{
    return Format(value, u"0.0#################");
}

// A line break inside a title would end the head line early, and the parser would take the rest
// for a line of its own.
QString OneLine(const QString& text)
{
    return SplitLines(text).join(u' ');
}

// ParseScanHead fetches these items by position, 0 to 10, and the K-alpha-2 word as 11 from
// version 2 on. An item added or moved here must be changed there too.
QString ScanHeadLine(const StoredScan& stored, int version)
{
    const Pattern& s = stored.Scan;
    QStringList items{Exact(s.StartAngle),
                      Exact(s.StepSize),
                      AnodeSymbol(s.Anode),
                      Exact(stored.Wavelength),
                      Exact(s.DwellTime),
                      NumText(s.NumPoints()),
                      NumText(s.TubeKV),
                      NumText(s.TubeMA),
                      Exact(s.Psi),
                      NumText(s.Phi),
                      stored.CountsPerSecond ? "CPS" : "Counts"};
    if (version >= 2)
        items << (stored.Ka2Stripped ? Ka2Freed : Ka2Held);
    return items.join(u' ');
}

QStringList CountLines(const CountArray& counts)
{
    QStringList lines;
    for (int i = 0; i < counts.Count(); ++i) {
        if (i % CountsPerLine == 0)
            lines << QString();
        // The blank is added outside the padded width, so counts wider than the column still stay
        // apart. Twenty counts make lines of 8, 8 and 4.
        lines.last() += u' ' + PadLeft(QString::number(counts[i]), CountWidth);
    }
    return lines;
}

QByteArray EncodeAsText(PatternFormat format, std::span<const StoredScan> scans)
{
    // Needs at least one scan, which EncodeScanFile checks beforehand. The first scan provides the
    // date and the title for the whole file.
    const Pattern& first = scans.front().Scan;
    const QDateTime date = first.FileDate.isValid() ? first.FileDate : QDateTime::currentDateTime();
    const int version = VersionFor(format, scans);
    QStringList lines{SignatureOf(format, version) + FormatDate(date, "mm/dd/yy @hh:mm") + TitleMark +
                      OneLine(first.Title)};
    for (const StoredScan& stored : scans) {
        // Only a title that differs from the first scan's is added to the head, because the parser
        // gives each scan the file's title unless its head has its own.
        const bool ownTitle = stored.Scan.Title != first.Title;
        lines << ScanHeadLine(stored, version) + (ownTitle ? u' ' + OneLine(stored.Scan.Title) : QString());
        lines << CountLines(stored.Scan.Counts);
    }
    return EncodeText(JoinLines(lines));
}

// A missing item arrives as an empty string. Callers that allow one to be missing pass a default
// such as "1" or "0" instead.
float NumberIn(const QString& item)
{
    const std::optional<double> number = ParseNumber(item);
    if (!number)
        ThrowBadData();
    return ToFloat(*number);
}

/// Fills `stored` from a scan's first line, of which all after the wavelength may be missing, and returns
/// the number of points that the line announces: 0 when it does not say.
int ParseScanHead(const QString& line, StoredScan& stored, int version)
{
    static const QRegularExpression blanks(R"(\s+)");
    const QStringList items = line.split(blanks, Qt::SkipEmptyParts);
    Pattern& s = stored.Scan;
    s.StartAngle = NumberIn(items.value(0));
    s.StepSize = NumberIn(items.value(1));
    s.Anode = AnodeOf(items.value(2));
    stored.Wavelength = NumberIn(items.value(3));
    s.DwellTime = NumberIn(items.value(4, "1"));
    s.TubeKV = ValInt(items.value(6));
    s.TubeMA = ValInt(items.value(7));
    s.Psi = NumberIn(items.value(8, "0"));
    s.Phi = ValInt(items.value(9));
    stored.CountsPerSecond = items.value(10) == u"CPS";
    // Version 2 has the K-alpha-2 word at 11, so a title begins one item later.
    const int titleAt = version >= 2 ? 12 : 11;
    if (version >= 2)
        stored.Ka2Stripped = items.value(11) == QLatin1StringView(Ka2Freed);
    // The title is cut from the line itself rather than joined from the items, which keeps the
    // spacing inside it. Trimming comes first because a leading blank would count as a separator
    // and shift the sections by one. Without a title, the one copied from the file's head remains.
    if (items.size() > titleAt)
        s.Title = line.trimmed().section(blanks, titleAt);
    return ValInt(items.value(5));
}

/// The date and title that all scans of the file start from.
StoredScan ParseFileHead(const QString& line)
{
    // The added blank lets the mark be found even when the title is empty and the line ends in "
    // DIF" with its last blank lost.
    const QString header = line + u' ';
    const qsizetype mark = header.indexOf(TitleMark);
    if (mark < 0)
        ThrowBadData();
    StoredScan blank;
    blank.Scan.FileDate = ParseDate(header.left(mark));
    blank.Scan.Title = header.mid(mark + TitleMark.size()).trimmed();
    return blank;
}

std::vector<StoredScan> DecodeFromText(const QString& text, int version)
{
    const QStringList lines = SplitLines(text);
    const StoredScan blank = ParseFileHead(lines.value(0));

    std::vector<StoredScan> scans;
    int announced = 0;
    // Runs before each new head and once after the last line, so each scan is compared with its
    // own announcement. An announcement of 0 accepts whatever number of counts follows.
    // `announced` can be other than 0 only after a scan was added, so back() is valid then.
    const auto requireWholeScan = [&] {
        if (announced != 0 && scans.back().Scan.NumPoints() != announced)
            ThrowBadData();
    };
    for (const QString& line : lines.mid(1)) {
        const std::vector<double> numbers = LeadingNumbers(line);
        const qsizetype itemCount = line.simplified().split(u' ', Qt::SkipEmptyParts).size();
        // A line of counts consists of numbers alone, while in a head such as "10.0 0.02 CU 1.54"
        // the symbol leaves fewer leading numbers than items. An empty line has 0 of both and so
        // adds nothing.
        if (std::ssize(numbers) < itemCount) { // the anode's symbol is no number
            requireWholeScan();
            // The new scan begins as a copy of `blank`, with the file's date and title, which the
            // head may then override.
            announced = ParseScanHead(line, scans.emplace_back(blank), version);
        } else if (!scans.empty()) {
            // Numbers that come before the first scan's head are passed over.
            std::ranges::transform(numbers, std::back_inserter(scans.back().Scan.Counts), ToInt);
        }
    }
    requireWholeScan();
    return scans;
}

// Serves reading and writing, so the order of the calls is the layout. `version` must be the one
// that belongs to the signature, since it decides which fields are present.
void XferBinary(Codec& c, std::vector<StoredScan>& scans, int version)
{
    c.Counted<std::int32_t>(scans, [&](StoredScan& stored) {
        Pattern& s = stored.Scan;
        // The symbol is stored, not the index, so a file does not depend on the order of
        // AnodeTable. On reading, this start value is replaced and turned back into an index at
        // the end; on writing, that last step touches only the caller's copy.
        QString anode = AnodeSymbol(s.Anode);
        c.Utf8(s.Title)
            .Date(s.FileDate)
            .Text(anode, 2)
            .F32(stored.Wavelength, s.StartAngle, s.StepSize, s.DwellTime, s.Psi);
        c.I32(s.Phi, s.TubeKV, s.TubeMA).I16(stored.CountsPerSecond);
        if (version >= 2)
            c.I16(stored.Ka2Stripped);
        c.Counted<std::int32_t>(s.Counts, [&](int& count) { c.I32(count); });
        // These three lists stand with their scan, not at the end of the file, each with a count
        // of its own, which is 0 where the scan has none.
        if (version >= 2)
            c.Counted<std::int32_t>(s.Weights, [&](float& weight) { c.F32(weight); })
                .Counted<std::int32_t>(stored.RemovedBackground, [&](int& count) { c.I32(count); })
                .Counted<std::int32_t>(stored.SmoothedFrom, [&](int& count) { c.I32(count); });
        s.Anode = AnodeOf(anode);
    });
}

// Both formats pass through here after parsing. Each optional list must be empty or have one entry
// per point, so later code can index it like the counts.
void CheckAndComplete(StoredScan& stored, PatternFormat format)
{
    Pattern& s = stored.Scan;
    // A NaN step passes the comparison with 0 but not Finite. The angle at the index NumPoints()
    // is tested as well, since a finite start and step can still run out of range over many
    // points.
    if (s.Counts.empty() || s.NumPoints() > MaxScanPoints || s.StepSize <= 0 ||
        (!s.Weights.empty() && s.Weights.size() != s.Counts.size()) ||
        (!stored.RemovedBackground.empty() && stored.RemovedBackground.size() != s.Counts.size()) ||
        (!stored.SmoothedFrom.empty() && stored.SmoothedFrom.size() != s.Counts.size()) ||
        !Finite(s.StartAngle, s.StepSize, s.AngleAt(s.NumPoints()), s.DwellTime, s.Psi, stored.Wavelength))
        ThrowBadData();
    s.FormatCode = format;
    s.UpdateExtent();
}

} // namespace

QByteArray EncodeScanFile(PatternFormat format, std::span<const StoredScan> scans)
{
    // With no scans the allowed range is 0 to -1, which does not hold 0, so an empty span is
    // refused before front() is used on it.
    CheckIndex(0, 0, std::ssize(scans) - 1);
    if (format != PatternFormat::KeloBinary)
        return EncodeAsText(format, scans);
    Codec out;
    // XferBinary needs scans that it may change, so it gets a copy.
    std::vector<StoredScan> written(scans.begin(), scans.end());
    const int version = VersionFor(format, scans);
    XferBinary(out.Tag(SignatureOf(format, version)), written, version);
    return out.Bytes();
}

PatternFormat ScanFileFormat(QByteArrayView head)
{
    // PatternFormat::All stands for bytes that begin with none of the signatures.
    const Signature* found = SignatureIn(head);
    return found ? found->Format : PatternFormat::All;
}

std::vector<StoredScan> DecodeScanFile(const QByteArray& bytes)
{
    const Signature* signature = SignatureIn(bytes);
    const PatternFormat format = signature ? signature->Format : PatternFormat::All;
    std::vector<StoredScan> scans;
    if (format == PatternFormat::KeloBinary) {
        Codec in(bytes);
        XferBinary(in.Tag(signature->Text), scans, signature->Version);
    } else if (signature) {
        // The signature is cut off as bytes before the text is decoded, so the first line that the
        // parser sees begins with the date.
        scans = DecodeFromText(DecodeText(bytes.sliced(qstrlen(signature->Text))), signature->Version);
    }
    // Also catches an unknown signature, for which neither branch above adds a scan.
    if (scans.empty())
        ThrowBadData();
    for (StoredScan& stored : scans)
        CheckAndComplete(stored, format);
    return scans;
}

std::optional<ScanFileHead> DecodeScanFileHead(const QByteArray& bytes)
{
    const Signature* signature = SignatureIn(bytes);
    // The end of the second line. Without any line break the inner search gives -1, the outer
    // starts again at 0 and also gives -1, so too short a beginning yields no head.
    const qsizetype end = bytes.indexOf('\n', bytes.indexOf('\n') + 1);
    if (!signature || signature->Format == PatternFormat::KeloBinary || end < 0)
        return std::nullopt;
    const QByteArray top = bytes.first(end);
    const QStringList lines = SplitLines(DecodeText(top.mid(qstrlen(signature->Text))));
    if (lines.value(1).trimmed().isEmpty())
        return std::nullopt;

    // Not each failure gives nullopt: a first line without the title mark, or a number that cannot
    // be read in the second, throws from the parsers.
    ScanFileHead head{ParseFileHead(lines[0])};
    const QString fileTitle = head.First.Scan.Title;
    head.NumPoints = ParseScanHead(lines[1], head.First, signature->Version);
    // The offset is set only where the scan goes by the file's title, and counts bytes from the
    // start of the file, signature included. The search leaves out the mark's last blank, but its
    // full length is added: " DIF" at byte 24 gives 29.
    if (head.First.Scan.Title == fileTitle)
        head.TitleOffset = Narrow<int>(top.indexOf(TitleMark.chopped(1).toLatin1()) + TitleMark.size());
    // A head that does not announce its number of points gives no result, although DecodeScanFile
    // accepts such a file.
    return head.NumPoints > 0 ? std::optional(head) : std::nullopt;
}

// True only when the largest magnitude is above 0 but below FewestScaledCounts and some value has
// a fraction. Values such as 1, 2 and 3 are whole and so never count as scaled, however small they
// are.
bool IsScaledDown(std::span<const double> values)
{
    if (values.empty())
        return false;
    const auto largest = std::ranges::max(values, {}, [](double value) { return std::abs(value); });
    return largest != 0 && std::abs(largest) < FewestScaledCounts &&
           std::ranges::any_of(values, [](double value) { return value != std::round(value); });
}

} // namespace kelo
