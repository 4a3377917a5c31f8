// The libFuzzer target for every parser; tools/fuzz runs it. The first line of an input is an extension, which chooses
// the parser, and the rest is the file.

#include "engine/core/batchfeedback.h"
#include "engine/core/commandline.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/registration.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/explorer/explorersettings.h"
#include "engine/explorer/foldercache.h"
#include "engine/indexing/hitfile.h"
#include "engine/macros/macrofile.h"
#include "engine/model/globals.h"
#include "engine/model/refdatabases.h"
#include "engine/patternio/patternfile.h"
#include "engine/quant/quantfile.h"
#include "engine/refdb/import/listdescription.h"
#include "engine/refdb/index/cardindex.h"
#include "engine/refdb/index/mineralindex.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/similar/similarsearch.h"
#include "engine/searchmatch/files/cardlistings.h"
#include "engine/searchmatch/files/chemfilterfile.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/services/asciidefs/asciideffile.h"
#include "engine/services/files/idreportfile.h"
#include "engine/services/files/presets.h"
#include "engine/services/files/printfiles.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/work/recentpatterns.h"
#include "engine/stress/celldata.h"
#include "engine/stress/latticefiles.h"
#include "engine/stress/stressfiles.h"
#include "engine/structuredb/categories.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdlock.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/structuretypes.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/cifwriter.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/files/icsdtextreader.h"
#include "engine/structures/files/pwdreader.h"
#include "engine/structures/files/webpagereader.h"
#include "engine/structures/files/xmlreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/paramstatefile.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfrun.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/files/loader.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/registry.h"
#include "platform/safesave.h"
#include "platform/textfile.h"
#include "xmlbrowser/document.h"
#include "xmlbrowser/metafileplayer.h"
#include "xmlbrowser/resultlists.h"
#include "xmlbrowser/scan.h"
#include "xmlbrowser/settingsfile.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>

namespace kelo {
namespace {

constexpr int LongestExtension = 8;

QString InputBase()
{
    return WorkFolder + "input";
}

/// The six files must fit each other, so the input is not one of them, but says which bits of a sound one to flip.
void ReadDamagedIndex(const QString& path, const QByteArray& damage)
{
    static const CardIndex starter(ShippedFile("references/" + StarterName));
    WritePatternDatabase(std::array{starter.Pattern(0), starter.Pattern(1), starter.Pattern(2)}, InputBase());
    QByteArray bytes = ReadBytes(path);
    for (qsizetype i = 0; i < std::min(bytes.size(), damage.size()); ++i)
        bytes[i] = char(bytes[i] ^ damage[i]);
    SaveBytes(path, bytes);

    const CardIndex index(InputBase());
    for (int record = 0; record < index.Count(); ++record) {
        index.Pattern(record);
        index.Find(index.Entry(record).Id);
    }
}

/// The structure readers throw Error for what they cannot read.
void ReadStructure(const std::function<void()>& read)
{
    try {
        read();
    } catch (const Error&) {
    }
}

/// A small structure for the stores that the structure files fill.
Structure SampleStructure()
{
    static const Structure salt = ReadCifText(R"(data_salt
_cell_length_a 5.6402
_cell_length_b 5.6402
_cell_length_c 5.6402
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'F m -3 m'
loop_
_atom_site_label
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Na1 0 0 0
Cl1 0.5 0.5 0.5
)",
                                              {})
                                      .Value;
    return salt;
}

/// The four parts of a structure database must fit each other too, so the input says which bits of one part of a
/// sound set to flip.
void ReadDamagedStructureDatabase(const QString& extension, const QByteArray& damage)
{
    const QString base = WorkFolder + "set.csd";
    QDir(CSDStructFolder(base)).removeRecursively();
    for (const int kind : {1, 2, 3, 4})
        QFile::remove(CSDPartPath(base, kind, false));
    CreateGcsd(base, 100);
    Structure structure = SampleStructure();
    AddCSDPhase(base, structure, {"salt", "Na Cl", "by hand", "a note"});
    structure.Cell.Lengths[0] = 5.7F;
    AddCSDPhase(base, structure, {"stretched salt", "Na Cl"});

    const QString part = SetFileExt(base, extension);
    QByteArray bytes = ReadBytes(part);
    for (qsizetype i = 0; i < std::min(bytes.size(), damage.size()); ++i)
        bytes[i] = char(bytes[i] ^ damage[i]);
    SaveBytes(part, bytes.size() < damage.size() ? bytes + damage.mid(bytes.size()) : bytes);

    (void)ReadGcsdCounts(base);
    (void)ReadGcsdNotice(base);
    std::vector<GcsdEntry> entries;
    ReadStructure([&] { entries = ReadGcsdDirectory(base); });
    for (const GcsdEntry& entry : entries)
        ReadStructure([&] { ReadGcsdStructure(base, entry); });
    ReadStructure([&] { ReadGcsdTexts(base, entries); });
    ReadStructure([&] { ListGcsd(base); });
    ReadStructure([&] { FindDuplicateCSD(base, structure, {"salt", "Na Cl"}); });
}

/// The user's space groups join the table, and each gives its operators.
void ReadUserSpaceGroups(const QString& path)
{
    SaveBytes(UserSGFile("xyz"), ReadBytes(path));
    SpaceGroupTable.Clear();
    ReadSGTable();
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        if (SpaceGroupTable[entry].IsUserGroup()) {
            SpaceGroupName(true, entry);
            ReadStructure([entry] { ReadSymOps(entry); });
        }
    }
    QFile::remove(UserSGFile("xyz"));
    SpaceGroupTable.Clear();
    ReadSGTable();
}

