#include "engine/core/settings/databasepaths.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/support/teststructures.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/safesave.h"
#include "support/shareddata.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace kelo {
namespace {

class Gcsd : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
};

TEST(GcsdNames, PartsAndBuiltInSets)
{
    EXPECT_EQ(CSDPartExt(-4), "csb");
    EXPECT_EQ(CSDPartExt(0), "log");
    EXPECT_EQ(CSDPartExt(7), "log");
    EXPECT_EQ(CSDPartPath("/data/own.csd", 2), "/data/own.csa");
    EXPECT_EQ(CSDPartPath("own.csd", 3), CsdFile("own.csc"));
    EXPECT_TRUE(IsSpecialCSD("/x/ICSD-ALL.csd"));
    EXPECT_TRUE(IsSpecialCSD("/x/myQLV.csd"));
    // Only the file's own name counts, not the folder it lies in.
    EXPECT_FALSE(IsSpecialCSD("/home/qlv/user.csd"));
    EXPECT_FALSE(IsSpecialCSD("user.csd"));
    // The key is stored as a Currency, ten thousand times its value, with the volume's first four decimals.
    EXPECT_EQ(StructureKey(123456.7F, 225, 2, 9500.4F),
              (99999 + 225 * 100000LL + 2 * 100000000LL + 9000 * 100000000000LL) * 10000);
    EXPECT_EQ(StructureKey(179.4203F, 225, 2, 8.9F),
              1794203 + (225 * 100000LL + 2 * 100000000LL + 8 * 100000000000LL) * 10000);
    // A set written before keeps it without the volume's decimals, or summed in double precision, which rounds them
    // where the cell holds many atoms.
    const std::array<qint64, 3> forms = StoredKeyForms(1234.5678F, 227, 3, 8000);
    EXPECT_EQ(forms[0], StructureKey(1234.5678F, 227, 3, 8000));
    EXPECT_EQ(forms[1], (1234 + 227 * 100000LL + 3 * 100000000LL + 8000 * 100000000000LL) * 10000);
    EXPECT_NE(forms[2], forms[0]);
    EXPECT_LT(std::abs(forms[2] - forms[0]), 10000);
    // What a damaged entry holds gives a key all the same.
    EXPECT_EQ(StructureKey(-1, -5, -2, -7.8e10F), 0);
    EXPECT_EQ(StructureKey(std::numeric_limits<float>::quiet_NaN(), 3, 1, std::numeric_limits<float>::infinity()),
              (3 * 100000LL + 100000000LL + 9000 * 100000000000LL) * 10000);
    EXPECT_GT(StructureKey(3e38F, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 3e38F), 0);
}

TEST_F(Gcsd, StructuresComeBackAsTheyWereAppended)
{
    const QString path = CsdFile("own.csd");
    Structure si = Silicon();
    si.Header.FormulaUnits = 8;
    si.Atoms[1].AtomicNumber = 14;
    si.Atoms[1].Highlighted = true;
    const Structure nacl = RockSalt();
    {
        GcsdWriter writer(path, GcsdSource::User);
        EXPECT_EQ(writer.Append(si, {"Silicon", "Si", "si.cif", ""}), 1);
        writer.Close();
    }
    {
        GcsdWriter writer(path, GcsdSource::User); // opened again, it appends
        EXPECT_EQ(writer.Append(nacl, {"Halite", "Na Cl", "", "a note"}), 2);
        EXPECT_EQ(writer.LastNumber(), 2);
    }
    EXPECT_EQ(SafeFileLen(path), GcsdHeaderSize + 2 * GcsdEntrySize);
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Elements[0], 14);
    EXPECT_FLOAT_EQ(entries[0].Amounts[0], 8);
    EXPECT_NEAR(entries[1].Volume, 5.6402 * 5.6402 * 5.6402, 0.01);

    const GcsdRecord first = ReadGcsdStructure(path, entries[0]);
    EXPECT_EQ(first.Texts, (GcsdTexts{"Silicon", "Si", "si.cif", ""}));
    EXPECT_EQ(first.Phase.Header.GcsNumber, 1);
    ASSERT_EQ(first.Phase.AtomCount(), 1);
    EXPECT_FALSE(first.Phase.Atoms[1].Highlighted); // stored as an absolute value
    EXPECT_EQ(first.Phase.Atoms[1].Xyz, si.Atoms[1].Xyz);
    EXPECT_EQ(first.Phase.Cell.SpaceGroup, si.Cell.SpaceGroup);
    const GcsdRecord second = ReadGcsdStructure(path, entries[1]);
    EXPECT_EQ(second.Texts.Note, "a note");
    EXPECT_EQ(second.Phase.Atoms[2].Label, "Cl");

    GcsdEntry wrong = entries[1];
    wrong.Number = 7;
    EXPECT_THROW(ReadGcsdStructure(path, wrong), Error);
    // Blocks that a damaged entry places at either end of the numbers.
    for (const int at : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        GcsdEntry far = entries[1];
        far.AtomsAt = at;
        EXPECT_THROW(ReadGcsdStructure(path, far), Error);
        far = entries[1];
        far.TextsAt = at;
        EXPECT_THROW(ReadGcsdStructure(path, far), Error);
    }
}

