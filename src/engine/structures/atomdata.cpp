/*
 * Fills the global table of elements from a shipped data file when it is first needed, and finds
 * entries in it by symbol. Loading and lookup both go through ReadAtomData, which returns at once
 * when the table is already filled.
 */
#include "engine/structures/atomdata.h"

#include "engine/core/messages.h"
#include "engine/structures/strings.h"
#include "engine/structures/tablerecords.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/places.h"

namespace kelo {

namespace {

QString AtomDataFile()
{
    return ShippedFile("KELO6.ATM");
}

bool IsComplete(const PerElement<ElemRec>& table)
{
    // The symbol at Actinides serves as the mark of a filled table, before and after reading.
    return table[Actinides].Symbol == u"An";
}

} // namespace

AtomDataState ReadAtomData()
{
    if (IsComplete(Element))
        return AtomDataState::Loaded;
    if (!FileExists(AtomDataFile()))
        return AtomDataState::Missing;

    // Reading goes into a local table, so a file that breaks off or fails the check leaves Element
    // untouched.
    PerElement<ElemRec> table;
    try {
        Codec in(ReadBytes(AtomDataFile()));
        in.Tag(TableTag);
        for (int entry = 1; entry <= ElementEntries; ++entry)
            in.Get(table[entry]);
    } catch (const Error&) {
        return AtomDataState::Invalid;
    }
    if (!IsComplete(table))
        return AtomDataState::Invalid;
    Element = table;
    return AtomDataState::Loaded;
}

bool LoadAtomData()
{
    const AtomDataState state = ReadAtomData();
    if (state == AtomDataState::Loaded)
        return true;
    ShowMsg(ResTextSub(state == AtomDataState::Missing ? Str::MissingPeriodicTable : Str::InvalidPeriodicTable,
                       AtomDataFile()));
    return false;
}

int ElementNumber(QStringView symbol)
{
    if (ReadAtomData() != AtomDataState::Loaded)
        return 0;
    // The search starts at 1, which leaves 0 free to mean no match.
    for (int entry = 1; entry <= ElementEntries; ++entry)
        if (Element[entry].Symbol == symbol)
            return entry;
    return 0;
}

} // namespace kelo