void ReadStructureTypeFile(const QString& path)
{
    Structure structure = SampleStructure();
    for (const Structure& type : ReadStructureTypes(path)) {
        StructureTypeItem(type);
        ApplyStructureType(structure, type);
    }
}

/// A slot of indexing hits beside the current pattern, taken into the work as the indexing window does.
void ReadIndexingHits(const QString& path)
{
    SaveBytes(IndexHitFileName(0), ReadBytes(path));
    if (const std::optional<IndexHitFile> file = ReadIndexHitFile(0)) {
        IndexingState state;
        CellRec options;
        UseIndexHitFile(*file, state, options);
    }
    ListIndexHitFiles();
}

/// A whole fit of the small structure with its first atom's x and B refined, as the states of its iterations follow.
struct StatedModel {
    WPFModel Model = NewWPFModel();
    ParamNumbering Numbering;

    StatedModel()
    {
        AddStructurePhase(Model, SampleStructure());
        Model.Global.BackCoef[0].Flag = true;
        if (Model.AtomRefine.Has(1)) {
            Model.AtomRefine[1].AtomParam[0].Flag = true;
            Model.AtomRefine[1].AtomParam[3].Flag = true;
        }
        Numbering = NumberParams(Model);
    }
};

/// The states that the fitting window puts back, by iteration.
void ReadParamStates(const QString& path)
{
    const StatedModel stated;
    for (const int iteration : {1, 2, 3})
        ReadStructure([&] { ReadParamState(path, iteration, stated.Model, stated.Numbering); });
}

/// A document as the XML browser shows it: its tree, the graph or picture of every element, and its result lists.
void BrowseXml(const QString& path)
{
    XmlNode root = LoadXmlDocument(path);
    DocumentCrcState(root);
    DocumentNote(root);
    for (const TreeRow& row : ListTree(root).Rows) {
        NodeLabel(*row.Node);
        CommentOf(*row.Node);
        if (HasGraphData(*row.Node, row.Parent)) {
            const ScanData scan = ReadScan(*row.Node, row.Parent);
            if (!scan.Picture.isEmpty() && scan.PictureType.compare("wmf", Qt::CaseInsensitive) == 0)
                PlayMetafile(scan.Picture, 200);
        }
        if (IsResultListName(row.Node->Name))
            ResultListText("list", ListOfResults(*row.Node));
        if (IsEmbeddedFileName(row.Node->Name))
            EmbeddedBytes(*row.Node);
    }
}

/// Every input is a structure file too, of the kind its extension names.
void ReadStructureFile(const QString& extension, const QString& path)
{
    IcsdTextState state;
    const std::map<QString, std::function<void()>> readers{
        {"cif", [&] { ReadCif(path, {}); }},
        {"csf", [&] { ReadCsf(path, {}); }},
        {"pwd", [&] { ReadPwd(path, {}); }},
        {"htm", [&] { ReadWebPage(path, {}); }},
        {"txt", [&] { ReadIcsdText(path, {}, IcsdTextMode::First, state); }},
        {"xml", [&] { ReadXmlStructure(path, {}, {}, true); }},
    };
    if (const auto reader = readers.find(extension); reader != readers.end())
        ReadStructure(reader->second);
}

void ReadXml(const QString& path)
{
    if (const auto root = OpenXmlDocument(path))
        ReadXmlLineLists(*root);
    LoadPatternFile({path});
    LoadReport(path);
    ReadStructure([&] { BrowseXml(path); });
}

