#include "engine/structures/database/gcsd.h"

#include "engine/core/settings/databasepaths.h"
#include "engine/model/elements.h"
#include "engine/model/refdatabases.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/readstate.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "numlib/cell/metric.h"
#include "platform/codec.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <concepts>
#include <cstring>
#include <limits>
#include <map>
#include <type_traits>
#include <unistd.h>

namespace kelo {

namespace {

constexpr QByteArrayView Magic = "gcsd";
constexpr int SourceTextAt = 32;
constexpr int TextMarksAt = 512;
constexpr int TextMarkCount = 128;
constexpr qint64 TextMarkSpan = 1048575;
constexpr int MostElements = 6;
constexpr int MostTextBytes = 32767;
constexpr int AtomRecordBytes = 112; // of the structure's own atom form, whose last 4 bytes the set leaves out
// Every reader of a structure takes a charge of -99 to 99; an ion gives no more electrons than its element has.
constexpr int FarthestCharge = 99;

const std::array<GcsdPart, 4> Parts{GcsdPart::Directory, GcsdPart::Atoms, GcsdPart::Texts, GcsdPart::Keys};

QByteArray Header(int count, GcsdSource source)
{
    Codec c;
    c.Tag(Magic).Write<std::int32_t>(0).Write<std::int32_t>(count).Write<std::int16_t>(std::int16_t(source));
    c.Pad(SourceTextAt - c.Position());
    if (source != GcsdSource::User) {
        const QString notice = Str::IcsdNotice;
        c.Write<std::int16_t>(std::int16_t(notice.size()));
        QString text = notice;
        c.Text(text, int(notice.size()));
    }
    c.Pad(GcsdHeaderSize - c.Position());
    return c.Bytes();
}

void Write(QFile& file, qint64 at, QByteArrayView bytes, const QString& shown)
{
    // A write that stops short is tried again, so that the system tells why it stopped.
    errno = 0;
    qint64 written = 0;
    if (file.seek(at))
        for (qint64 part = 0; written < bytes.size(); written += part)
            if (part = file.write(bytes.data() + written, bytes.size() - written); part <= 0)
                break;
    if (written == bytes.size())
        return;
    // The system's own reason, which the file's error text may have lost.
    const int reason = errno;
    const QString path = shown.isEmpty() ? file.fileName() : shown;
    if (reason == 0)
        ThrowFileError(file, path);
    throw Error(ErrorNumber::DeviceIO, QString::fromLocal8Bit(std::strerror(reason)) + SpInBrackets(path));
}

QByteArray Read(QFile& file, qint64 at, qint64 count)
{
    if (!file.seek(at))
        ThrowFileError(file, file.fileName());
    QByteArray bytes = file.read(count);
    if (bytes.size() != count)
        ThrowDamagedGcsd(file.fileName());
    return bytes;
}

template <class T>
QByteArray Bytes(T value)
{
    Codec c;
    c.Write<T>(value);
    return c.Bytes();
}

/// Each figure of an entry, and of an atom, that a record must hold plausibly.
template <class Entry, class Visit>
requires std::same_as<std::remove_const_t<Entry>, GcsdEntry>
void ForEachFigure(Entry& e, Visit visit)
{
    for (auto* value : {&e.FormulaUnits, &e.CellAtoms, &e.Density, &e.Volume})
        visit(*value);
    for (auto* values : {&e.Lengths, &e.Angles})
        std::ranges::for_each(*values, visit);
    std::ranges::for_each(e.Esd, visit);
    std::ranges::for_each(e.Amounts, visit);
}

template <class Atom, class Visit>
requires std::same_as<std::remove_const_t<Atom>, AtomRec>
void ForEachFigure(Atom& a, Visit visit)
{
    for (auto* value : {&a.Occupancy, &a.OccEsd, &a.Biso, &a.BisoEsd, &a.FPrime, &a.FDoublePrime})
        visit(*value);
    for (auto* values : {&a.Xyz, &a.XyzEsd})
        std::ranges::for_each(*values, visit);
    for (auto* values : {&a.Aniso, &a.AnisoEsd})
        std::ranges::for_each(*values, visit);
}

// No file or table gives a position, occupancy, displacement, uncertainty, cell or amount within 1e-18 of 0 but 0, nor
// does any sum of figures of a structure leave so little: a part that holds such a figure holds a 0, or a figure near
// 1, with a bit of its exponent flipped.
constexpr float SmallestFigure = 1e-18F;
// The atoms per cell of an element that its entry keeps as 0: less than a single keeps of a whole atom.
constexpr double SmallestAmount = 1e-6;

/// A figure as a record keeps it: one within 1e-18 of 0, as another program may write a B of 1e-20, is kept as the 0
/// that its structure file writes for it.
void KeepFigure(float& value)
{
    if (std::abs(value) < SmallestFigure)
        value = 0;
}

/// An atom as the set keeps it: the numeric fields and the 4-character label. The element number, the multiplicity
/// and the B are kept as absolute values, so that the flags that travel in their signs elsewhere stay behind and
/// every B reads back as given; the occupancy keeps its sign.
QByteArray AtomBytes(AtomRec atom)
{
    atom.Highlighted = false;
    atom.Excluded = false;
    atom.BisoGiven = true;
    atom.Biso = std::abs(atom.Biso);
    ForEachFigure(atom, KeepFigure);
    Codec c;
    XferAtom(c, atom);
    return c.Bytes().left(GcsdAtomSize);
}

AtomRec AtomOf(const QByteArray& bytes)
{
    Codec c(bytes + QByteArray(AtomRecordBytes - GcsdAtomSize, '\0'));
    AtomRec atom;
    XferAtom(c, atom);
    FindStoredScatFactors(atom);
    return atom;
}

QByteArray TextBlock(int number, int record, const GcsdTexts& texts)
{
    Codec c;
    c.Write<std::int32_t>(number);
    for (const QString& text : {texts.PhaseId, texts.Formula, texts.Source, texts.Note}) {
        const QByteArray bytes = StoredTextBytes(text);
        c.Write<std::int16_t>(std::int16_t(bytes.size()));
        if (!bytes.isEmpty())
            c.WriteRaw(bytes).Write<std::uint8_t>(0).Write<std::int32_t>(record);
    }
    return c.Bytes();
}

/// The bytes of a part read whole from `at` on, read where they are: a record's block is only a small piece of them.
QByteArray Within(const QByteArray& all, qint64 at, qint64 count)
{
    return QByteArray::fromRawData(all.constData() + at, qsizetype(std::min(count, all.size() - at)));
}

/// Goes through the four texts of a block that begins the bytes, handing `take` the block at each text with its
/// number and length to read; false where the block names another record or ends before its texts do.
template <class Take>
bool WalkTextBlock(const QByteArray& bytes, const GcsdEntry& entry, Take take)
{
    Codec texts(bytes);
    if (texts.Remaining() < 4)
        return false;
    int number = 0;
    texts.I32(number);
    if (number > 0 && number != entry.Number)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (texts.Remaining() < 2)
            return false;
        int n = 0;
        texts.I16(n);
        if (n < 0 || (n > 0 && n + 1 + 4 > texts.Remaining()))
            return false;
        if (n > 0) {
            take(texts, i, n);
            texts.Seek(texts.Position() + 1 + 4);
        }
    }
    return true;
}

/// The four texts of a block that begins the bytes.
GcsdTexts TextsOf(const QByteArray& bytes, const GcsdEntry& entry, const QString& path)
{
    GcsdTexts t;
    const std::array<QString*, 4> fields{&t.PhaseId, &t.Formula, &t.Source, &t.Note};
    if (!WalkTextBlock(bytes, entry, [&](Codec& texts, int i, int n) { texts.Text(*fields[std::size_t(i)], n); }))
        ThrowDamagedGcsd(path);
    return t;
}

/// The bytes of the text block of an entry, as `read` gives the bytes of the text part from the block on, as many as
/// asked: a few kilobytes, which hold most blocks, and as many as the longest block only where its texts go on.
template <class Read>
QByteArray TextBlockBytes(const GcsdEntry& entry, Read read)
{
    constexpr qint64 UsualBytes = 4096;
    constexpr qint64 MostBytes = 4 + 4 * (2 + MostTextBytes + 5);
    QByteArray bytes = read(UsualBytes);
    if (bytes.size() == UsualBytes &&
        !WalkTextBlock(bytes, entry, [](Codec& block, int, int n) { block.Seek(block.Position() + n); }))
        bytes = read(MostBytes);
    return bytes;
}

/// Whether the part is there as a file; throws, naming it as no file, where a folder, pipe or device has its name.
bool PartExists(const QString& path)
{
    if (FileExists(path))
        return true;
    if (QFileInfo(path).exists())
        ThrowFileNotFound(path);
    return false;
}

/// A part as the check of every record reads it: in pieces where the blocks lie, through a window that moves on as the
/// blocks do. Read, not mapped:
/// another program may cut the part meanwhile, where a mapping would end the program at the first byte beyond the cut;
/// a read gives the bytes that are still there, and the block whose bytes are gone is damage.
class PartReader {
public:
    explicit PartReader(const QString& path) : m_file(FindFile(path))
    {
        // A part that is missing holds no block; one that is a folder, pipe or device is not taken for records
        // that have lost their blocks.
        if (!PartExists(path))
            return;
        if (m_file.fileName().isEmpty() || !OpenForReading(m_file))
            ThrowFileError(m_file, path);
        m_size = m_file.size();
    }

