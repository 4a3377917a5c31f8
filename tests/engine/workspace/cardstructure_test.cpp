#include "engine/model/cards.h"
#include "engine/model/macros.h"
#include "engine/model/overlays.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/structuredb/gcsdfiles.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/scattering.h"
#include "engine/structures/sitesteps.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/workspace/structures/cardstructure.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/safesave.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelo {
namespace {

std::vector<float> Angles(const MergedLineList& lines)
{
    std::vector<float> angles;
    for (const LineRec& line : lines)
        angles.push_back(line.TwoTheta);
    return angles;
}

/// A database of the program's own calculated patterns, of set 95, that holds halite as entry 7; its index.
int OwnPatternsWithHalite()
{
    RefDbPaths.CsdFolder = Scratch();
    const int db = RefDBCount();
    RefDB.push_back({.Name = "ownpatterns", .Kind = DbKind::OwnPatterns, .Set = 95, .Count = 1});
    GcsdWriter writer(Scratch("ownpatterns.csd"), GcsdSource::User);
    Structure salt = RockSalt();
    salt.Atoms[1].AtomicNumber = 11;
    salt.Atoms[2].AtomicNumber = 17;
    writer.Append(salt, {.PhaseId = "Halite", .Formula = "Na Cl"}, 7);
    writer.Close();
    return db;
}

TEST(CardStructure, IsReadFromTheStructureDatabaseOfItsSet)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    const int db = OwnPatternsWithHalite();
    EXPECT_EQ(StructureFileForSet(95), Scratch("ownpatterns.csd"));

    CurrentStructure = Silicon();
    CardEntry card;
    card.Id = {95, 12, 8};
    EXPECT_FALSE(ReadCardStructure(card)) << "no entry 8";
    EXPECT_EQ(CurrentStructure.AtomCount(), 1);
    card.Id.Flags = 7;
    // The entry of that number must be of the card's compound too.
    card.Formula = "Si  ";
    EXPECT_FALSE(ReadCardStructure(card)) << "entry 7 is not silicon";
    EXPECT_EQ(CurrentStructure.AtomCount(), 1);
    card.Formula = " na cl ";
    ASSERT_TRUE(ReadCardStructure(card));
    EXPECT_EQ(CurrentStructure.Name, "Halite");
    EXPECT_EQ(CurrentStructure.AtomCount(), 2);
    EXPECT_GT(StructurePattern.Lines.Count(), 3);
    RefDB.Remove(db);
}

TEST(CardStructure, IsTakenWhileTheStructureWindowKeepsItsOwn)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    const int db = OwnPatternsWithHalite();
    ShowNewStructure(Silicon(), "/x/silicon.cif");
    StructureFileSymbol = "F d -3 m";
    ASSERT_EQ(CalcStructurePattern(CalcPurpose::Quiet), CalcOutcome::Calculated);
    const std::vector<float> angles = Angles(StructurePattern.Lines);
    ASSERT_EQ(Refl.Count(), StructurePattern.Lines.Count());
    const int group = SymOps.Entry;
    const CellRec cell = StepResetCell;
    const int shown = StructuresShown;

    CardEntry card;
    card.Id = {95, 12, 8};
    EXPECT_FALSE(CardStructure(card)) << "no entry 8";
    card.Id.Flags = 7;
    const std::optional<Structure> halite = CardStructure(card);
    ASSERT_TRUE(halite);
    EXPECT_EQ(halite->Name, "Halite");
    EXPECT_GT(halite->Header.LineCount, 3) << "calculated";

    // The window's structure keeps its file, its calculated lines, its operators and its sticks.
    EXPECT_EQ(CurrentStructure.Name, Silicon().Name);
    EXPECT_EQ(StructureFilePath, "/x/silicon.cif");
    EXPECT_EQ(StructureFileSymbol, "F d -3 m");
    EXPECT_EQ(Angles(StructurePattern.Lines), angles);
    EXPECT_EQ(SymOps.Entry, group);
    EXPECT_EQ(StepResetCell.Lengths, cell.Lengths);
    EXPECT_EQ(StructuresShown, shown) << "the same structure, not a new one";
    ASSERT_EQ(Refl.Count(), int(angles.size()));
    EXPECT_EQ(Refl[1].TwoThetaCalc, angles.front());
    RefDB.Remove(db);
}

