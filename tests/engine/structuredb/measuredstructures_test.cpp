#include "engine/core/settings/databasepaths.h"
#include "engine/model/cardfilters.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/structfilecheck.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/files/icsdtextreader.h"
#include "engine/structures/files/xmlreader.h"
#include "engine/structures/reflections/xmlsections.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/operators.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/engine/icsdwebtext.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kelo {
namespace {

/// Cell, group and every atom's element, site, occupancy, B and anisotropic values. The record gives every B as given
/// (its value stays), which is not compared.
void ExpectSameStructure(const Structure& stored, const Structure& read)
{
    EXPECT_EQ(stored.Cell.SpaceGroup, read.Cell.SpaceGroup);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(stored.Cell.Lengths[i], read.Cell.Lengths[i], 1e-4);
        EXPECT_NEAR(stored.Cell.Angles[i], read.Cell.Angles[i], 1e-3);
    }
    ASSERT_EQ(stored.AtomCount(), read.AtomCount());
    for (int i = 1; i <= read.AtomCount(); ++i) {
        SCOPED_TRACE(i);
        const AtomRec& x = stored.Atoms[i];
        const AtomRec& y = read.Atoms[i];
        EXPECT_EQ(x.AtomicNumber, y.AtomicNumber);
        EXPECT_NEAR(x.Occupancy, y.Occupancy, 1e-4);
        EXPECT_NEAR(x.Biso, y.Biso, 1e-3);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(x.Xyz[k], y.Xyz[k], 2e-5);
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_NEAR(x.Aniso[k], y.Aniso[k], 1e-4 * (1 + std::abs(y.Aniso[k])));
    }
}

/// The structures of the shared set that can be read, by their file names.
std::map<QString, Structure> ReadMeasured()
{
    std::map<QString, Structure> read;
    const QString folder = SharedData("structures");
    for (const QString& name : QDir(folder).entryList({"*.cif"})) {
        try {
            read[name] = ReadCif(folder + "/" + name, {}).Value;
        } catch (const Error&) {
        }
    }
    return read;
}

/// The shared set of measured structures, where it is.
class MeasuredStructures : public testing::Test {
protected:
    void SetUp() override
    {
        if (!HasSharedData())
            GTEST_SKIP() << SharedDataSkipReason().toStdString();
        ASSERT_FALSE(LoadSGTables(true));
    }
};

/// Measured structures added to a database read back as they were read, with the structure files beside them, and
/// stay each with its own record through a compaction, a renumbering in reverse and a replacement in place.
TEST_F(MeasuredStructures, KeepTheirRecordsThroughCompactionRenumberingAndReplacement)
{
    const QString path = CsdFile("measured.csd");
    CreateGcsd(path, 1);
    std::map<QString, Structure> read = ReadMeasured(); // by phase ID
    for (const auto& [name, s] : read) {
        const GcsdAddResult added = AddCSDPhase(path, s, {name, s.Formula}, std::nullopt, name);
        ASSERT_EQ(added.Outcome, GcsdAddOutcome::Added) << name.toStdString();
    }
    ASSERT_GT(read.size(), 10U);

    const auto expectAsRead = [&](const char* stage, std::size_t present) {
        SCOPED_TRACE(stage);
        std::size_t seen = 0;
        for (const GcsdEntry& entry : ReadGcsdDirectory(path)) {
            if (entry.Deleted)
                continue;
            ++seen;
            const GcsdRecord record = ReadGcsdStructure(path, entry);
            SCOPED_TRACE(record.Texts.PhaseId.toStdString());
            ASSERT_TRUE(read.contains(record.Texts.PhaseId));
            ExpectSameStructure(record.Phase, read[record.Texts.PhaseId]);
            EXPECT_EQ(StructFileDisagreement(path, entry, record), std::nullopt);
        }
        EXPECT_EQ(seen, present);
    };
    expectAsRead("added", read.size());

    MarkGcsdDeleted(path, 2, true);
    MarkGcsdDeleted(path, 5, true);
    EXPECT_EQ(CompactGcsd(path), int(read.size()) - 2);
    expectAsRead("compacted", read.size() - 2);

    std::vector<int> reversed;
    for (auto record = int(ReadGcsdDirectory(path).size()); record >= 1; --record)
        reversed.push_back(record);
    RenumberGcsd(path, reversed, 500);
    expectAsRead("renumbered", read.size() - 2);

    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    const QString third = ReadGcsdStructure(path, entries[2]).Texts.PhaseId;
    Structure other = read[ReadGcsdStructure(path, entries[3]).Texts.PhaseId];
    EXPECT_EQ(AddCSDPhase(path, other, {third, other.Formula}, 3, {}, entries[2].Number).Outcome,
              GcsdAddOutcome::Replaced);
    read[third] = other;
    expectAsRead("replaced", read.size() - 2);
}