    /// The size of the part when it was opened.
    qint64 Size() const { return m_size; }

    /// Up to `count` bytes from `at` on: fewer where the part ends, none where it was cut before them.
    QByteArray At(qint64 at, qint64 count)
    {
        // Blocks that lie close together are read a window at a time; one far beyond the last is read with a few
        // hundred bytes, so that a part of large blocks is not read whole for a few bytes of each.
        constexpr qint64 Window = 1 << 16;
        constexpr qint64 Alone = 1 << 9;
        count = std::max<qint64>(0, std::min(count, m_size - at));
        if (at < 0 || count == 0)
            return {};
        if (at < m_at || at + count > m_at + m_window.size()) {
            const bool near = at >= m_at && at < m_at + m_window.size() + Window;
            m_at = at;
            const qint64 wanted = std::max(count, std::min(near ? Window : Alone, m_size - at));
            m_window.resize(qsizetype(wanted));
            const ssize_t got = ::pread(m_file.handle(), m_window.data(), std::size_t(wanted), off_t(at));
            m_window.resize(qsizetype(std::max<ssize_t>(got, 0)));
        }
        // A copy: the window moves on at the next read, while the caller may still hold these bytes.
        return m_window.mid(qsizetype(at - m_at), qsizetype(count));
    }

private:
    QFile m_file;
    qint64 m_size = 0;
    qint64 m_at = 0;
    QByteArray m_window;
};

} // namespace

