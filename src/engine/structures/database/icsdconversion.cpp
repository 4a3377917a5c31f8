#include "engine/structures/database/icsdconversion.h"

#include "engine/structures/database/gcsd.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/icsd/icsdentry.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/structures/spacegroups.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace kelo {

namespace {

const QString IcsdConnection = QStringLiteral("ICSD"); // the connection that OpenIcsdDatabase opens

std::vector<IcsdCode> DatabaseEntries(const QString& icsdPath)
{
    OpenIcsdDatabase(icsdPath);
    QSqlQuery query(QSqlDatabase::database(IcsdConnection, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT IDNUM, COLL_CODE FROM ICSD")))
        throw Error(ErrorNumber::DeviceIO, icsdPath);
    std::vector<IcsdCode> codes;
    while (query.next())
        codes.push_back({query.value(1).toInt(), query.value(0).toInt()});
    return codes;
}

std::vector<IcsdCode> IndexEntries(const QString& icsdPath)
{
    if (!OpenIcsdIndex(icsdPath, 0, -1))
        return {};
    const QString folder = FolderPart(icsdPath);
    const QString index = FileExists(folder + "index.col") ? folder + "index.col" : folder + "index/index.col";
    Codec records(ReadBytes(index));
    std::vector<IcsdCode> codes;
    while (records.Remaining() >= 8) {
        const qint32 code = records.Read<qint32>();
        const qint32 entry = records.Read<qint32>();
        codes.push_back({code, entry});
    }
    return codes;
}

/// The four parts of a set, staged beside their files.
std::array<QString, 4> StagedParts(FileSwap& swap, const QString& gcsdPath)
{
    std::array<QString, 4> parts;
    for (int kind = 1; kind <= 4; ++kind)
        parts[std::size_t(kind - 1)] = swap.Stage(CSDPartPath(gcsdPath, kind, false));
    return parts;
}

} // namespace

std::vector<IcsdCode> IcsdEntryList(const QString& icsdPath)
{
    std::vector<IcsdCode> codes = IsIcsdDatabase(icsdPath) ? DatabaseEntries(icsdPath) : IndexEntries(icsdPath);
    std::ranges::stable_sort(codes, {}, &IcsdCode::Code);
    return codes;
}

IcsdConversionResult BuildCompactDatabases(const IcsdConversion& c)
{
    IcsdConversionResult result;
    const std::vector<IcsdCode> codes = IcsdEntryList(c.IcsdPath);
    result.Entries = int(codes.size());
    const GcsdSource source = IsIcsdDatabase(c.IcsdPath) ? GcsdSource::IcsdDatabase : GcsdSource::IcsdText;
    const QString allPath = c.Folder + IcsdAllName(".csd");
    const QString minPath = c.Folder + IcsdMinName(".csd");

    FileSwap swap;
    {
        GcsdWriter all(StagedParts(swap, allPath), source);
        GcsdWriter minerals(StagedParts(swap, minPath), source);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            if (c.Proceed && !c.Proceed(double(i) / double(codes.size()))) {
                result.Stopped = true;
                break;
            }
            const std::optional<IcsdEntry> entry = ReadIcsdEntry(c.IcsdPath, codes[i].Code, codes[i].Entry, c.Settings);
            if (!entry || !entry->Complete) {
                ++result.Unreadable;
                continue;
            }
            Structure s = entry->Read.Value;
            s.Header.IcsdCode = codes[i].Code;
            const int thermalCode = int(s.Header.ThermalKind) + (entry->EntryYear > 0 ? 10 * entry->EntryYear : 0);
            const GcsdTexts texts{s.Name, s.Formula, s.Reference, s.Notes};
            all.Append(s, texts, codes[i].Code, thermalCode);
            ++result.Read;
            const bool mineral = s.Header.MineralEntry;
            if (mineral) {
                minerals.Append(s, texts, codes[i].Code, thermalCode);
                ++result.Minerals;
            }
            if (c.Converted) {
                CalcResult pattern;
                bool calculated = false;
                if (SpaceGroupTable.Has(s.Cell.SpaceGroup)) {
                    pattern = CalcPowderPattern(s, ReadSymmetryOps(s.Cell.SpaceGroup), c.Source,
                                                {.Purpose = CalcPurpose::Quiet});
                    calculated = pattern.HasIntensity();
                }
                if (!c.Converted({codes[i].Code, &s, calculated ? &pattern : nullptr, mineral})) {
                    result.Stopped = true;
                    break;
                }
            }
        }
        all.Close();
        minerals.Close();
    }
    swap.Commit();
    return result;
}

} // namespace kelo