TEST(CardStructure, StructuresAreRecalledByNumberOrName)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    RefDbPaths.CsdFolder = Scratch() + "/";
    RefDbPaths.GcsdFile = "recall.csd";
    {
        GcsdWriter writer(Scratch("recall.csd"), GcsdSource::User);
        writer.Append(Halite(), {.PhaseId = "Halite", .Formula = "Na Cl"}, 7);
        Structure silicon = Silicon();
        silicon.Atoms[1].AtomicNumber = 14;
        writer.Append(silicon, {.PhaseId = "Silicon", .Formula = "Si"}, 9);
        writer.Close();
    }
    CurrentStructure = {};
    EXPECT_FALSE(RecallFromCsd(8, 0, {}));
    EXPECT_EQ(CurrentStructure.AtomCount(), 0) << "nothing found, nothing changed";
    EXPECT_FALSE(RecallFromCsd(7, 0, "Si")) << "number 7 is not silicon";
    ASSERT_TRUE(RecallFromCsd(9, 0, "si"));
    EXPECT_EQ(CurrentStructure.Name, "Silicon");
    EXPECT_FALSE(StructurePattern.Lines.Empty()) << "calculated at once";

    // The window's box: the number heads its list with the structure's short title, and may be refused.
    StructSettings.RecentNumbers = {};
    EXPECT_FALSE(RecallByNumber(false, "7 <Halite>", [] { return false; }));
    EXPECT_EQ(CurrentStructure.Name, "Silicon");
    ASSERT_TRUE(RecallByNumber(false, "7", [] { return true; }));
    EXPECT_EQ(CurrentStructure.Name, "Halite");
    EXPECT_EQ(StructSettings.RecentNumbers[0].value(0), "7 <Halite - Na Cl>");
    EXPECT_FALSE(RecallByNumber(false, "-3", [] { return true; }));
    EXPECT_FALSE(RecallByNumber(false, "12", [] { return true; }));
    EXPECT_EQ(User().LastStatus(), "GCSD #12 Invalid or not in Index Files.");

    // A number that the current database lacks is found in another of the folder, which becomes the current one.
    {
        GcsdWriter writer(Scratch("other.csd"), GcsdSource::User);
        Structure corundum = Corundum();
        writer.Append(corundum, {.PhaseId = "Corundum", .Formula = "Al2 O3"}, 12);
        writer.Close();
    }
    ASSERT_TRUE(RecallFromCsd(12, 0, {}));
    EXPECT_EQ(CurrentStructure.Name, "Corundum");
    EXPECT_EQ(RefDbPaths.GcsdFile, "other.csd");
    EXPECT_FALSE(RecallFromCsd(13, 0, {}));
    EXPECT_EQ(RefDbPaths.GcsdFile, "other.csd") << "none has it: the current database stays";
    EXPECT_EQ(CurrentStructure.Name, "Corundum");
    RefDbPaths.GcsdFile = "recall.csd";

    // What a macro recalls is calculated and overlaid.
    const int overlays = OverlayCount();
    ASSERT_TRUE(RecallCsdStructure("Silicon"));
    EXPECT_EQ(CurrentStructure.Name, "Silicon");
    EXPECT_EQ(OverlayCount(), overlays + 1);
    EXPECT_FALSE(RecallCsdStructure("Quartz"));
    // So is a number that another database of the folder holds, which becomes the current one.
    ASSERT_TRUE(RecallCsdStructure("12"));
    EXPECT_EQ(CurrentStructure.Name, "Corundum");
    EXPECT_EQ(RefDbPaths.GcsdFile, "other.csd");
    EXPECT_EQ(OverlayCount(), overlays + 2);
    EXPECT_FALSE(RecallCsdStructure("13"));
}