bool ChargeBeyondElectrons(const AtomRec& atom)
{
    return atom.AtomicNumber > 0 && atom.Charge > atom.AtomicNumber;
}

void ThrowDamagedGcsd(const QString& partPath)
{
    throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::DamagedGcsd, FilePart(partPath)));
}

QByteArray StoredTextBytes(const QString& text)
{
    // The length is stored in an Integer: a longer text, such as a long note, keeps what fits.
    return ToAnsi(text).left(MostTextBytes);
}

GcsdTexts AsStored(const GcsdTexts& texts)
{
    const auto stored = [](const QString& text) { return FromAnsi(StoredTextBytes(text)); };
    return {stored(texts.PhaseId), stored(texts.Formula), stored(texts.Source), stored(texts.Note)};
}

std::vector<GcsdTexts> ReadGcsdTexts(const QString& gcsdPath, const std::vector<GcsdEntry>& entries)
{
    const QString path = CSDPartPath(gcsdPath, int(GcsdPart::Texts));
    const QByteArray all = ReadBytes(path);
    std::vector<GcsdTexts> texts;
    texts.reserve(entries.size());
    for (const GcsdEntry& entry : entries) {
        if (entry.TextsAt < 1 || entry.TextsAt > all.size())
            ThrowDamagedGcsd(path);
        texts.push_back(TextsOf(Within(all, entry.TextsAt - 1, all.size()), entry, path));
    }
    return texts;
}

namespace {

/// Whether the displacement kind of an atom block is the one of its entry, which holds it in its last decimal, the
/// year of an entry of the ICSD in the others.
bool KindsAgree(int entryCode, int blockKind)
{
    return entryCode >= 0 && entryCode % 10 == blockKind;
}

/// Whether a stored figure is one that a structure can hold: a finite number, 0 or of a size that some text gives.
bool PlausibleFigure(float value)
{
    return std::isfinite(value) && (value == 0 || std::abs(value) >= SmallestFigure);
}

/// Whether a stored figure is one that an earlier build of the program kept as it came: any finite number.
bool OlderFigure(float value)
{
    return std::isfinite(value);
}

template <class Record>
std::vector<float> FiguresOf(const Record& r)
{
    std::vector<float> figures;
    ForEachFigure(r, [&](float v) { figures.push_back(v); });
    return figures;
}

/// The first figure that no structure holds, where there is one; with `older`, the first that no earlier build kept.
std::optional<float> ImplausibleFigure(const std::vector<float>& figures, bool older = false)
{
    const auto found = std::ranges::find_if_not(figures, older ? OlderFigure : PlausibleFigure);
    return found == figures.end() ? std::nullopt : std::optional(*found);
}

bool PlausibleEntry(const GcsdEntry& e, bool older = false)
{
    return !ImplausibleFigure(FiguresOf(e), older);
}

/// Whether a charge is beyond every reader's, or beyond the electrons of its element; with `older`, only the first,
/// which no earlier build stored either.
bool ImplausibleCharge(const AtomRec& a, bool older = false)
{
    return std::abs(a.Charge) > FarthestCharge || (!older && ChargeBeyondElectrons(a));
}

/// Whether an atom as read holds what a structure can: an element, a multiplicity that is written again as it is read
/// (the part keeps both without their signs: one beyond every element, or the lowest of 16 bits, which has no positive
/// counterpart, is no structure's and could not be written again, as a compaction would), a plausible charge and
/// figures of a size that is written. With `older`, as an earlier build stored them: figures within 1e-18 of 0 but 0
/// and charges beyond the electrons of their element, which it kept as they came.
bool PlausibleAtom(const AtomRec& a, bool older = false)
{
    return a.AtomicNumber <= ElementEntries && a.Multiplicity <= std::numeric_limits<std::int16_t>::max() &&
           !ImplausibleCharge(a, older) && !ImplausibleFigure(FiguresOf(a), older);
}

} // namespace