TEST_F(Gcsd, AStructureReadBackAndStoredAgainGivesTheSameBytes)
{
    // A structure whose every stored field holds a value of its own, and the measured structures where they are.
    Structure own = MakeStructure("P21/c (14) <b-unique>", {5.1F, 6.2F, 7.3F, 90, 101.5F, 90},
                                  {{"Fe", {0.12F, 0.23F, 0.34F}, 0.7F}, {"O", {0.31F, 0.07F, 0.2F}, 1.1F}});
    own.Header.ThermalKind = ThermalKind::UAniso;
    own.Header.FormulaUnits = 4;
    own.Header.CellAtoms = 7.6F;
    own.Header.Density = 3.21F;
    own.Cell.Esd = {0.001F, 0.002F, 0.003F, 0, 0.04F, 0};
    AtomRec& fe = own.Atoms[1];
    fe.Charge = 3;
    fe.Occupancy = 0.95F;
    fe.OccEsd = 0.01F;
    fe.BisoEsd = 0.05F;
    fe.FPrime = -1.1F;
    fe.FDoublePrime = 3.2F;
    fe.XyzEsd = {0.0001F, 0.0002F, 0.0003F};
    fe.Aniso = {0.011F, 0.012F, 0.013F, 0.001F, -0.002F, 0.003F};
    fe.AnisoEsd = {0.0011F, 0.0012F, 0.0013F, 0.0001F, 0.0002F, 0.0003F};
    fe.Label = "Fe1a";
    own.Atoms[2].Charge = -2;
    // Each atom on the entry of its charge, as every read and edit leaves it.
    fe.ScatIndex = SpeciesIndex("Fe+3");
    own.Atoms[2].ScatIndex = SpeciesIndex("O -2");
    ASSERT_GE(std::min(fe.ScatIndex, own.Atoms[2].ScatIndex), 0);
    std::vector<std::pair<Structure, GcsdTexts>> structures{{own, {"Own", "Fe O", "own.cif", "a note"}}};
    if (HasSharedData())
        for (const QString& name : QDir(SharedData("structures")).entryList({"*.cif"})) {
            Structure s = ReadCif(SharedData("structures/" + name), {}).Value;
            structures.push_back({s, {s.Name, s.Formula, name, s.Notes}});
        }

    const QString first = CsdFile("first.csd");
    {
        GcsdWriter writer(first, GcsdSource::User);
        for (const auto& [s, texts] : structures)
            ASSERT_GT(writer.Append(s, texts), 0);
    }
    const QString second = CsdFile("second.csd");
    {
        GcsdWriter writer(second, GcsdSource::User);
        const std::vector<GcsdEntry> entries = ReadGcsdDirectory(first);
        ASSERT_EQ(entries.size(), structures.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const GcsdRecord record = ReadGcsdStructure(first, entries[i]);
            const Structure& stored = structures[i].first;
            const Structure& read = record.Phase;
            SCOPED_TRACE(structures[i].second.Source.toStdString());
            EXPECT_EQ(record.Texts, structures[i].second);
            EXPECT_EQ(read.Header.ThermalKind, stored.Header.ThermalKind);
            EXPECT_EQ(read.Cell.Lengths, stored.Cell.Lengths);
            EXPECT_EQ(read.Cell.Angles, stored.Cell.Angles);
            EXPECT_EQ(read.Cell.Esd, stored.Cell.Esd);
            EXPECT_EQ(read.Cell.SpaceGroup, stored.Cell.SpaceGroup);
            EXPECT_EQ(read.Header.FormulaUnits, stored.Header.FormulaUnits);
            EXPECT_EQ(read.Header.Density, stored.Header.Density);
            ASSERT_EQ(read.AtomCount(), stored.AtomCount());
            const QHash<QString, QString> labels = FourCharacterLabels(stored);
            for (int a = 1; a <= read.AtomCount(); ++a) {
                // Every field but the flags that travel in signs, and the label in its 4 characters, kept apart; a
                // default B, which the notes name, is not given again where the atom's B is its only one.
                AtomRec expected = stored.Atoms[a];
                expected.Highlighted = false;
                expected.Excluded = false;
                expected.BisoGiven = expected.BisoGiven || !expected.IsIsotropic();
                expected.Label = labels.value(expected.Label.trimmed());
                AtomRec got = read.Atoms[a];
                got.Label = got.Label.trimmed();
                EXPECT_EQ(got, expected) << a;
            }
            ASSERT_EQ(writer.Append(read, record.Texts, entries[i].Number, entries[i].ThermalCode), int(i) + 1);
        }
    }
    for (int part = 1; part <= 4; ++part)
        EXPECT_EQ(ReadBytes(CSDPartPath(second, part)), ReadBytes(CSDPartPath(first, part)))
            << CSDPartExt(part).toStdString();
}