/// What a macro recalls and overlays is calculated with no window to read: an occupancy below 0, which no crystal has,
/// stays said in the structure's note, as the window's Calculate says it on the status line.
TEST(CardStructure, AStructureRecalledToOverlayKeepsInItsNoteWhatItsIntensitiesWereCalculatedWith)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    RefDbPaths.CsdFolder = Scratch() + "/";
    RefDbPaths.GcsdFile = "negative.csd";
    {
        GcsdWriter writer(Scratch("negative.csd"), GcsdSource::User);
        writer.Append(Halite(), {.PhaseId = "Halite", .Formula = "Na Cl"}, 1);
        Structure below = Halite();
        below.Name = "Sylvite";
        below.Atoms[1].Occupancy = -0.5F;
        writer.Append(below, {.PhaseId = "Sylvite", .Formula = "K Cl"}, 2);
        Structure odd = Halite();
        odd.Name = "Odd salt";
        odd.Header.ThermalKind = ThermalKind::UAniso;
        odd.Atoms[1].Aniso = {0.01F, 0.01F, -0.01F, 0, 0, 0};
        writer.Append(odd, {.PhaseId = "Odd salt", .Formula = "Na Cl"}, 3);
        // As the conversion of an ICSD stores such an entry: its note says it already.
        odd.Name = "Converted salt";
        writer.Append(odd,
                      {.PhaseId = "Converted salt",
                       .Formula = "Na Cl",
                       .Note = "Invalid Temperature Factor [" + odd.Atoms[1].Label.trimmed() + "]"},
                      4);
        writer.Close();
    }
    const QString note = "Intensities Calculated with Occupancies below 0, Which No Crystal Has [";
    const int overlays = OverlayCount();
    ASSERT_TRUE(RecallCsdStructure("Halite"));
    EXPECT_FALSE(CurrentStructure.Notes.contains(note)) << CurrentStructure.Notes.toStdString();
    ASSERT_TRUE(RecallCsdStructure("2"));
    ASSERT_EQ(CurrentStructure.Name, "Sylvite");
    ASSERT_EQ(CurrentStructure.Atoms[1].Occupancy, -0.5F) << "kept as stored";
    EXPECT_EQ(OverlayCount(), overlays + 2);
    const QString label = CurrentStructure.Atoms[1].Label.trimmed();
    EXPECT_TRUE(CurrentStructure.Notes.contains(note + label + "]")) << CurrentStructure.Notes.toStdString();
    // Recalled again, it is said once.
    ASSERT_TRUE(RecallCsdStructure("2"));
    EXPECT_EQ(CurrentStructure.Notes.count(note), 1) << CurrentStructure.Notes.toStdString();
    // So are anisotropic values that no crystal has, calculated with the atom's isotropic B.
    ASSERT_TRUE(RecallCsdStructure("3"));
    const QString atom = CurrentStructure.Atoms[1].Label.trimmed();
    EXPECT_TRUE(CurrentStructure.Notes.contains("Invalid Temperature Factor [" + atom + "]"))
        << CurrentStructure.Notes.toStdString();
    EXPECT_FALSE(CurrentStructure.Notes.contains(note)) << CurrentStructure.Notes.toStdString();
    // A stored note that says it already is not lengthened.
    ASSERT_TRUE(RecallCsdStructure("4"));
    ASSERT_EQ(CurrentStructure.Name, "Converted salt");
    EXPECT_EQ(CurrentStructure.Notes.count("Invalid Temperature Factor ["), 1) << CurrentStructure.Notes.toStdString();
}