std::vector<int> DamagedGcsdRecords(const QString& gcsdPath, const std::vector<GcsdEntry>& entries, bool olderFigures)
{
    PartReader atoms(CSDPartPath(gcsdPath, int(GcsdPart::Atoms)));
    PartReader texts(CSDPartPath(gcsdPath, int(GcsdPart::Texts)));
    PartReader keys(CSDPartPath(gcsdPath, int(GcsdPart::Keys)));
    if (GcsdCheckWatcher)
        GcsdCheckWatcher();
    std::vector<int> damaged;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const GcsdEntry& e = entries[i];
        // The search key repeats the volume, group and atom counts of the entry.
        std::int64_t key = 0;
        if (const QByteArray bytes = keys.At(GcsdHeaderSize + qint64(i) * 8, 8); bytes.size() == 8)
            Codec(bytes).I64(key);
        // The atom block begins with the number and the count of atoms of its entry.
        int number = 0;
        int kind = 0;
        int count = -1;
        if (const QByteArray bytes = atoms.At(qint64(e.AtomsAt) - 1, 8); e.AtomsAt >= 1 && bytes.size() == 8)
            Codec(bytes).I32(number).I16(kind, count);
        const bool sound =
            PlausibleEntry(e, olderFigures) &&
            std::ranges::count(StoredKeyForms(e.Volume, e.SpaceGroup, e.AtomCount, e.CellAtoms), key) > 0 &&
            count == e.AtomCount && (number <= 0 || number == e.Number) && KindsAgree(e.ThermalCode, kind) &&
            qint64(e.AtomsAt) - 1 + 8 + qint64(count) * GcsdAtomSize <= atoms.Size() && e.TextsAt >= 1 &&
            e.TextsAt <= texts.Size();
        if (!sound ||
            !WalkTextBlock(TextBlockBytes(e, [&](qint64 count) { return texts.At(qint64(e.TextsAt) - 1, count); }), e,
                           [](Codec& block, int, int n) { block.Seek(block.Position() + n); }))
            damaged.push_back(int(i) + 1);
    }
    return damaged;
}

void Xfer(Codec& c, GcsdEntry& e)
{
    c.I32(e.Number, e.AtomsAt, e.TextsAt, e.AtomCount).I16(e.SpaceGroup, e.ThermalCode);
    c.Flag16(e.Deleted).I16(e.Categories);
    c.F32(e.FormulaUnits, e.CellAtoms, e.Density, e.Volume, e.Lengths, e.Angles, e.Esd);
    c.I16(e.Elements).F32(e.Amounts);
}

QString CSDPartExt(int kind)
{
    switch (std::abs(kind)) {
    case 1:
        return "csd";
    case 2:
        return "csa";
    case 3:
        return "csc";
    case 4:
        return "csb";
    default:
        return "log";
    }
}

QString CSDPartPath(const QString& gcsdPath, int kind, bool useFolder)
{
    const QString path = SetFileExt(gcsdPath, CSDPartExt(kind));
    if (useFolder && FolderPart(path).isEmpty())
        return CsdFile(path);
    // One spelling for the parts of a set named through a "..", a "." or a doubled slash, so that the files saved
    // together are known to lie in one folder. A ".." goes up from the folder that the system finds, which is not the
    // one of a linked folder's name.
    const QString folder = FolderPart(path);
    if (folder.isEmpty())
        return path;
    if (QDir::fromNativeSeparators(folder).split('/').contains(".."))
        if (const QString found = QFileInfo(folder).canonicalFilePath(); !found.isEmpty())
            return AddSlash(found) + FilePart(path);
    return QDir::cleanPath(path);
}

bool IsSpecialCSD(const QString& gcsdPath)
{
    const QString name = FilePart(gcsdPath).toLower();
    return name.contains("qlv") || name.contains("icsd") || name.contains("gcsd");
}

namespace {

constexpr double KeyScale = 10000; // the key is a Currency: four implied decimals

/// The terms of a key, each within its place, for the entry of a damaged set may hold any number, even none.
struct KeyTerms {
    double Volume = 0; // cubic angstrom, at most 99999
    qint64 Counts = 0; // group, atoms and atoms per cell in their places, as a whole number

    KeyTerms(float volume, int spaceGroup, int atomCount, float cellAtoms)
    {
        const auto within = [](double value, double most) { return value > 0 ? std::min(value, most) : 0.0; };
        Volume = within(volume, 99999);
        Counts = qint64(within(spaceGroup, 99999)) * 100000 + qint64(within(atomCount, 99999)) * 100000000 +
                 qint64(within(std::floor(double(cellAtoms)), 9000)) * 100000000000;
    }
};

} // namespace

qint64 StructureKey(float volume, int spaceGroup, int atomCount, float cellAtoms)
{
    const KeyTerms terms(volume, spaceGroup, atomCount, cellAtoms);
    return qint64(std::nearbyint(terms.Volume * KeyScale)) + terms.Counts * qint64(KeyScale);
}

std::array<qint64, 3> StoredKeyForms(float volume, int spaceGroup, int atomCount, float cellAtoms)
{
    const KeyTerms terms(volume, spaceGroup, atomCount, cellAtoms);
    // Earlier sets of this program kept the volume without its decimals; sets of the program before summed the terms
    // in double precision, which rounds the decimals of a key of many atoms per cell.
    return {StructureKey(volume, spaceGroup, atomCount, cellAtoms),
            (qint64(terms.Volume) + terms.Counts) * qint64(KeyScale),
            qint64(std::nearbyint((terms.Volume + double(terms.Counts)) * KeyScale))};
}