/// The explorer's cache, as its window reads it: the counts of every type, the tree of one and a search.
void ReadFolderCache(const QString& path)
{
    const QByteArray cache = ReadBytes(path);
    CountCachedFiles(cache, 61);
    for (const int type : {0, 1, 60})
        BuildFolderTree(cache, type, {"/"}, DateRange{QDate(2000, 1, 1), QDate(2030, 1, 1)});
    RenumberCache(cache, 1);
    // A search from the start and on from each folder that it finds, as the find key steps through the cache.
    for (CacheFind hit = FindInCache(cache, 1, "a", 0); !hit.Folder.isEmpty();
         hit = FindInCache(cache, 1, "a", hit.Next)) {
    }
}

void ReadAsciiDefinition(const QString& path)
{
    AsciiDefRec definition;
    ReadAsciiDef(false, path, definition);
}

/// The values that the program reads from the registry, and a counter that it raises.
void ReadRegistry(const QString& path)
{
    SaveBytes(ProfileFolder() + "registry.ini", ReadBytes(path));
    UserNameSetup();
    AutoFindLevel();
    CountNewPattern();
    ResetUsageCounters(QDate::currentDate());
}

/// A journal of an unfinished save, in a folder beside another that it must never touch. The folder holds a file of
/// its own and a structure database; the journal is judged first as one of the database's, then as one that any file
/// of the folder may take. Its names are read from the folder, so that a journal can name its files by themselves.
void FinishJournal(const QString& path)
{
    const QString folder = WorkFolder + "swaps/";
    const QString outside = WorkFolder + "outside";
    MakeFolder(folder);
    SaveBytes(outside, "keep");
    SaveBytes(folder + "a", "old a");
    const QString base = folder + "set.csd";
    if (!QFileInfo::exists(base)) {
        CreateGcsd(base, 100);
        AddCSDPhase(base, SampleStructure(), {"salt", "Na Cl"});
    }
    const QString current = QDir::currentPath();
    QDir::setCurrent(folder);
    SaveBytes(folder + ".kelo-swap-input", ReadBytes(path));
    FinishGcsdSavesIn(folder);
    (void)FinishFileSwaps(folder, FilesMatching({"*"}));
    QDir::setCurrent(current);
    if (ReadBytes(outside) != "keep")
        std::abort();
}

/// Throws, or tells the user, as the parser does: only a crash or a hang is a find.
void Parse(const QString& extension, const QByteArray& content)
{
    static const std::map<QString, std::function<void(const QString&)>> parsers{
        {"ini", [](const QString&) { ReadSettings(); }},
        {"did", [](const QString&) { ReadDisplayFiles(); }},
        {"pal", [](const QString&) { ReadDisplayFiles(); }},
        {"dat", [](const QString& path) { ReadDisplayFiles(), ReadPatternFile(path); }},
        {"pkp", ReadPeakPreset},
        {"bgs", ReadBackPreset},
        {"sps", ReadSimPreset},
        {"pfp", ReadFitPreset},
        {"smp", [](const QString&) { ReadSMPreset(ProgBaseName); }},
        {"cff", [](const QString&) { ReadChemFilter(ProgBaseName); }},
        {"prn", [](const QString& path) { ReadPrintPreset(path); }},
        {"box", ReadAnnotationFile},
        {"m01", [](const QString&) { ReadTaskMacro(1); }},
        {"reg", ReadRegistry},
        {"swp", FinishJournal},
        {"aff", ReadAsciiDefinition},
        {"plf", ReadHitFile},
        {"rpt", LoadReport},
        {"gip", ReadThumbPeaks},
        {"mid", ReadMineralIndex},
        {"xml", ReadXml},
        {"wpf",
         [](const QString& path) {
             QString fault;
             LoadControlFile(path, fault);
         }},
        {"ucd", ReadCellDataFile},
        {"rvs", ReadParamStates},
        {"sip", ReadStressPreset},
        {"p6c", ReadLatticePreset},
        {"wt", ReadQuantFile},
        {"sff", ReadListingFile},
        {"tab", ReadCategories},
        {"xpx", ReadFolderCache},
        {"fxp", [](const QString& path) { ParseExplorerSettings(ReadBytes(path)); }},
        {"xyz", ReadUserSpaceGroups},
        {"typ", ReadStructureTypeFile},
        {"is0", ReadIndexingHits},
        {"dff", [](const QString& path) { ReadDescription(path); }},
        {"tag", [](const QString&) { ReadExclusions(); }},
        {"hit",
         [](const QString& path) {
             SaveBytes(HitListingFile(RefDbPaths.HitListName), ReadBytes(path));
             ReadHitFrequencies();
         }},
        {"qlvini", [](const QString& path) { ParseBrowserSettings(ReadLines(path)); }},
        {"wmf", [](const QString& path) { PlayMetafile(ReadBytes(path), 200); }},
    };
    const QString path = InputBase() + '.' + extension;
    if (std::ranges::count(IndexExtensions, extension) > 0)
        return ReadDamagedIndex(path, content);
    if (QStringList{"csd", "csa", "csc", "csb"}.contains(extension))
        return ReadDamagedStructureDatabase(extension, content);

    SaveBytes(path, content);
    SaveBytes(ProgFileName(extension), content);
    ReadStructureFile(extension, path);
    if (const auto parser = parsers.find(extension); parser != parsers.end())
        parser->second(path);
    else if (const auto kind = FileKindOf(path))
        LoadFileByKind(*kind, path);
    else
        ReadPatternFile(path), ReadScanSummary(path);
}