/// A macro that recalls a structure of more lines than a card holds overlays the strongest of them and says, in the
/// batch run's notes, what the card left out and where the calculated reflections end.
TEST(CardStructure, AStructureRecalledToOverlayOfMoreLinesThanACardHoldsSaysWhatItLeftOut)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    RefDbPaths.CsdFolder = Scratch() + "/";
    RefDbPaths.GcsdFile = "large.csd";
    {
        GcsdWriter writer(Scratch("large.csd"), GcsdSource::User);
        writer.Append(MakeStructure("P1 (1)", {13.1F, 14.3F, 15.7F, 84, 97, 102},
                                    {{"Fe", {0.11F, 0.23F, 0.37F}}, {"O", {0.61F, 0.17F, 0.83F}}}),
                      {.PhaseId = "Large", .Formula = "Fe O"}, 1);
        writer.Append(Halite(), {.PhaseId = "Halite", .Formula = "Na Cl"}, 2);
        writer.Close();
    }
    const float range = CurrentStructure.Header.TwoThetaTo;
    CurrentStructure.Header.TwoThetaTo = 150;
    MacroRunning = 1;
    User().Messages.clear();
    ASSERT_TRUE(RecallCsdStructure("1"));
    MacroRunning = 0;
    ASSERT_GT(StructurePattern.Lines.Count(), MaxCardLines);
    EXPECT_EQ(RefOverlay.Last().LineCount(), MaxCardLines);
    const QString leftOut = OverlayLinesLeftOutText(StructurePattern);
    ASSERT_TRUE(leftOut.startsWith("Only the 999 Strongest of ")) << leftOut.toStdString();
    const QString notes = User().Messages.join('\n');
    EXPECT_TRUE(notes.contains(leftOut)) << notes.toStdString();
    // A macro calculates half the reflections that the window does: the range of 150 degrees ends short.
    ASSERT_GT(StructurePattern.CutAtTwoTheta, 0);
    EXPECT_TRUE(notes.contains("Too Many Reflections - Only Those below " +
                               FormatNum(StructurePattern.CutAtTwoTheta, 2) + " Degrees Two-Theta Calculated"))
        << notes.toStdString();
    EXPECT_EQ(User().LastStatus(), leftOut);

    // A structure of fewer lines is overlaid whole, without a word.
    User().Messages.clear();
    ASSERT_TRUE(RecallCsdStructure("2"));
    EXPECT_EQ(RefOverlay.Last().LineCount(), StructurePattern.Lines.Count());
    EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join('\n').toStdString();
    CurrentStructure.Header.TwoThetaTo = range;
}

TEST(CardStructure, ARecalledStructureThatNoLongerMatchesItsStructureFileSaysSo)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    RefDbPaths.CsdFolder = Scratch() + "/";
    RefDbPaths.GcsdFile = "changed.csd";
    const QString path = Scratch("changed.csd");
    CreateGcsd(path, 1);
    AddCSDPhase(path, Halite(), {"Halite", "Na Cl"});
    User().Messages.clear();
    ASSERT_TRUE(RecallFromCsd(1, 0, {}));
    EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join('|').toStdString();

    // The structure file kept for the record, changed: its first atom moved.
    const QString folder = CSDStructFolder(path);
    const QString file = folder + QDir(folder).entryList({"GCS1_*.csf"}).value(0);
    QString text = QString::fromUtf8(ReadBytes(file));
    const qsizetype x = text.indexOf("X=");
    ASSERT_GT(x, 0);
    text.replace(x + 2, 8, "  0.1234");
    SaveBytes(file, text.toUtf8());
    for (const auto& recall : std::vector<std::function<bool()>>{
             [] { return RecallFromCsd(1, 0, {}); },
             [] { return RecallByNumber(false, "1", [] { return true; }); },
             [] { return RecallCsdStructure("1"); },
         }) {
        User().Messages.clear();
        EXPECT_TRUE(recall());
        EXPECT_THAT(User().Messages.join('|').toStdString(),
                    testing::HasSubstr("GCS1 Differs from Its Structure File in Its Cell, Group or Atoms"));
    }
}

TEST(CardStructure, PatternsNamedAfterAnIcsdEntryGiveItsCode)
{
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"Icsd_00012a.raw", 12},  {"fiz4711.xy", 4711}, {"FIZ 33.raw", 33},       {"fizz.raw", 0},
        {"sample-icsd12.raw", 0}, {"fiz.raw", 0},       {"C:/data/icsd9.raw", 9}, {"icsd0.raw", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IcsdCodeOfPatternName(c.name), c.code) << c.name;
    // A pattern that names no entry compares with nothing.
    CurrentScan.FileName = "quartz.raw";
    EXPECT_FALSE(CompareIcsdPattern());
}

} // namespace
} // namespace kelo