std::map<int, double> CellElementAmounts(const Structure& structure)
{
    std::map<int, double> amounts;
    for (const AtomRec& atom : structure.Atoms)
        if (atom.AtomicNumber > 0 && atom.Multiplicity > 0)
            amounts[atom.AtomicNumber] += double(atom.Occupancy) * atom.Multiplicity;
    return amounts;
}

GcsdEntry MakeGcsdEntry(const Structure& structure, int number, int thermalCode)
{
    CellRec cell = structure.Cell;
    CalcVolume(cell);
    GcsdEntry e;
    e.Number = number;
    e.AtomCount = structure.AtomCount();
    e.SpaceGroup = cell.SpaceGroup;
    e.ThermalCode = thermalCode >= 0 ? thermalCode : int(structure.Header.ThermalKind);
    e.FormulaUnits = structure.Header.FormulaUnits;
    e.CellAtoms = structure.Header.CellAtoms;
    e.Density = structure.Header.Density;
    e.Volume = cell.Volume;
    e.Lengths = cell.Lengths;
    e.Angles = cell.Angles;
    for (int i = 0; i < 6; ++i)
        e.Esd[i] = cell.Esd[i];
    int k = 0;
    for (const auto& [z, amount] : CellElementAmounts(structure)) {
        if (k == MostElements)
            break;
        e.Elements[k] = z;
        e.Amounts[k++] = float(amount);
    }
    ForEachFigure(e, KeepFigure);
    return e;
}

std::optional<UnkeptFigure> FigureNotKept(const Structure& structure)
{
    for (int i = 1; i <= structure.AtomCount(); ++i) {
        // The atom as its record would read back.
        const AtomRec atom = AtomOf(AtomBytes(structure.Atoms[i]));
        if (PlausibleAtom(atom))
            continue;
        if (ImplausibleCharge(atom))
            return UnkeptFigure{i, true, double(atom.Charge)};
        const std::optional<float> figure = ImplausibleFigure(FiguresOf(atom));
        return UnkeptFigure{i, false, figure ? double(*figure) : double(structure.Atoms[i].Multiplicity)};
    }
    if (const std::optional<float> figure = ImplausibleFigure(FiguresOf(MakeGcsdEntry(structure, 0, -1))))
        return UnkeptFigure{0, false, double(*figure)};
    return std::nullopt;
}

GcsdWriter::GcsdWriter(const QString& gcsdPath, GcsdSource source)
{
    std::array<QString, 4> parts;
    for (std::size_t i = 0; i < Parts.size(); ++i)
        parts[i] = CSDPartPath(gcsdPath, int(Parts[i]));
    m_inPlace = true;
    Open(parts, source);
}

GcsdWriter::GcsdWriter(const std::array<QString, 4>& parts, GcsdSource source, const std::array<QString, 4>& shown)
    : m_shown(shown)
{
    Open(parts, source);
}

GcsdWriter::GcsdWriter(const QString& gcsdPath, FileSwap& changes, bool knownSound) : m_changes(&changes)
{
    std::array<QString, 4> parts;
    for (std::size_t i = 0; i < Parts.size(); ++i)
        parts[i] = CSDPartPath(gcsdPath, int(Parts[i]));
    m_inPlace = true;
    Open(parts, GcsdSource::User, knownSound);
}

GcsdWriter::~GcsdWriter() = default;

void GcsdWriter::Change(QFile& file, qint64 at, QByteArrayView bytes)
{
    std::size_t part = 0;
    while (m_parts[part].get() != &file)
        ++part;
    m_sizes[part] = std::max(m_sizes[part], at + bytes.size());
    // Staged parts are no one's until a swap puts them in place, so only the writes to a set in use are steps that a
    // kill may come between.
    if (m_changes) {
        m_changes->Patch(file.fileName(), at, bytes.toByteArray());
        return;
    }
    if (m_inPlace && SwapStepWatcher)
        SwapStepWatcher();
    Write(file, at, bytes, m_shown[part]);
}

void GcsdWriter::Open(const std::array<QString, 4>& parts, GcsdSource source, bool knownSound)
{
    m_source = source;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        m_parts[i] = std::make_unique<QFile>(parts[i]);
        QFile& file = *m_parts[i];
        // Unbuffered, so that a write that the disk refuses fails at once and with the system's reason.
        if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            ThrowFileError(file, m_shown[i].isEmpty() ? parts[i] : m_shown[i]);
        m_sizes[i] = file.size();
        if (m_sizes[i] == 0)
            Change(file, 0, Header(0, source));
        else if (m_sizes[i] < GcsdHeaderSize || Read(file, 0, 4) != Magic)
            ThrowDamagedGcsd(parts[i]);
    }
    Codec head(Read(*m_parts[0], 0, 16));
    head.Pad(4).I32(m_count, m_lastNumber);
    int flag = 0;
    head.I16(flag);
    m_source = GcsdSource(flag);
    const qint64 expected = GcsdHeaderSize + qint64(m_count) * GcsdEntrySize;
    if (m_count < 0 || m_parts[0]->size() < expected)
        ThrowDamagedGcsd(parts[0]);
    if (!knownSound)
        CheckBlocksOfRecords(parts);
}

