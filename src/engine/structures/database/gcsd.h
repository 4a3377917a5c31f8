// The program's compact structure database: four random-access parts of one base name (the directory of
// structures, their atoms, their texts and their search keys) and a text log.
#pragma once

#include "engine/model/structure.h"

#include <QFile>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kelo {

/// The parts by kind; a negative kind names the same part.
enum class GcsdPart { Log = 0, Directory = 1, Atoms = 2, Texts = 3, Keys = 4 };

constexpr int GcsdHeaderSize = 1024;
constexpr int GcsdEntrySize = 124;
constexpr int GcsdAtomSize = 108;
constexpr int MostUserRecords = 9999;

/// Where the records of a set come from. Stored.
enum class GcsdSource { User = 0, IcsdText = 2, IcsdDatabase = 3 };

/// Whether an atom gives more electrons than its element has, which an earlier build stored and this one does not.
bool ChargeBeyondElectrons(const AtomRec& atom);

/// Throws the Error that names a part of a set as damaged.
[[noreturn]] void ThrowDamagedGcsd(const QString& partPath);

/// "csd", "csa", "csc", "csb", or "log" for any other kind.
QString CSDPartExt(int kind);

/// The path of a part of the set `gcsdPath` (a bare name lies in the structure-database folder with `useFolder`).
QString CSDPartPath(const QString& gcsdPath, int kind, bool useFolder = true);

/// Whether a set is built in and must not be changed: its file name (not its folder) holds "qlv", "icsd" or
/// "gcsd" in any case.
bool IsSpecialCSD(const QString& gcsdPath);

/// The directory record of one structure.
struct GcsdEntry {
    int Number = 0;  // the GCS number in a user file, the ICSD collection code in the ICSD sets
    int AtomsAt = 0; // 1-based position of the atom block
    int TextsAt = 0; // 1-based position of the text block
    int AtomCount = 0;
    int SpaceGroup = 0;  // entry of the space-group table
    int ThermalCode = 0; // the thermal kind, plus ten times the year of an ICSD entry published after 1900
    bool Deleted = false;
    int Categories = 0;
    float FormulaUnits = 0;
    float CellAtoms = 0;
    float Density = 0;
    float Volume = 0;
    std::array<float, 3> Lengths{};
    std::array<float, 3> Angles{};
    std::array<float, 6> Esd{};
    std::array<int, 6> Elements{};  // atomic numbers, rising; 0 for none
    std::array<float, 6> Amounts{}; // atoms of each per cell

    bool operator==(const GcsdEntry&) const = default;
};

/// The four texts of a structure.
struct GcsdTexts {
    QString PhaseId;
    QString Formula;
    QString Source;
    QString Note;

    bool operator==(const GcsdTexts&) const = default;
};

/// A text as the text part keeps it: in the single-byte character set, cut to the length that it can hold.
QByteArray StoredTextBytes(const QString& text);
/// The texts as they read back once stored.
GcsdTexts AsStored(const GcsdTexts& texts);

class Codec;
void Xfer(Codec& c, GcsdEntry& entry);

/// The search key as stored: volume, group, atoms and atoms per cell in one Currency, ten thousand times the number,
/// which keeps the volume's first four decimals.
qint64 StructureKey(float volume, int spaceGroup, int atomCount, float cellAtoms);

/// The keys of these figures as a set may hold them: as this program writes it, then as sets written before keep it.
std::array<qint64, 3> StoredKeyForms(float volume, int spaceGroup, int atomCount, float cellAtoms);

/// The directory record of a structure as it is appended. It keeps the six lightest elements of the structure.
GcsdEntry MakeGcsdEntry(const Structure& structure, int number, int thermalCode);

/// A figure of a structure that its record cannot keep so that it reads back as a structure's and not as damage.
struct UnkeptFigure {
    int Atom = 0;        // from 1; 0 for a figure of the cell or of the structure as a whole
    bool Charge = false; // a charge beyond -99 to 99 or beyond the electrons of its element, else a figure that is no
                         // number, or an atom of no element or multiplicity
    double Value = 0;
};

/// The first figure of the structure that its record could not keep; nothing when it keeps them all.
std::optional<UnkeptFigure> FigureNotKept(const Structure& structure);

/// Every element of the structure with its atoms per cell (occupancy times multiplicity), by atomic number.
std::map<int, double> CellElementAmounts(const Structure& structure);

/// Appends structures to a set, creating its parts with their headers when missing. Throws Error.
class GcsdWriter {
public:
    /// Opens the parts of `gcsdPath`; `source` goes into the headers of new parts.
    GcsdWriter(const QString& gcsdPath, GcsdSource source);
    /// The same with the four part files given: the directory, atoms, texts and keys; a failed write names the part
    /// of `shown` instead, the file that the user knows.
    GcsdWriter(const std::array<QString, 4>& parts, GcsdSource source, const std::array<QString, 4>& shown = {});
    /// Opens the parts of `gcsdPath` and leaves them as they are: every change goes to the swap as a patch, which its
    /// Commit makes together with the swap's other files. `knownSound` for parts whose every record the caller knows to
    /// be whole, which need no look at the last blocks.
    GcsdWriter(const QString& gcsdPath, class FileSwap& changes, bool knownSound = false);
    ~GcsdWriter();
    GcsdWriter(const GcsdWriter&) = delete;
    GcsdWriter& operator=(const GcsdWriter&) = delete;

