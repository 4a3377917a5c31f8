/*
 * Fills and orders the two file lists of the side bar. ListSidePatterns narrows down what
 * ListSideFiles finds, SortFileList orders either result in place, and the two click functions
 * work out the next order without sorting anything.
 */
#include "engine/workspace/files/sidefiles.h"

#include "engine/patternio/filenames.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QHash>

namespace kelo {

std::vector<SideFile> ListSideFiles(const QString& folder, const QString& mask)
{
    std::vector<SideFile> files;
    for (const QString& name : ListFiles(folder, mask)) {
        // The path is made by plain joining, so `folder` must end with a slash.
        if (FileExt(name) != "gip")
            files.push_back({name, QFileInfo(folder + name).lastModified()});
    }
    return files;
}

std::vector<SideFile> ListSidePatterns(const QString& folder, const QString& mask)
{
    // A folder can hold many files of few kinds, so FileTypeFromExt is asked once for each
    // extension.
    QHash<QString, bool> isPattern; // by extension
    std::vector<SideFile> files = ListSideFiles(folder, mask);
    std::erase_if(files, [&isPattern](const SideFile& file) {
        const QString ext = FileExt(file.Name);
        if (!isPattern.contains(ext))
            isPattern[ext] = FileTypeFromExt(file.Name).has_value();
        return !isPattern[ext];
    });
    return files;
}

void SortFileList(std::vector<SideFile>& files, SideFileOrder order)
{
    // Names in the alphabetical order of the user's language, as the other lists have them.
    std::ranges::sort(files, TextOrder(), &SideFile::Name);
    // The stable sort keeps files of equal time in the order of their names. Reversing turns that
    // round too: a and b of 9:00 and c of 8:00 become c, a, b, and with NewestFirst b, a, c.
    if (order == SideFileOrder::OldestFirst || order == SideFileOrder::NewestFirst)
        std::ranges::stable_sort(files, {}, &SideFile::Written);
    if (order == SideFileOrder::ByNameFalling || order == SideFileOrder::NewestFirst)
        std::ranges::reverse(files);
}

SideFileOrder OrderAfterNameClick(SideFileOrder order)
{
    return order == SideFileOrder::ByName ? SideFileOrder::ByNameFalling : SideFileOrder::ByName;
}

SideFileOrder OrderAfterDateClick(SideFileOrder order)
{
    return order == SideFileOrder::OldestFirst ? SideFileOrder::NewestFirst : SideFileOrder::OldestFirst;
}

} // namespace kelo