void GcsdWriter::CheckBlocksOfRecords(const std::array<QString, 4>& parts)
{
    // A part cut short (a copy that stopped, a disk that filled) would take the next blocks in the place of the cut
    // ones, and the record whose blocks were cut would then read as another structure's or as one without atoms.
    if (m_count == 0)
        return;
    Codec records(Read(*m_parts[0], GcsdHeaderSize, qint64(m_count) * GcsdEntrySize));
    GcsdEntry lastAtoms;
    GcsdEntry lastTexts;
    for (int i = 0; i < m_count; ++i) {
        // Only the number and where the blocks begin, the first fields of each record.
        GcsdEntry e;
        records.Seek(qint64(i) * GcsdEntrySize).I32(e.Number, e.AtomsAt, e.TextsAt);
        if (e.AtomsAt > lastAtoms.AtomsAt)
            lastAtoms = e;
        if (e.TextsAt > lastTexts.TextsAt)
            lastTexts = e;
    }
    QFile& atoms = *m_parts[1];
    if (lastAtoms.AtomsAt < 1 || atoms.size() < qint64(lastAtoms.AtomsAt) - 1 + 8)
        ThrowDamagedGcsd(parts[1]);
    Codec head(Read(atoms, qint64(lastAtoms.AtomsAt) - 1, 8));
    int number = 0;
    int kind = 0;
    int count = 0;
    head.I32(number).I16(kind, count);
    if (count < 0 || atoms.size() < qint64(lastAtoms.AtomsAt) - 1 + 8 + qint64(count) * GcsdAtomSize)
        ThrowDamagedGcsd(parts[1]);
    QFile& texts = *m_parts[2];
    if (lastTexts.TextsAt < 1 || !texts.seek(qint64(lastTexts.TextsAt) - 1))
        ThrowDamagedGcsd(parts[2]);
    TextsOf(TextBlockBytes(lastTexts,
                           [&](qint64 count) {
                               texts.seek(qint64(lastTexts.TextsAt) - 1);
                               return texts.read(count);
                           }),
            lastTexts, parts[2]);
    if (m_parts[3]->size() < GcsdHeaderSize + qint64(m_count) * 8)
        ThrowDamagedGcsd(parts[3]);
}

int GcsdWriter::Append(const Structure& structure, const GcsdTexts& texts, int number, int thermalCode, int categories)
{
    if (m_source == GcsdSource::User && m_count >= MostUserRecords)
        return 0;
    if (number == 0) {
        // A last number that leaves none to follow is no count of the set's own: a damaged header.
        if (m_lastNumber == std::numeric_limits<int>::max())
            ThrowDamagedGcsd(m_shown[0].isEmpty() ? m_parts[0]->fileName() : m_shown[0]);
        number = m_lastNumber + 1;
    }
    GcsdEntry entry = MakeGcsdEntry(structure, number, thermalCode);
    entry.Categories = categories;
    return Put(entry, structure, texts, std::nullopt);
}

int GcsdWriter::AppendEntry(GcsdEntry entry, const GcsdRecord& record)
{
    if (m_source == GcsdSource::User && m_count >= MostUserRecords)
        return 0;
    // A figure that an earlier build kept within 1e-18 of 0 is written as the 0 that it was read as.
    ForEachFigure(entry, KeepFigure);
    return Put(entry, record.Phase, record.Texts, std::nullopt);
}

void GcsdWriter::ReplaceEntry(int record, const Structure& structure, const GcsdTexts& texts)
{
    if (record < 1 || record > m_count)
        ThrowDamagedGcsd(m_parts[0]->fileName());
    Codec old(Read(*m_parts[0], GcsdHeaderSize + qint64(record - 1) * GcsdEntrySize, GcsdEntrySize));
    GcsdEntry previous;
    old.Get(previous);
    GcsdEntry e = MakeGcsdEntry(structure, previous.Number, -1);
    e.Categories = previous.Categories;
    Put(e, structure, texts, record);
    // The old blocks stay in their parts with number 0 and ordinal 0 until the set is compacted.
    Change(*m_parts[1], qint64(previous.AtomsAt) - 1, Bytes<std::int32_t>(0));
    QFile& textPart = *m_parts[2];
    Change(textPart, qint64(previous.TextsAt) - 1, Bytes<std::int32_t>(0));
    qint64 at = qint64(previous.TextsAt) - 1 + 4;
    for (int text = 0; text < 4; ++text) {
        Codec length(Read(textPart, at, 2));
        int n = 0;
        length.I16(n);
        at += 2;
        if (n > 0) {
            at += n + 1;
            Change(textPart, at, Bytes<std::int32_t>(0));
            at += 4;
        }
    }
}