void StartAfresh()
{
    QDir(ProfileFolder()).removeRecursively();
    UserNameSetup();
    InitGlobals();
    LoadDefaults();
    static const Pattern scan = ReadPatternFile(ShippedFile("demo/01-quartz.qlv")).Scans.at(0).Scan;
    InstallPattern(scan);
}

/// Sound files of the kinds that the engine's tests write outside their sandbox, made by the program's own writers
/// from the settings of a fresh start, a few peaks and cells, and the small structure. Each begins with its extension.
void WriteSeeds(const QString& folder)
{
    StartAfresh();
    const QString base = WorkFolder + "seed.";
    const auto keep = [&](const QString& extension, const QString& path) {
        SaveBytes(folder + "/seed-written." + extension, extension.toLatin1() + '\n' + ReadBytes(path));
    };
    const auto write = [&](const QString& extension, const std::function<void(const QString&)>& writer) {
        writer(base + extension);
        keep(extension, base + extension);
    };
    write("sip", [](const QString& path) { WriteStressPreset(path); });
    write("p6c", [](const QString& path) { WriteLatticePreset(path); });
    write("ucd", WriteCellDataFile);
    write("dff", [](const QString& path) { WriteDescription(path, {}); });
    write("fxp", [](const QString& path) { SaveBytes(path, ExplorerSettingsText({})); });
    write("qlvini", [](const QString& path) {
        SaveLines(path, BrowserSettingsLines(false, {10, 20, 800, 600}, {"/a.xml", "/b.xml"}, "/b.xml"));
    });
    write("cif", [](const QString& path) { WriteCif(path, SampleStructure()); });
    write("csf", [](const QString& path) { WriteCsf(path, SampleStructure()); });

    IndexHitFile hits = MakeIndexHitFile("seed", {}, {}, 80);
    for (const float angle : {26.6F, 36.5F, 39.4F, 50.1F})
        hits.Peaks.Add(PeakRec{.TwoTheta = angle, .FWHM = 0.1F, .Height = 1000, .Area = 200});
    CellRec cell;
    cell.Lengths = {4.9F, 4.9F, 5.4F};
    hits.Hits.Add(cell);
    cell.CrystalSystem = CrystalSystem::Tetragonal;
    hits.Hits.Add(cell);
    SaveIndexHitFile(0, hits);
    keep("is0", IndexHitFileName(0));

    const StatedModel stated;
    for (const int iteration : {1, 2}) {
        WPFParamState state{.Iteration = iteration, .Round = 2};
        for (int k = 0; k <= stated.Numbering.NPT(); ++k) {
            state.Rounds.push_back(k % 3 + 1);
            state.Values.push_back(k + 0.25 * iteration);
        }
        AppendParamState(base + "rvs", state, stated.Model, stated.Numbering);
    }
    keep("rvs", base + "rvs");
}

} // namespace
} // namespace kelo

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static const QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    static kelo::BatchFeedback feedback;
    static const kelo::FeedbackScope installed(feedback);
    kelo::RunRegistrations();
    if (const QString seeds = qEnvironmentVariable("KELO_FUZZ_SEEDS"); !seeds.isEmpty()) {
        kelo::WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    // KELO_FUZZ_PARSER names one extension, and then each input is a whole file of that kind.
    static const QByteArray only = qgetenv("KELO_FUZZ_PARSER");
    const QByteArray input(data, qsizetype(size));
    const qsizetype lineEnd = only.isEmpty() ? input.indexOf('\n') : -1;
    const QByteArray extension = only.isEmpty() ? input.left(lineEnd) : only;
    if ((only.isEmpty() && lineEnd < 1) || extension.size() > kelo::LongestExtension ||
        !std::ranges::all_of(extension, isalnum))
        return 0;
    kelo::StartAfresh();
    kelo::ErrorOf([&] { kelo::Parse(extension, input.mid(lineEnd + 1)); });
    return 0;
}
