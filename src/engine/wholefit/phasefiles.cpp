#include "engine/wholefit/phasefiles.h"

#include "engine/structures/files/cifreader.h"
#include "engine/structures/files/icsdtextreader.h"
#include "engine/structures/structurefiles.h"

#include <QFileInfo>

namespace kelo {

std::vector<Structure> ReadPhaseStructures(const QString& path, const StructRec& options)
{
    std::vector<Structure> out;
    const StructureFileKind kind = StructureFileKindOf(path);
    if (kind == StructureFileKind::Cif) {
        for (StructureRead& read : ReadCifStructures(path, options))
            out.push_back(std::move(read.Value));
    } else if (kind == StructureFileKind::IcsdText) {
        IcsdTextState state;
        IcsdTextMode mode = IcsdTextMode::First;
        do {
            std::optional<StructureRead> read = ReadIcsdText(path, options, mode, state);
            if (!read)
                break;
            out.push_back(std::move(read->Value));
            mode = IcsdTextMode::Next;
        } while (state.MoreToRead);
    } else if (std::optional<StructureRead> read = ReadByKind(kind, path, options)) {
        out.push_back(std::move(read->Value));
    }
    for (Structure& structure : out)
        if (structure.Name.isEmpty())
            structure.Name = QFileInfo(path).completeBaseName();
    return out;
}

} // namespace kelo