/// Labels longer than the four characters that a record keeps, alike in their first four, are stored as distinct
/// labels, as the exchange file writes them; a label of four or fewer stands as it is.
TEST_F(Gcsd, AtomsOfLongLabelsAlikeInTheirFirstFourKeepDistinctLabels)
{
    Structure s = MakeStructure("P1 (1)", {5, 6, 7, 90, 90, 90},
                                {{"O", {0.1F, 0.1F, 0.1F}, 1},
                                 {"O", {0.2F, 0.2F, 0.2F}, 1},
                                 {"O", {0.3F, 0.3F, 0.3F}, 1},
                                 {"Si", {0.4F, 0.4F, 0.4F}, 1}});
    s.Atoms[1].Label = "O(B)o";
    s.Atoms[2].Label = "O(B)m";
    s.Atoms[3].Label = "O(B)";
    s.Atoms[4].Label = "Si1";
    const QString path = CsdFile("labels.csd");
    {
        GcsdWriter writer(path, GcsdSource::User);
        ASSERT_EQ(writer.Append(s, {"Labels", "O3 Si", "", ""}), 1);
    }
    const Structure back = ReadGcsdStructure(path, ReadGcsdDirectory(path).at(0)).Phase;
    ASSERT_EQ(back.AtomCount(), 4);
    QStringList labels;
    for (const AtomRec& a : back.Atoms.Items())
        labels << a.Label.trimmed();
    EXPECT_EQ(labels, (QStringList{"OB)o", "OB)m", "O(B)", "Si1"}));
}

TEST_F(Gcsd, AStoredStructureTakesTheCalculationOptionsOfTheWindow)
{
    const QString path = CsdFile("own.csd");
    Structure si = Silicon();
    si.Header.FormulaUnits = 8;
    si.Header.Density = 2.33F;
    {
        GcsdWriter(path, GcsdSource::User).Append(si, {"Silicon", "Si", "si.cif", ""});
    }
    const GcsdRecord record = ReadGcsdStructure(path, ReadGcsdDirectory(path).at(0));

    // The window's options, and a texture and scale of the structure it showed before, and that structure's Z and
    // number.
    StructRec options;
    GiveShownValuesAndOptions(options);
    options.TwoThetaTo = 70;
    options.DefaultB = 1.7F;
    options.FormulaUnits = 4;
    options.GcsNumber = 77;
    const Structure taken = WithCalculationOptions(record, options);
    const StructRec& h = taken.Header;
    ExpectOptionsWithoutShownValues(h);
    EXPECT_EQ(h.TwoThetaTo, 70);
    EXPECT_EQ(h.DefaultB, 1.7F);
    EXPECT_EQ(h.FormulaUnits, 8);
    EXPECT_EQ(h.GcsNumber, 1);
    EXPECT_EQ(h.Density, record.Phase.Header.Density);
    EXPECT_EQ(taken.Reference, "si.cif");
    EXPECT_EQ(taken.Atoms[1].Xyz, si.Atoms[1].Xyz);
}

