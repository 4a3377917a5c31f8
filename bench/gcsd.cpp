// Times the structure list of a large database: listing, sorting by every column and a search by elements; and adding
// a structure to a small database and to a full one, the first add of this program, which checks every record, apart.

#include "engine/model/cardfilters.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "platform/error.h"
#include "verb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace kelo {
namespace {

std::vector<Structure> ReadModels(const QString& cifs)
{
    std::vector<Structure> models;
    const QDir dir(cifs);
    for (const QString& name : dir.entryList({"*.cif"}))
        try {
            models.push_back(ReadCif(dir.filePath(name), StructRec{}).Value);
        } catch (const Error&) {
        }
    if (models.empty())
        throw Error(ErrorNumber::InvalidArgument, "no CIF could be read in " + cifs);
    return models;
}

/// Model `i`, its cell up to 20 % larger or smaller.
Structure Stretched(const std::vector<Structure>& models, int i)
{
    Structure s = models[std::size_t(i) % models.size()];
    const float stretch = 0.8F + 0.4F * float((i * 7919) % 1000) / 1000;
    for (float& edge : s.Cell.Lengths)
        edge *= stretch;
    s.Name += " " + QString::number(i);
    return s;
}

/// The structures of the CIFs of a folder, again and again with cells up to 20 % larger or smaller; with
/// `withFiles`, each has its structure file as the database window writes it.
QString MakeDatabase(const QString& path, const std::vector<Structure>& models, int count, bool withFiles = false)
{
    GcsdWriter writer(path, GcsdSource::User);
    const QString folder = CSDStructFolder(path);
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const Structure s = Stretched(models, i);
        writer.Append(s, {s.Name, s.Formula, {}, {}});
        // Written plainly: a safe save of each would look through the growing folder every time.
        if (QFile file(folder + CSDStructFileName(CSDNumberLabel(path, writer.LastNumber()), s.Name, s.Formula));
            withFiles && file.open(QIODevice::WriteOnly))
            file.write(QByteArray(600, 'x'));
    }
    writer.Close();
    return path;
}

struct AddingTimes {
    double First = 0;  // the add that checks every record of a database that another writer made
    double Median = 0; // of the adds after it, for the disk's flushes vary
};

/// The times of adding the structures that fill a database of `before` to `before` + `count`.
AddingTimes AddingTime(const QString& folder, const std::vector<Structure>& models, int before, int count)
{
    const QString path = MakeDatabase(folder + QString("/adding%1.csd").arg(before), models, before, true);
    std::vector<double> times;
    for (int i = before; i < before + count; ++i) {
        const Structure s = Stretched(models, i);
        times.push_back(Milliseconds([&] { AddCSDPhase(path, s, {s.Name, s.Formula, {}, {}}); }));
    }
    const double first = times.front();
    times.erase(times.begin());
    std::ranges::sort(times);
    return {first, times[times.size() / 2]};
}

int TimeDatabase(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments.size() > 2) {
        std::fprintf(stderr, "kelo-bench gcsd CIF-FOLDER [STRUCTURES]\n");
        return 2;
    }
    if (LoadSGTables(true) || !LoadAtomData())
        return 1;
    const int count = arguments.size() > 1 ? arguments[1].toInt() : 9999;
    const QTemporaryDir folder;
    const std::vector<Structure> models = ReadModels(arguments[0]);
    const QString path = MakeDatabase(folder.path() + "/large.csd", models, count);

    std::vector<CSDListEntry> list;
    const double listing = Milliseconds([&] { list = ListGcsd(path); });
    std::printf("%zu structures\nlisting\t%.1f ms\n", list.size(), listing);
    double slowest = 0;
    for (int code = int(CSDSortCode::PhaseId); code <= int(CSDSortCode::Year); ++code) {
        std::vector<CSDListEntry> sorted = list;
        slowest = std::max(slowest, Milliseconds([&] { SortCSDList(sorted, code); }));
    }
    std::printf("slowest of the 18 sorts\t%.1f ms\n", slowest);
    ChemFilter = {};
    ChemFilter.State[8] = ElemState::Required;  // oxygen
    ChemFilter.State[14] = ElemState::Required; // silicon
    for (int z = 1; z <= LastElement; ++z)
        if (z != 8 && z != 14)
            ChemFilter.State[z] = ElemState::Possible;
    std::size_t found = 0;
    std::printf("search by elements\t%.1f ms", Milliseconds([&] {
                    found =
                        FindInGcsd(list, [&](const GcsdEntry& entry) { return CSDChemistryOK(path, entry); }).size();
                }));
    std::printf(" (%zu found)\n", found);

    // Adding to a database of 88 structures and to one of 9987, each with its structure files, up to 100 and 9999.
    constexpr int Added = 12;
    const AddingTimes early = AddingTime(folder.path(), models, 100 - Added, Added);
    const AddingTimes late = AddingTime(folder.path(), models, MostUserRecords - Added, Added);
    std::printf("adding the 100th structure\t%.2f ms\nadding the 9999th structure\t%.2f ms (%.2f times)\n",
                early.Median, late.Median, late.Median / early.Median);
    std::printf("the first add, which checks every record\t%.1f ms of 88; %.1f ms of 9987\n", early.First, late.First);
    return 0;
}

const Verb verb{"gcsd", "CIF-FOLDER [STRUCTURES]", TimeDatabase};

} // namespace
} // namespace kelo
