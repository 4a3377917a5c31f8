/*
 * Picks the reader by the kind of the file and gathers what it returns in one list, in file order.
 * Whichever reader was used, the same pass at the end fixes up the sites and fills in missing
 * names.
 */
#include "engine/wholefit/phasefiles.h"

#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/icsdtextreader.h"
#include "engine/structures/structurefiles.h"

#include <QFileInfo>

namespace kelo {

std::vector<StructureRead> ReadPhaseStructures(const QString& path, const StructRec& options)
{
    std::vector<StructureRead> out;
    const StructureFileKind kind = StructureFileKindOf(path);
    if (kind == StructureFileKind::Cif) {
        for (StructureRead& read : ReadCifStructures(path, options))
            out.push_back(std::move(read));
    } else if (kind == StructureFileKind::IcsdText) {
        // The state lives outside the loop because the calls share it: the first starts the file,
        // the later ones go on with Next. A read without a result ends the loop and keeps the
        // entries before it.
        IcsdTextState state;
        IcsdTextMode mode = IcsdTextMode::First;
        do {
            std::optional<StructureRead> read = ReadIcsdText(path, options, mode, state);
            if (!read)
                break;
            out.push_back(std::move(*read));
            mode = IcsdTextMode::Next;
        } while (state.MoreToRead);
    } else if (std::optional<StructureRead> read = ReadByKind(kind, path, options)) {
        out.push_back(std::move(*read));
    }
    for (StructureRead& read : out) {
        FixUpReadSites(read);
        if (read.Value.Name.isEmpty())
            read.Value.Name = QFileInfo(path).completeBaseName();
    }
    return out;
}

} // namespace kelo