/// The little-endian value of `width` bytes at `at`.
qint64 Stored(const QByteArray& bytes, qsizetype at, int width)
{
    qint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value * 256 + quint8(bytes.at(at + i));
    return width < 8 && value >= (qint64(1) << (8 * width - 1)) ? value - (qint64(1) << (8 * width)) : value;
}

float StoredFloat(const QByteArray& bytes, qsizetype at)
{
    const auto bits = quint32(Stored(bytes, at, 4));
    float value = 0;
    std::memcpy(&value, &bits, 4);
    return value;
}

TEST_F(Gcsd, ThePartsHoldTheirHeadersAndRecordsAtTheirPlaces)
{
    const QString path = CsdFile("bytes.csd");
    Structure si = Silicon();
    si.Header.FormulaUnits = 8;
    si.Atoms[1].AtomicNumber = 14;
    si.Atoms[1].Label = "Si1";
    // Flags that travel in signs elsewhere are stored as absolute values, a B that was not given too.
    si.Atoms[1].Highlighted = true;
    si.Atoms[1].Excluded = true;
    si.Atoms[1].BisoGiven = false;
    si.Atoms[1].Biso = 0.6F;
    {
        GcsdWriter writer(path, GcsdSource::User);
        ASSERT_EQ(writer.Append(si, {"Silicon", "Si", "si.cif", ""}), 1);
        writer.Close();
    }
    const QByteArray csd = ReadBytes(CSDPartPath(path, 1));
    const QByteArray csa = ReadBytes(CSDPartPath(path, 2));
    const QByteArray csc = ReadBytes(CSDPartPath(path, 3));
    const QByteArray csb = ReadBytes(CSDPartPath(path, 4));
    for (const QByteArray* part : {&csd, &csa, &csc, &csb}) {
        ASSERT_GE(part->size(), GcsdHeaderSize);
        EXPECT_EQ(part->left(4), "gcsd");
        EXPECT_EQ(Stored(*part, 12, 2), 0) << "a user file";
        EXPECT_EQ(part->mid(14, GcsdHeaderSize - 14), QByteArray(GcsdHeaderSize - 14, '\0'));
    }
    // The record count in the directory and the keys, the last number in the directory alone.
    EXPECT_EQ(Stored(csd, 4, 4), 1);
    EXPECT_EQ(Stored(csd, 8, 4), 1);
    EXPECT_EQ(Stored(csb, 4, 4), 1);
    EXPECT_EQ(Stored(csb, 8, 4), 0);
    EXPECT_EQ(Stored(csa, 4, 8), 0);
    EXPECT_EQ(Stored(csc, 4, 8), 0);

    ASSERT_EQ(csd.size(), GcsdHeaderSize + GcsdEntrySize);
    const QByteArray entry = csd.mid(GcsdHeaderSize);
    EXPECT_EQ(Stored(entry, 0, 4), 1);
    EXPECT_EQ(Stored(entry, 4, 4), GcsdHeaderSize + 1) << "1-based place of the atom block";
    EXPECT_EQ(Stored(entry, 8, 4), GcsdHeaderSize + 1) << "1-based place of the text block";
    EXPECT_EQ(Stored(entry, 12, 4), 1);
    EXPECT_EQ(Stored(entry, 16, 2), si.Cell.SpaceGroup);
    EXPECT_EQ(Stored(entry, 20, 2), 0) << "not deleted";
    EXPECT_FLOAT_EQ(StoredFloat(entry, 24), 8);
    const float volume = StoredFloat(entry, 36);
    EXPECT_NEAR(volume, 5.4309 * 5.4309 * 5.4309, 0.01);
    EXPECT_FLOAT_EQ(StoredFloat(entry, 40), 5.4309F);
    EXPECT_FLOAT_EQ(StoredFloat(entry, 60), 90);
    EXPECT_EQ(Stored(entry, 88, 2), 14);
    EXPECT_EQ(Stored(entry, 90, 2), 0);
    EXPECT_FLOAT_EQ(StoredFloat(entry, 100), 8);

    ASSERT_EQ(csb.size(), GcsdHeaderSize + 8);
    EXPECT_EQ(Stored(csb, GcsdHeaderSize, 8), StructureKey(volume, si.Cell.SpaceGroup, 1, 0));

    ASSERT_EQ(csa.size(), GcsdHeaderSize + 8 + GcsdAtomSize);
    EXPECT_EQ(Stored(csa, GcsdHeaderSize, 4), 1);
    EXPECT_EQ(Stored(csa, GcsdHeaderSize + 6, 2), 1);
    EXPECT_EQ(Stored(csa, GcsdHeaderSize + 8, 2), 14);
    EXPECT_EQ(Stored(csa, GcsdHeaderSize + 14, 2), si.Atoms[1].Multiplicity);
    EXPECT_FLOAT_EQ(StoredFloat(csa, GcsdHeaderSize + 24), 0.6F);
    EXPECT_EQ(csa.mid(GcsdHeaderSize + 8 + 104, 4), "Si1 ");

    QByteArray block;
    block.append("\x01\0\0\0", 4);
    for (const QByteArray& text : {QByteArray("Silicon"), QByteArray("Si"), QByteArray("si.cif")}) {
        block.append(char(text.size())).append('\0').append(text).append('\0');
        block.append("\x01\0\0\0", 4); // the record number
    }
    block.append("\0\0", 2); // the empty note: its length alone
    EXPECT_EQ(csc.mid(GcsdHeaderSize), block);
}