/// Each measured structure is found again in a database of them all: by its number, by the first word of its name, by
/// its elements alone, by its space group and as like itself, and a merge into another database keeps it whole.
TEST_F(MeasuredStructures, AreEachFoundAgainByNumberNameElementsGroupAndLikeness)
{
    const QString path = CsdFile("found.csd");
    CreateGcsd(path, 1);
    for (const auto& [name, s] : ReadMeasured())
        AddCSDPhase(path, s, {s.Name.isEmpty() ? name : s.Name, s.Formula}, std::nullopt, name);
    const std::vector<CSDListEntry> all = ListGcsd(path);
    ASSERT_GT(all.size(), 10U);
    const auto records = [](const std::vector<CSDListEntry>& found) {
        std::set<int> numbers;
        for (const CSDListEntry& item : found)
            numbers.insert(item.RecNo);
        return numbers;
    };
    for (const CSDListEntry& item : all) {
        SCOPED_TRACE(item.PhaseId.toStdString());
        const Structure s = ReadGcsdStructure(path, item.Entry).Phase;
        EXPECT_EQ(records(RecallInGcsd(path, QString::number(item.Entry.Number))), std::set{item.RecNo});
        const QString word = item.PhaseId.trimmed().section(u' ', 0, 0).section(u',', 0, 0);
        EXPECT_TRUE(records(RecallInGcsd(path, word)).contains(item.RecNo)) << word.toStdString();

        ChemFilter = {};
        for (const AtomRec& atom : s.Atoms.Items())
            ChemFilter.State[atom.AtomicNumber] = ElemState::Required;
        const auto chemistry = [&path](const GcsdEntry& entry) { return CSDChemistryOK(path, entry); };
        EXPECT_TRUE(records(FindInGcsd(all, chemistry)).contains(item.RecNo)) << "by its elements";

        RangeFilter = {};
        RangeFilter.SGNumber = SpaceGroupTable[item.Entry.SpaceGroup].GroupNumber;
        EXPECT_TRUE(records(FindInGcsd(all, CSDCellOK)).contains(item.RecNo)) << "by its group";
        RangeFilter = {};

        EXPECT_TRUE(records(FindInGcsd(all, SimilarStructureTest(s))).contains(item.RecNo)) << "like itself";
    }
    ChemFilter = {};
    RangeFilter = {};

    // Merged after one structure of its own, each keeps its atoms, cell and group, beside the one that was there.
    const QString other = CsdFile("other.csd");
    CreateGcsd(other, 1);
    const Structure first = ReadGcsdStructure(path, all.back().Entry).Phase;
    AddCSDPhase(other, first, {"first", first.Formula}, std::nullopt, {});
    const QString target = CsdFile("merged.csd");
    MergeGcsd(other, path, target);
    const std::vector<CSDListEntry> merged = ListGcsd(target);
    ASSERT_EQ(merged.size(), all.size() + 1);
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].PhaseId.toStdString());
        EXPECT_EQ(merged[i + 1].PhaseId, all[i].PhaseId);
        const GcsdRecord record = ReadGcsdStructure(target, merged[i + 1].Entry);
        ExpectSameStructure(record.Phase, ReadGcsdStructure(path, all[i].Entry).Phase);
        EXPECT_EQ(StructFileDisagreement(target, merged[i + 1].Entry, record), std::nullopt);
    }
}

/// A structure as a document of the program gives it back.
Structure ThroughDocument(const Structure& structure)
{
    XmlNode root{.Name = "QlvKelo"};
    XmlNode& phase = root.Add("Phase").SetAttr("id", "P1");
    XmlSaveStructure(phase, structure, ReadSymmetryOps(structure.Cell.SpaceGroup),
                     {.Name = structure.Name, .Formula = structure.Formula}, true);
    const std::optional<StructureRead> read = ReadXmlStructure(root, "test.xml", {}, {}, false);
    return read ? read->Value : Structure{};
}

