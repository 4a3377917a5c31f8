// Times the structure list of a large database: listing, sorting by every column and a search by elements.

#include "engine/model/cardfilters.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "platform/error.h"
#include "verb.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace kelo {
namespace {

/// The structures of the CIFs of a folder, again and again with cells up to 20 % larger or smaller.
QString MakeDatabase(const QString& folder, const QString& cifs, int count)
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
    const QString path = folder + "/large.csd";
    GcsdWriter writer(path, GcsdSource::User);
    for (int i = 0; i < count; ++i) {
        Structure s = models[std::size_t(i) % models.size()];
        const float stretch = 0.8F + 0.4F * float((i * 7919) % 1000) / 1000;
        for (float& edge : s.Cell.Lengths)
            edge *= stretch;
        writer.Append(s, {s.Name + " " + QString::number(i), s.Formula, {}, {}});
    }
    writer.Close();
    return path;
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
    const QString path = MakeDatabase(folder.path(), arguments[0], count);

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
    std::printf("search by elements\t%.1f ms", Milliseconds([&] { found = FindInGcsd(list, CSDChemistryOK).size(); }));
    std::printf(" (%zu found)\n", found);
    return 0;
}

const Verb verb{"gcsd", "CIF-FOLDER [STRUCTURES]", TimeDatabase};

} // namespace
} // namespace kelo