int GcsdWriter::Put(GcsdEntry e, const Structure& structure, const GcsdTexts& texts, std::optional<int> replaced)
{
    QFile& directory = *m_parts[0];
    QFile& atoms = *m_parts[1];
    QFile& textPart = *m_parts[2];
    QFile& keys = *m_parts[3];
    const int record = replaced.value_or(m_count + 1);

    e.AtomsAt = int(atoms.size() + 1);
    qint64 textAt = textPart.size();
    if (textAt + 1 > TextMarkSpan) {
        // Every further megabyte of texts records where its first block lies.
        Codec marks(Read(textPart, TextMarksAt, TextMarkCount * 4));
        int last = 0;
        int slot = 0;
        for (; slot < TextMarkCount; ++slot) {
            int mark = 0;
            marks.I32(mark);
            if (mark == 0)
                break;
            last = mark;
        }
        slot = std::min(slot, TextMarkCount - 1);
        if (textAt + 1 > last + TextMarkSpan)
            Change(textPart, TextMarksAt + 4 * slot, Bytes<std::int32_t>(std::int32_t(textAt + 1)));
    }
    e.TextsAt = int(textAt + 1);

    // The blocks first, then the records that point to them: a set that a failure stops half-way has no record
    // without its blocks.
    Codec block;
    block.Write<std::int32_t>(e.Number).Write<std::int16_t>(std::int16_t(structure.Header.ThermalKind));
    block.Write<std::int16_t>(std::int16_t(structure.AtomCount()));
    QByteArray atomBytes = block.Bytes();
    // Labels alike in the four characters that a record keeps are kept apart, as the exchange file keeps them.
    const QHash<QString, QString> labels = FourCharacterLabels(structure);
    for (AtomRec atom : structure.Atoms) {
        atom.Label = labels.value(atom.Label.trimmed(), atom.Label);
        atomBytes += AtomBytes(atom);
    }
    Change(atoms, atoms.size(), atomBytes);
    Change(textPart, textAt, TextBlock(e.Number, record, texts));

    const qint64 key = StructureKey(e.Volume, e.SpaceGroup, e.AtomCount, e.CellAtoms);
    Change(keys, GcsdHeaderSize + qint64(record - 1) * 8, Bytes<std::int64_t>(key));
    Codec entry;
    entry.Put(e);
    Change(directory, GcsdHeaderSize + qint64(record - 1) * GcsdEntrySize, entry.Bytes());
    if (!replaced) {
        Change(keys, 4, Bytes<std::int32_t>(record));
        Change(directory, 4, Bytes<std::int32_t>(record));
        m_lastNumber = std::max(m_lastNumber, e.Number);
        Change(directory, 8, Bytes<std::int32_t>(m_lastNumber));
        m_count = record;
    }
    return record;
}

void GcsdWriter::SetLastNumber(int number)
{
    m_lastNumber = number;
    Change(*m_parts[0], 8, Bytes<std::int32_t>(number));
}

void GcsdWriter::Close()
{
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (const auto& part = m_parts[i]) {
            if (!part->flush())
                ThrowFileError(*part, m_shown[i].isEmpty() ? part->fileName() : m_shown[i]);
            part->close();
        }
}

std::vector<GcsdEntry> ReadGcsdDirectory(const QString& gcsdPath)
{
    const QString path = CSDPartPath(gcsdPath, int(GcsdPart::Directory));
    // A database not made yet has no records; a folder, pipe or device of its name is not taken for an empty one.
    if (!PartExists(path))
        return {};
    const QByteArray bytes = ReadBytes(path);
    Codec in(bytes);
    if (bytes.size() < GcsdHeaderSize || !in.TakeTag(Magic))
        ThrowDamagedGcsd(path);
    int count = 0;
    in.I32(count);
    // A directory cut short, as a copy that stopped leaves it.
    if (count < 0 || bytes.size() - GcsdHeaderSize < qint64(count) * GcsdEntrySize)
        ThrowDamagedGcsd(path);
    in.Seek(GcsdHeaderSize);
    // The count is held to what the part holds, so room for it is made at once.
    std::vector<GcsdEntry> entries;
    entries.reserve(std::size_t(count));
    in.Items(entries, count);
    return entries;
}

GcsdSource GcsdSourceOf(const QString& gcsdPath)
{
    const QByteArray head = ReadBytesAt(CSDPartPath(gcsdPath, int(GcsdPart::Atoms)), 12, 2);
    if (head.size() < 2)
        return GcsdSource::User;
    Codec c(head);
    int flag = 0;
    c.I16(flag);
    return GcsdSource(flag);
}