TEST_F(Gcsd, ATextLongerThanAStoredLengthIsCutAndTheRecordStaysWhole)
{
    const QString path = CsdFile("long.csd");
    const QString note = QString(40000, 'n');
    {
        GcsdWriter writer(path, GcsdSource::User);
        writer.Append(Silicon(), {"Silicon", "Si", "", note});
        writer.Append(RockSalt(), {"Halite", "Na Cl", "", "after"});
    }
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    ASSERT_EQ(entries.size(), 2u);
    const GcsdRecord first = ReadGcsdStructure(path, entries[0]);
    EXPECT_EQ(first.Texts.Note, note.left(32767));
    EXPECT_EQ(first.Texts.PhaseId, "Silicon");
    EXPECT_EQ(ReadGcsdStructure(path, entries[1]).Texts.Note, "after");
    EXPECT_EQ(ReadGcsdTexts(path, entries)[0].Note.size(), 32767);
    // A writer that opens the set after a long last block looks at that block whole, and takes more.
    for (const QString& next : {note, QString("last")}) {
        GcsdWriter writer(path, GcsdSource::User);
        writer.Append(Silicon(), {"Silicon", "Si", "", next});
    }
    EXPECT_EQ(ReadGcsdStructure(path, ReadGcsdDirectory(path)[2]).Texts.Note, note.left(32767));
    EXPECT_EQ(ReadGcsdStructure(path, ReadGcsdDirectory(path)[3]).Texts.Note, "last");
}

