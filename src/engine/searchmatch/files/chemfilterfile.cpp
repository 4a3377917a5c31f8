/*
 * Reads and writes the global ChemFilter as a tagged binary record, with Xfer running the one
 * field order in both directions so that the two cannot drift apart. Reading also accepts the
 * older tag and moves its records to their present entries.
 */
#include "engine/searchmatch/files/chemfilterfile.h"

#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/cardtests.h"
#include "engine/services/files/presets.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kelo {
namespace {

const QString Extension = QStringLiteral("cff");

/// The earlier version had three records for hydrogen and its isotopes, and none for the actinides.
int EntryOfOldRecord(int record)
{
    // Old records 1, 2 and 3 all land in entry 1, where the last one read stands; record 4 goes to
    // entry 2, and so on.
    return record == ElementEntries ? Lanthanides : std::max(record - 2, 1);
}

void Xfer(Codec& c, ChemFilterRec& filter)
{
    const bool isOld = c.Reading() && c.TakeTag("G5");
    if (!isOld)
        c.Tag("G6");
    c.I16(filter.ChemGroup);
    for (int record = 1; record <= ElementEntries; ++record) {
        const int entry = isOld ? EntryOfOldRecord(record) : record;
        c.I16(filter.State[entry]).F32(filter.Amount[entry]);
        if (filter.State[entry] < ElemState::Excluded || filter.State[entry] > ElemState::Required)
            ThrowBadData();
    }
    if (filter.ChemGroup < 0 || filter.ChemGroup > ChemGroupCount)
        ThrowBadData();
}

} // namespace

QString CurrentChemFilterFile()
{
    return RefDbPaths.ChemFilterFile.isEmpty() ? FilePart(ProgFileName(Extension)) : RefDbPaths.ChemFilterFile;
}

bool ReadChemFilter(const QString& name)
{
    // Xfer fills the record field by field and may throw halfway, so it works on a copy.
    // ChemFilter is replaced only after the whole file has passed.
    ChemFilterRec filter = ChemFilter;
    const auto error = ErrorOf([&] {
        Codec in(ReadBytes(FindFile(DataFileName(name, Extension))));
        Xfer(in, filter);
    });
    if (error)
        return false;
    ChemFilter = filter;
    return CheckChemFilter(IfBlank::Silent);
}

bool SaveChemFilter(const QString& name)
{
    return WritePreset(DataFileName(name, Extension), [] {
        Codec out;
        Xfer(out, ChemFilter);
        return out.Bytes();
    });
}

} // namespace kelo
