/*
 * Scans a folder for files with d-I lists, sorts and renames them, and lists the contents of an
 * XML document for a choice. A scan reads a short header from each dsp file, but goes through all
 * the lists of an XML file, since its entry shows the list that ListXmlLists puts first. The order
 * of ListKinds thus decides both what is offered first and which label and line count stand for
 * the file.
 */
#include "engine/refdb/editors/dilistfiles.h"

#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/refdb/editors/strings.h"
#include "engine/services/files/fileactions.h"
#include "engine/xmlfiles/document.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

// Once this many files are accepted, the scan still runs through the remaining names but opens
// none of them.
constexpr int MostFiles = 10000;

/// The elements that hold lists, in the order in which they are offered, and what the user calls them.
struct ListKind {
    QLatin1StringView Element;
    ResText Caption;
};
// The position in this array is the sort rank that KindOrder returns, so moving an entry changes
// which list represents a document.
constexpr std::array ListKinds{ListKind{QLatin1StringView("d-I-List"), Str::DIList},
                               ListKind{QLatin1StringView("PeakSearch"), Str::PeakSearch},
                               ListKind{QLatin1StringView("MergedLines"), Str::MergedLines},
                               ListKind{QLatin1StringView("Reflections"), Str::Reflections}};

/// Its place in ListKinds; past the end for another element.
int KindOrder(const XmlLineList& list)
{
    return int(std::ranges::find_if(ListKinds, [&](const ListKind& kind) { return list.Element == kind.Element; }) -
               ListKinds.begin());
}

void ReadDspHeader(const QString& path, DIFile& file)
{
    // The first line is the identifier, and the first word of the second is the count: "25 lines"
    // gives 25. With value(), a file that is too short yields empty texts instead of failing, and
    // its count of 0 then keeps it out of the scan.
    const QStringList lines = ReadLines(path);
    file.ListId = lines.value(0).trimmed();
    file.LineCount = ValInt(lines.value(1).trimmed().section(' ', 0, 0));
}

void ReadXmlListHeader(const QString& path, DIFile& file)
{
    // Without any list the count stays 0, by which ScanDIFiles drops the file.
    if (const std::vector<XmlLineList> lists = ListXmlLists(path); !lists.empty()) {
        file.ListId = lists.front().Label;
        file.LineCount = CountOf(lists.front().Lines);
    }
}

bool Precedes(const DIFile& a, const DIFile& b, DIFileKey key, const TextOrder& textBefore)
{
    switch (key) {
    case DIFileKey::LineCount:
        return a.LineCount < b.LineCount;
    case DIFileKey::Date:
        return a.Date < b.Date;
    case DIFileKey::ListId:
        return textBefore(a.ListId, b.ListId);
    default:
        return textBefore(a.Name, b.Name);
    }
}

} // namespace

std::vector<DIFile> ScanDIFiles(const QString& folder)
{
    const BusyCursor busy;
    std::vector<DIFile> files;
    for (const QString& name : ListFiles(folder, "*.dsp;*.xml")) {
        // Folder and name are simply joined, so the folder must end with its separator.
        DIFile file{.Name = name, .Date = FileDateTime(folder + name)};
        const auto readHeader = IsXmlFile(name) ? ReadXmlListHeader : ReadDspHeader;
        // The order of the tests matters: the limit is checked before the file is opened, and the
        // line count only after the header has been read. An error in one file skips that file and
        // lets the scan go on.
        if (files.size() < MostFiles && !ErrorOf([&] { readHeader(folder + name, file); }) && file.LineCount > 0)
            files.push_back(file);
    }
    return files;
}

void SortDIFiles(std::vector<DIFile>& files, DIFileKey key, Qt::SortOrder order)
{
    const TextOrder textBefore;
    std::ranges::stable_sort(files, [&](const DIFile& a, const DIFile& b) {
        // Descending order swaps the arguments instead of negating the result, because a negated
        // comparison would call equal files smaller than each other, which a sort doesn't allow.
        return order == Qt::AscendingOrder ? Precedes(a, b, key, textBefore) : Precedes(b, a, key, textBefore);
    });
}

std::vector<XmlLineList> ListXmlLists(const QString& path)
{
    const std::optional<XmlNode> root = OpenXmlDocument(path);
    std::vector<XmlLineList> lists = root ? ReadXmlLineLists(*root) : std::vector<XmlLineList>();
    std::erase_if(lists, [](const XmlLineList& list) { return list.Lines.empty(); });
    // Lists of the same kind keep their order in the document, and elements that ListKinds lacks
    // come last.
    std::ranges::stable_sort(lists, {}, KindOrder);
    return lists;
}

QString ListChoiceText(const XmlLineList& list)
{
    const int kind = KindOrder(list);
    // An element outside ListKinds has a rank equal to the array's size, and is shown by its own
    // name.
    const QString caption = kind < CountOf(ListKinds) ? GetResText(ListKinds[kind].Caption) : list.Element;
    return caption + AddParen(NumText(list.Lines.size())) + ": " + list.Label;
}

bool RenameDIFile(const QString& folder, DIFile& file, const QString& newName)
{
    const QString typed = CheckFileName(newName);
    const QString name = SetFileExt(typed, FileExt(file.Name));
    // The typed text is tested for being empty, since the name already has the extension added.
    if (typed.isEmpty() || name == file.Name)
        return false;
    if (FileExists(folder + name)) {
        ShowMsg(Str::NameInUse);
        return false;
    }
    if (!RenameFile(folder + file.Name, folder + name))
        return false;
    // The entry changes only after the file has been renamed, so on failure it still names the
    // existing file.
    file.Name = name;
    return true;
}

} // namespace kelo
