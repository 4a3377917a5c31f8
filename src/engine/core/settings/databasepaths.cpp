#include "engine/core/settings/databasepaths.h"

#include "engine/core/folders.h"
#include "engine/model/globals.h"
#include "engine/model/refdatabases.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/registry.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

const SettingsData resetDatabasePaths{DatabasePaths};

/// In the folder that the administrator has named; none until the user chooses one, or the search finds one.
QString InstalledIcsd()
{
    const QString folder = MachineValue("ICSD");
    if (!folder.isEmpty())
        for (const char* name : {"icsd.mde", "icsd.mdb"})
            if (QString path = FindFile(AddSlash(folder) + name); !path.isEmpty())
                return path;
    return {};
}

/// An index file begins with the path of its database, so that a new project finds what another has indexed.
void ReadIndexPath(const QString& indexFile, QString& target)
{
    constexpr int longestPath = 4096;
    constexpr int smallestDatabase = 1 << 20; // bytes
    if (!FileExists(indexFile))
        return;
    try {
        const QString path = SplitLines(DecodeText(ReadBytes(indexFile, longestPath))).value(0).trimmed();
        if (SafeFileLen(path) >= smallestDatabase)
            target = path;
    } catch (const Error&) {
        // The built-in path stays.
    }
}

} // namespace

void DatabasePaths()
{
    RefDbPaths = {};
    RefDbPaths.CrystalFile = R"(d:\crystal data\crystal.dat)";
    RefDbPaths.PdfSource = R"(d:\pdf2\pdf2.dat)";
    RefDbPaths.IcsdPath = InstalledIcsd();
    RefDbPaths.IndexFolder = DataFolder + "pdf/";
    RefDbPaths.CsdFolder = DataFolder + "csd/";
    RefDbPaths.SharedCsdFolder = ProgramFolder() + "csd/";
    RefDbPaths.ChemFilterFile = ProgBaseName + ".cff";
    RefDbPaths.HitListName = ProgBaseName + ".hit";

    ReadIndexPath(PdfFile("kelo6.idx"), RefDbPaths.PdfSource);
    ReadIndexPath(PdfFile("crystal.idx"), RefDbPaths.CrystalFile);
    ReadIndexPath(CsdFile("icsd.fiz"), RefDbPaths.IcsdPath);
    if (!DataFolder.isEmpty())
        MakeFolder(RefDbPaths.CsdFolder);
}

QString PdfFile(const QString& name)
{
    return RefDbPaths.IndexFolder + name;
}

QString CsdFile(const QString& name)
{
    return RefDbPaths.CsdFolder + name;
}

} // namespace kelo