    int Count() const { return m_count; }
    int LastNumber() const { return m_lastNumber; }
    /// The sizes of the parts, the directory first, with the changes made so far.
    const std::array<qint64, 4>& Sizes() const { return m_sizes; }

    /// Appends a structure as record Count() + 1, a member of the categories of `categories`; `number` 0 takes the
    /// last number + 1. Returns the record number, or 0 when a user file is full.
    int Append(const Structure& structure, const GcsdTexts& texts, int number = 0, int thermalCode = -1,
               int categories = 0);

    /// Appends a record read from another set with the fields of its entry, but for the places of its blocks.
    int AppendEntry(GcsdEntry entry, const struct GcsdRecord& record);

    /// Writes a structure in place of a record: the record and key keep their places and number, the blocks are
    /// appended and the old ones are marked as no one's.
    void ReplaceEntry(int record, const Structure& structure, const GcsdTexts& texts);

    /// The number that the next structure follows, as a new set starts from.
    void SetLastNumber(int number);

    void Close();

private:
    void Open(const std::array<QString, 4>& parts, GcsdSource source, bool knownSound = false);
    void CheckBlocksOfRecords(const std::array<QString, 4>& parts);
    int Put(GcsdEntry entry, const Structure& structure, const GcsdTexts& texts, std::optional<int> replaced);
    void Change(QFile& file, qint64 at, QByteArrayView bytes);

    std::array<std::unique_ptr<QFile>, 4> m_parts;
    std::array<qint64, 4> m_sizes{};
    std::array<QString, 4> m_shown;
    FileSwap* m_changes = nullptr;
    GcsdSource m_source = GcsdSource::User;
    int m_count = 0;
    int m_lastNumber = 0;
    bool m_inPlace = false; ///< writes to the parts of a set in use, not to staged ones
};

/// The directory of a set; empty when it has none. Throws Error on a damaged file.
std::vector<GcsdEntry> ReadGcsdDirectory(const QString& gcsdPath);

/// The source of a set's records.
GcsdSource GcsdSourceOf(const QString& gcsdPath);

/// One structure of a set: its atoms and texts, with the entry's cell and group; its number becomes the ICSD code
/// of a set built from the ICSD, else the GCS number. Throws Error when a block does not belong to the entry.
/// Figures that an earlier build of the program stored as they came, and that no structure of this one holds, are
/// damage; with `takeOlderFigures` they are read, a figure within 1e-18 of 0 but 0 as 0 and a charge beyond the
/// electrons of its element as it is, and the record says so, for the caller to confirm them.
struct GcsdRecord {
    kelo::Structure Phase;
    GcsdTexts Texts;
    bool OlderFigures = false; ///< read with such figures
};
GcsdRecord ReadGcsdStructure(const QString& gcsdPath, const GcsdEntry& entry, bool takeOlderFigures = false);
/// Only the atoms of a stored structure and its kind of displacement values, as its atom block holds them, without
/// its texts and cell; for a scan of many records. Throws Error when the block does not belong to the entry. With
/// `olderFigures`, figures that an earlier build stored are read as the record's are, and it is set where there are.
Structure ReadGcsdAtoms(const QString& gcsdPath, const GcsdEntry& entry, bool* olderFigures = nullptr);

/// A stored structure as the structure window takes it: with the calculation options of `options`, the window's, as a
/// structure read from a file takes them, and so without the texture, scale and overall B of the structure before; its
/// own kind of displacement values, Z, atoms per cell, density and number, and its literature reference.
Structure WithCalculationOptions(const GcsdRecord& record, const StructRec& options);

/// Called, where set, once the check of every record has opened the parts and before it reads them: a test changes a
/// part there as another program may.
inline void (*GcsdCheckWatcher)() = nullptr;

/// The records, from 1, whose own figures reveal damage: a search key that is not the one of their entry, or an atom or
/// text block that lies beyond its part or belongs to another entry. Throws Error when a part cannot be read.
/// With `olderFigures`, an entry's figure that an earlier build stored within 1e-18 of 0 is no damage.
std::vector<int> DamagedGcsdRecords(const QString& gcsdPath, const std::vector<GcsdEntry>& entries,
                                    bool olderFigures = false);

/// The texts of the entries, reading the text part once. Throws Error when a block does not belong to its entry.
std::vector<GcsdTexts> ReadGcsdTexts(const QString& gcsdPath, const std::vector<GcsdEntry>& entries);

} // namespace kelo