TEST_F(Gcsd, ATextBlockReadsWholeAtAnyLengthAndACutOneIsDamaged)
{
    // Blocks about as long as the first read takes, and the longest: as the last of the part, which a writer that
    // opens the set looks at, and with a block after them.
    const QString longest(32767, 't');
    const struct {
        GcsdTexts Texts;
        int Length;
    } cases[] = {
        {{"Silicon", "Si", "", QString(4059, 'n')}, 4095},
        {{"Silicon", "Si", "", QString(4060, 'n')}, 4096},
        {{"Silicon", "Si", "", QString(4061, 'n')}, 4097},
        {{longest, longest, longest, longest}, 4 + 4 * (2 + 32767 + 5)},
    };
    for (const auto& [texts, length] : cases) {
        SCOPED_TRACE(length);
        const QString path = CsdFile(QString("block%1.csd").arg(length));
        for (const GcsdTexts& next : {texts, texts, GcsdTexts{"Silicon", "Si", "", "after"}}) {
            GcsdWriter writer(path, GcsdSource::User);
            writer.Append(Silicon(), next);
        }
        const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
        ASSERT_EQ(entries[1].TextsAt - entries[0].TextsAt, length);
        EXPECT_TRUE(ReadGcsdStructure(path, entries[0]).Texts == texts);
        EXPECT_TRUE(ReadGcsdStructure(path, entries[1]).Texts == texts);
        EXPECT_EQ(ReadGcsdStructure(path, entries[2]).Texts.Note, "after");

        // The part cut by a byte within the long block, and the set without the record after it: the block reads as
        // damaged, and the set so to a writer, which looks at its last block.
        ASSERT_TRUE(QFile::resize(CSDPartPath(path, 3), entries[1].TextsAt - 1 + length - 1));
        EXPECT_THROW(ReadGcsdStructure(path, entries[1]), Error);
        QByteArray directory = ReadBytes(CSDPartPath(path, 1)).left(GcsdHeaderSize + 2 * GcsdEntrySize);
        directory[4] = 2;
        SaveBytes(CSDPartPath(path, 1), directory);
        EXPECT_THROW(GcsdWriter(path, GcsdSource::User), Error);
    }
}

TEST_F(Gcsd, EveryFurtherMegabyteOfTextsMarksItsFirstBlockInTheHeader)
{
    const QString path = CsdFile("marks.csd");
    const QString text(30000, 't');
    {
        GcsdWriter writer(path, GcsdSource::User);
        for (int i = 0; i < 30; ++i) // about 90 KB of texts each
            writer.Append(Silicon(), {"Silicon " + QString::number(i), text, text, text});
    }
    constexpr qint64 Span = 1048575;
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    ASSERT_EQ(entries.size(), 30u);
    const auto firstBeyond = [&](qint64 at) {
        const auto found = std::ranges::find_if(entries, [at](const GcsdEntry& e) { return e.TextsAt > at; });
        return found == entries.end() ? 0 : found->TextsAt;
    };
    const qint64 first = firstBeyond(Span);
    const qint64 second = firstBeyond(first + Span);
    ASSERT_GT(second, first + Span);
    ASSERT_LT(SafeFileLen(CSDPartPath(path, 3)), second + Span) << "no room for a third mark";
    const QByteArray head = ReadBytes(CSDPartPath(path, 3)).left(GcsdHeaderSize);
    EXPECT_EQ(Stored(head, 512, 4), first);
    EXPECT_EQ(Stored(head, 516, 4), second);
    EXPECT_EQ(Stored(head, 520, 4), 0);
    EXPECT_EQ(ReadGcsdStructure(path, entries.back()).Texts.PhaseId, "Silicon 29");
}

TEST_F(Gcsd, SetsFromTheIcsdCarryTheSourceAndTheCollectionCode)
{
    const QString path = CsdFile("ICSD-ALL.csd");
    {
        GcsdWriter writer(path, GcsdSource::IcsdText);
        writer.Append(Silicon(), {"Silicon", "Si", "", ""}, 29287, 0 + 10 * 1995);
    }
    EXPECT_EQ(GcsdSourceOf(path), GcsdSource::IcsdText);
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].ThermalCode, 19950);
    EXPECT_EQ(ReadGcsdStructure(path, entries[0]).Phase.Header.IcsdCode, 29287);
    // Each part's header names the source: its flag, then the notice's length and bytes, then zeros.
    for (int kind = 1; kind <= 4; ++kind) {
        const QByteArray head = ReadBytes(CSDPartPath(path, kind)).left(GcsdHeaderSize);
        ASSERT_EQ(head.size(), GcsdHeaderSize);
        EXPECT_EQ(Stored(head, 12, 2), 2);
        const qsizetype n = Stored(head, 32, 2);
        EXPECT_TRUE(head.mid(34, n).startsWith("Structure data from the ICSD")) << kind;
        EXPECT_EQ(head.mid(34 + n), QByteArray(GcsdHeaderSize - 34 - n, '\0')) << kind;
    }
}

} // namespace
} // namespace kelo
