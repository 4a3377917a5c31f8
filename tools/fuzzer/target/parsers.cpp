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
#include "engine/macros/macrofile.h"
#include "engine/model/globals.h"
#include "engine/patternio/patternfile.h"
#include "engine/quant/quantfile.h"
#include "engine/refdb/index/cardindex.h"
#include "engine/refdb/index/mineralindex.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/similar/similarsearch.h"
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
#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/files/icsdtextreader.h"
#include "engine/structures/files/pwdreader.h"
#include "engine/structures/files/webpagereader.h"
#include "engine/structures/files/xmlreader.h"
#include "engine/wholefit/controlfile.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/files/loader.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/places.h"
#include "platform/registry.h"
#include "platform/safesave.h"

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
}

/// The explorer's cache, as its window reads it: the counts of every type and the tree of one.
void ReadFolderCache(const QString& path)
{
    const QByteArray cache = ReadBytes(path);
    CountCachedFiles(cache, 61);
    for (const int type : {0, 1, 60})
        BuildFolderTree(cache, type, {"/"}, DateRange{QDate(2000, 1, 1), QDate(2030, 1, 1)});
    RenumberCache(cache, 1);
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

/// A journal of an unfinished save, in a folder beside another that it must never touch.
void FinishJournal(const QString& path)
{
    const QString folder = WorkFolder + "swaps/";
    const QString outside = WorkFolder + "outside";
    MakeFolder(folder);
    SaveBytes(outside, "keep");
    SaveBytes(folder + "a", "old a");
    SaveBytes(folder + ".kelo-swap-input", ReadBytes(path));
    (void)FinishFileSwaps(folder);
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
        {"sip", ReadStressPreset},
        {"p6c", ReadLatticePreset},
        {"wt", ReadQuantFile},
        {"sff", ReadListingFile},
        {"tab", ReadCategories},
        {"xpx", ReadFolderCache},
        {"fxp", [](const QString& path) { ParseExplorerSettings(ReadBytes(path)); }},
    };
    const QString path = InputBase() + '.' + extension;
    if (std::ranges::count(IndexExtensions, extension) > 0)
        return ReadDamagedIndex(path, content);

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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    const QByteArray input(data, qsizetype(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray extension = input.left(lineEnd);
    if (lineEnd < 1 || lineEnd > kelo::LongestExtension || !std::ranges::all_of(extension, isalnum))
        return 0;
    kelo::StartAfresh();
    kelo::ErrorOf([&] { kelo::Parse(extension, input.mid(lineEnd + 1)); });
    return 0;
}
