#include "engine/refdb/userfiles/olduserfiles.h"

#include "engine/core/cardtexts/summarytexts.h"
#include "engine/model/elements.h"
#include "engine/refdb/cardreader.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kelo {
namespace {

using I16 = std::int16_t;
using I32 = std::int32_t;
using U8 = std::uint8_t;

/// The files of an old user file, each read up to its first record. Version 3 keeps the lines with the texts.
struct OldFiles {
    Codec Directory, Texts, Chemistry, Summary, Lines;
    int Count = 0;          ///< The entries read: the count of the part opened last
    int DirectoryCount = 0; ///< The count of the directory
};

/// One line of the directory. The places count from 1.
struct OldEntry {
    int Key = 0;
    qint64 TextPlace = 0;
    qint64 LinePlace = 0;
};

OldFiles OpenOldFiles(const QString& path, int version)
{
    OldFiles files;
    const QByteArrayView tag = version == 3 ? QByteArrayView("KELO 3.0") : QByteArrayView(version == 4 ? "G4" : "R5");
    const auto open = [&](Codec& part, const char* oldExtension, const char* newExtension) {
        const bool isDirectory = &part == &files.Directory;
        part = Codec(ReadBytes(SetFileExt(path, version == 5 ? newExtension : oldExtension)));
        part.Tag(tag);
        if (isDirectory && version > 3)
            part.Tag(QByteArray(2, 0)).Pad(4);
        const qint64 count = qint64(part.Read<I32>()) * (isDirectory && version == 3 ? -1 : 1);
        if (count < 1 || count > ListLimit)
            ThrowBadData();
        files.Count = int(count);
    };
    open(files.Directory, "idx", "xid");
    files.DirectoryCount = files.Count;
    open(files.Texts, "ids", "sid");
    open(files.Chemistry, "idc", "cid");
    open(files.Summary, "idz", "zid");
    if (version > 3)
        open(files.Lines, "idr", "rid");
    return files;
}

/// `sign` says what a negative count means: a damaged entry, or the same count in another form of lines.
enum class CountSign { Invalid, Form };

int LineCount(Codec& in, CountSign sign = CountSign::Invalid)
{
    int count = in.Read<I16>();
    if (sign == CountSign::Form)
        count = std::abs(count);
    if (count < 0 || count > MaxCardLines)
        ThrowBadData();
    return count;
}

QString ShortText(Codec& in)
{
    return in.ReadText(in.Read<U8>());
}

/// Hydrogen had three places at the head of the old table.
void MapOldElements(CardChemistry& chemistry)
{
    for (I16& z : chemistry.Elements) {
        z = z > 3 ? I16(z - 2) : I16(z != 0);
        CheckIndex(z, 0, ElementEntries);
    }
}

float UnpackCellEdge(int packed)
{
    return packed < 0 ? float(-packed) / 10 : float(packed) / 100;
}

LineRec GetLine3(Codec& in, bool mayHaveIndices)
{
    LineRec line;
    int code = in.Read<I16>();
    if (mayHaveIndices && std::abs(code) < 100) {
        line.H = code;
        in.I16(line.K, line.L, code);
    }
    in.U8(line.Intensity);
    if (code > 0) {
        line.D = float(code) / 10000;
    } else if (line.Intensity > 100) {
        line.D = float(-code) / 100;
        line.Intensity -= 100;
    } else {
        line.D = float(-code) / 1000;
    }
    return line;
}

void GetEntry3(OldFiles& files, const OldEntry& entry, int record, ReferencePattern& pattern)
{
    Codec& texts = files.Texts.Seek(entry.TextPlace - 1).Text16(pattern.Name);
    const int length = texts.Read<I16>();
    (length > 0 ? pattern.Formula : pattern.Note) = texts.ReadText(std::abs(length));
    for (int i = 0, count = LineCount(texts); i < count; ++i)
        pattern.Lines.push_back(GetLine3(texts, i > 0));

    CardChemistry& chemistry = pattern.Chemistry;
    files.Chemistry.Seek(12 + record * 26).U16(chemistry.ColorBits);
    for (int i = 0; i < CardChemistry::MaxElements; ++i)
        files.Chemistry.I16(chemistry.Elements[i], chemistry.Amounts[i]);

    CardSummary& summary = pattern.Summary;
    Codec& in = files.Summary.Seek(12 + record * 30);
    summary.Source = SourceCode(in.ReadText(1));
    summary.System = SystemName(in.ReadText(1));
    SetSGSymbol(summary, in.ReadText(8));
    in.I16(summary.SGNumber, summary.Z, summary.Edge, summary.ClassBits, summary.Density, summary.RIR);
    std::ranges::transform(summary.Edge, summary.Edge.begin(), UnpackCellEdge);
    summary.Density /= 1000;
    summary.RIR /= 100;
}

void GetEntry4(OldFiles& files, const OldEntry& entry, int record, ReferencePattern& pattern)
{
    pattern.Name = ShortText(files.Texts.Seek(entry.TextPlace - 1));
    pattern.Formula = ShortText(files.Texts);
    files.Texts.Pad(2).Text16(pattern.Note);

    pattern.Lines.resize(LineCount(files.Lines.Seek(entry.LinePlace - 1)));
    for (LineRec& line : pattern.Lines)
        GetMillerBytes(files.Lines.F32(line.D).U8(line.Intensity), line);

    CardChemistry& chemistry = pattern.Chemistry;
    files.Chemistry.Seek(HeaderBytes + record * 28).U32(chemistry.ColorBits).I16(chemistry.Elements, chemistry.Amounts);

    CardSummary& s = pattern.Summary;
    files.Summary.Seek(HeaderBytes + record * 48).U8(s.Source, s.System, s.SGNumber, s.ClassBits);
    SetSGSymbol(s, files.Summary.F32(s.Edge, s.Angle, s.Z, s.Density, s.RIR).ReadText(8));
    CheckIndex(int(s.System), 0, int(CardSystem::Cubic));
}

void GetEntry5(OldFiles& files, const OldEntry& entry, int record, ReferencePattern& pattern)
{
    pattern.Formula = ShortText(files.Texts.Seek(entry.TextPlace - 1));
    pattern.Name = ShortText(files.Texts);
    files.Texts.Pad(2).Text16(pattern.Note);
    pattern.Lines = GetLineRecs(files.Lines, LineCount(files.Lines.Seek(entry.LinePlace - 1).Pad(2), CountSign::Form));
    files.Chemistry.Seek(HeaderBytes + record * ChemistryBytes).Get(pattern.Chemistry);
    files.Summary.Seek(HeaderBytes + record * SummaryBytes).Get(pattern.Summary);
}

/// Figures of single precision that are no number, or infinite, are bytes of a damaged file: they would stand in the
/// card as its density, RIR or cell, and in the searches and quantifications that take them.
void CheckFigures(const ReferencePattern& pattern)
{
    const CardSummary& s = pattern.Summary;
    const std::array figures{s.Z,       s.Density, s.RIR,      s.Volume,   s.Atoms,   s.Edge[0],
                             s.Edge[1], s.Edge[2], s.Angle[0], s.Angle[1], s.Angle[2]};
    if (!std::ranges::all_of(figures, [](float figure) { return std::isfinite(figure); }) ||
        !std::ranges::all_of(pattern.Lines, [](const LineRec& line) { return std::isfinite(line.D); }))
        ThrowBadData();
}

std::optional<ReferencePattern> GetEntry(OldFiles& files, int record, int version)
{
    OldEntry entry;
    files.Directory.I32(entry.Key, entry.TextPlace);
    if (version > 3)
        files.Directory.I32(entry.LinePlace).Pad(version == 5 ? 4 : 0);
    CheckIndex(entry.Key, 0, 100 * NumbersPerSet - 1);

    ReferencePattern pattern{.Id = CardId::FromKey(entry.Key)};
    if (!InUserSets(pattern.Id.Set))
        return ReadPattern({.Id = pattern.Id});
    (version == 3 ? GetEntry3 : version == 4 ? GetEntry4 : GetEntry5)(files, entry, record, pattern);
    CheckFigures(pattern);
    MapOldElements(pattern.Chemistry);
    return pattern;
}

} // namespace

OldUserfile ReadOldUserfile(const QString& path, int version)
{
    OldFiles files = OpenOldFiles(path, version);
    // The entries are as many as the last part holds; those that the directory lists beyond them have no texts or
    // lines to read, and are told of so that the import is not taken for a whole one.
    OldUserfile file{.BeyondParts = std::max(files.DirectoryCount - files.Count, 0)};
    for (int record = 0; record < files.Count; ++record) {
        if (auto pattern = GetEntry(files, record, version); pattern && LineIndexOf(pattern->Lines).Count > 0)
            file.Patterns.push_back(std::move(*pattern));
        else
            ++file.LeftOut;
    }
    return file;
}

} // namespace kelo