/// The labels of the records of a database that do not open, or open saying that they differ from their structure
/// files, and those that the list calls damaged.
QStringList UnsoundRecords(const QString& path)
{
    QStringList unsound;
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    for (const int record : DamagedGcsdRecords(path, entries))
        unsound << "damaged " + QString::number(record);
    for (const GcsdEntry& entry : entries) {
        try {
            const GcsdRecord record = ReadGcsdStructure(path, entry);
            if (const auto differs = StructFileDisagreement(path, entry, record))
                unsound << *differs;
        } catch (const Error& error) {
            unsound << error.Description();
        }
    }
    return unsound;
}

/// Every structure of the public collections that reads, as its CIF gives it, as a document of the program gives it
/// back and as its structure file does, which the structure window saves, is added and opens again without a word of
/// damage or of a difference from its structure file; so do the entries of an ICSD text.
TEST(PublicStructures, AreAddedAndOpenAgainWithoutAWordOfDamage)
{
    const QString folder = "/usr/share/avogadro2/crystals";
    if (!QDir(folder).exists())
        GTEST_SKIP() << "needs the crystal structures of the Debian package libavogadro-data";
    ASSERT_FALSE(LoadSGTables(true));
    StructRec options;
    options.PrintEsd = true;
    const std::array<QString, 3> paths{CsdFile("cifs.csd"), CsdFile("documents.csd"), CsdFile("saved.csd")};
    for (const QString& path : paths)
        CreateGcsd(path, 1);
    int read = 0;
    for (QDirIterator it(folder, {"*.cif"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        Structure s;
        try {
            s = ReadCif(file, options).Value;
        } catch (const Error&) {
            continue;
        }
        ++read;
        const QString name = file.mid(folder.size() + 1);
        const std::array<Structure, 3> routes{s, ThroughDocument(s),
                                              ReadCsfText(JoinLines(CsfLines(s)), options).Value};
        for (std::size_t k = 0; k < routes.size(); ++k) {
            const Structure& route = routes[k];
            EXPECT_EQ(AddCSDPhase(paths[k], route, {name, route.Formula, route.Reference, route.Notes}, std::nullopt,
                                  FilePart(file))
                          .Outcome,
                      GcsdAddOutcome::Added)
                << name.toStdString() << " " << k;
        }
        // Read back through either file, it is the structure stored from the CIF, its cell within their rounding.
        for (std::size_t k = 1; k < routes.size(); ++k)
            EXPECT_EQ(AddCSDPhase(paths[0], routes[k], {name, routes[k].Formula, routes[k].Reference, routes[k].Notes},
                                  std::nullopt, FilePart(file))
                          .Outcome,
                      GcsdAddOutcome::Duplicate)
                << name.toStdString() << " " << k;
    }
    EXPECT_GT(read, 500);
    const QString icsd = CsdFile("icsd.csd");
    CreateGcsd(icsd, 1);
    IcsdTextState state;
    const QString text = WebEntry("Halite", "Na Cl") + '\n' + WebEntry("Sylvite", "K Cl");
    for (const IcsdTextMode mode : {IcsdTextMode::First, IcsdTextMode::Next}) {
        const Structure s =
            ReadIcsdTextLines(mode == IcsdTextMode::First ? text : QString(), "x.txt", options, mode, state)->Value;
        EXPECT_EQ(AddCSDPhase(icsd, s, {s.Name, s.Formula, s.Reference, s.Notes}, std::nullopt,
                              AddedStructureLabel(s.Header, "x.txt"))
                      .Outcome,
                  GcsdAddOutcome::Added);
    }
    EXPECT_EQ(ReadGcsdDirectory(icsd).size(), 2U);
    for (const QString& path : {paths[0], paths[1], paths[2], icsd}) {
        SCOPED_TRACE(path.toStdString());
        const QStringList unsound = UnsoundRecords(path);
        EXPECT_TRUE(unsound.isEmpty()) << unsound.size() << ": " << unsound.mid(0, 10).join('\n').toStdString();
    }
}

} // namespace
} // namespace kelo