Structure ReadGcsdAtoms(const QString& gcsdPath, const GcsdEntry& entry, bool* olderFigures)
{
    const QString atomsPath = CSDPartPath(gcsdPath, int(GcsdPart::Atoms));
    Structure s;
    // Positions count from 1: one below is no block's, and no place that the part can be read at.
    if (entry.AtomsAt < 1)
        ThrowDamagedGcsd(atomsPath);
    Codec head(ReadBytesAt(atomsPath, qint64(entry.AtomsAt) - 1, 8));
    if (head.Remaining() < 8)
        ThrowDamagedGcsd(atomsPath);
    int number = 0;
    int kind = 0;
    int count = 0;
    head.I32(number).I16(kind, count);
    if ((number > 0 && number != entry.Number) || count < 0 || count > MaxAtoms)
        ThrowDamagedGcsd(atomsPath);
    const QByteArray atomBytes = ReadBytesAt(atomsPath, qint64(entry.AtomsAt) - 1 + 8, qint64(count) * GcsdAtomSize);
    if (atomBytes.size() != qint64(count) * GcsdAtomSize)
        ThrowDamagedGcsd(atomsPath);
    for (int i = 0; i < count; ++i) {
        AtomRec atom = AtomOf(atomBytes.mid(qsizetype(i) * GcsdAtomSize, GcsdAtomSize));
        if (!PlausibleAtom(atom)) {
            // The anomalous terms are no structure file's, which could tell a 0 from a flipped 1.
            if (!olderFigures || !PlausibleAtom(atom, true) || !PlausibleFigure(atom.FPrime) ||
                !PlausibleFigure(atom.FDoublePrime))
                ThrowDamagedGcsd(atomsPath);
            ForEachFigure(atom, KeepFigure);
            *olderFigures = true;
        }
        s.Atoms.Add(atom);
    }
    s.Header.ThermalKind = kind >= 0 && kind <= 3 ? ThermalKind(kind) : ThermalKind::Biso;
    return s;
}

GcsdRecord ReadGcsdStructure(const QString& gcsdPath, const GcsdEntry& given, bool takeOlderFigures)
{
    const QString textsPath = CSDPartPath(gcsdPath, int(GcsdPart::Texts));
    GcsdRecord r;
    r.Phase = ReadGcsdAtoms(gcsdPath, given, takeOlderFigures ? &r.OlderFigures : nullptr);
    // The cell and amounts of an entry that an earlier build stored within 1e-18 of 0 are read as 0.
    GcsdEntry entry = given;
    if (takeOlderFigures && !PlausibleEntry(entry) && PlausibleEntry(entry, true)) {
        // An amount of an element is its atoms', and the atoms per cell are theirs all together: one read as 0 where
        // they give more is no 0 that was stored. The structure file gives neither, nor the volume, which no cell
        // leaves within 1e-18 of 0.
        const std::map<int, double> amounts = CellElementAmounts(r.Phase);
        double cellAtoms = 0;
        for (const auto& [element, amount] : amounts)
            cellAtoms += std::abs(amount);
        bool lost = !PlausibleFigure(entry.Volume) || (!PlausibleFigure(entry.CellAtoms) && cellAtoms > SmallestAmount);
        for (std::size_t k = 0; k < entry.Amounts.size(); ++k)
            lost = lost || (!PlausibleFigure(entry.Amounts[k]) && amounts.contains(entry.Elements[k]) &&
                            std::abs(amounts.at(entry.Elements[k])) > SmallestAmount);
        if (lost)
            ThrowDamagedGcsd(CSDPartPath(gcsdPath, int(GcsdPart::Directory)));
        ForEachFigure(entry, KeepFigure);
        r.OlderFigures = true;
    }
    if (entry.TextsAt < 1)
        ThrowDamagedGcsd(textsPath);
    Structure& s = r.Phase;
    const GcsdSource source = GcsdSourceOf(gcsdPath);

    r.Texts = TextsOf(
        TextBlockBytes(entry, [&](qint64 count) { return ReadBytesAt(textsPath, qint64(entry.TextsAt) - 1, count); }),
        entry, textsPath);

    // The group brings the crystal system, without which the metric takes every angle as a right one.
    if (SpaceGroupTable.Has(entry.SpaceGroup))
        SetSpaceGroup(s.Cell, entry.SpaceGroup);
    s.Cell.SpaceGroup = entry.SpaceGroup;
    s.Cell.Lengths = entry.Lengths;
    s.Cell.Angles = entry.Angles;
    for (int i = 0; i < 6; ++i)
        s.Cell.Esd[i] = entry.Esd[i];
    s.Header.FormulaUnits = entry.FormulaUnits;
    s.Header.CellAtoms = entry.CellAtoms;
    s.Header.Density = entry.Density;
    if (source == GcsdSource::User)
        s.Header.GcsNumber = entry.Number;
    else
        s.Header.IcsdCode = entry.Number;
    s.Name = r.Texts.PhaseId;
    s.Formula = r.Texts.Formula;
    s.Notes = r.Texts.Note;
    TakeDefaultBOfNotes(s);
    return r;
}

Structure WithCalculationOptions(const GcsdRecord& record, const StructRec& options)
{
    Structure structure = record.Phase;
    const StructRec& own = record.Phase.Header;
    structure.Header = options;
    ClearShownValues(structure.Header);
    structure.Header.ThermalKind = own.ThermalKind;
    structure.Header.FormulaUnits = own.FormulaUnits;
    structure.Header.CellAtoms = own.CellAtoms;
    structure.Header.Density = own.Density;
    structure.Header.GcsNumber = own.GcsNumber;
    structure.Header.IcsdCode = own.IcsdCode;
    structure.Reference = record.Texts.Source;
    return structure;
}

} // namespace kelo
