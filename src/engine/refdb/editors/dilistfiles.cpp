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

constexpr int MostFiles = 10000;

void ReadDspHeader(const QString& path, DIFile& file)
{
    const QStringList lines = ReadLines(path);
    file.ListId = lines.value(0).trimmed();
    file.LineCount = ValInt(lines.value(1).trimmed().section(' ', 0, 0));
}

void ReadXmlListHeader(const QString& path, DIFile& file)
{
    if (const std::vector<XmlLineList> lists = ListXmlLists(path); !lists.empty()) {
        file.ListId = lists.front().Label;
        file.LineCount = CountOf(lists.front().Lines);
    }
}

bool Precedes(const DIFile& a, const DIFile& b, DIFileKey key)
{
    switch (key) {
    case DIFileKey::LineCount:
        return a.LineCount < b.LineCount;
    case DIFileKey::Date:
        return a.Date < b.Date;
    case DIFileKey::ListId:
        return a.ListId.compare(b.ListId, Qt::CaseInsensitive) < 0;
    default:
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    }
}

} // namespace

std::vector<DIFile> ScanDIFiles(const QString& folder)
{
    const BusyCursor busy;
    std::vector<DIFile> files;
    for (const QString& name : ListFiles(folder, "*.dsp;*.xml")) {
        DIFile file{.Name = name, .Date = FileDateTime(folder + name)};
        const auto readHeader = IsXmlFile(name) ? ReadXmlListHeader : ReadDspHeader;
        if (files.size() < MostFiles && !ErrorOf([&] { readHeader(folder + name, file); }) && file.LineCount > 0)
            files.push_back(file);
    }
    return files;
}

void SortDIFiles(std::vector<DIFile>& files, DIFileKey key, Qt::SortOrder order)
{
    std::ranges::stable_sort(files, [=](const DIFile& a, const DIFile& b) {
        return order == Qt::AscendingOrder ? Precedes(a, b, key) : Precedes(b, a, key);
    });
}

std::vector<XmlLineList> ListXmlLists(const QString& path)
{
    static const QStringList kinds{"d-I-List", "PeakSearch", "MergedLines", "Reflections"};
    const std::optional<XmlNode> root = OpenXmlDocument(path);
    std::vector<XmlLineList> lists = root ? ReadXmlLineLists(*root) : std::vector<XmlLineList>();
    std::erase_if(lists, [](const XmlLineList& list) { return list.Lines.empty(); });
    std::ranges::stable_sort(lists, {}, [](const XmlLineList& list) { return kinds.indexOf(list.Element); });
    return lists;
}

QString ListChoiceText(const XmlLineList& list)
{
    return list.Element + AddParen(NumText(list.Lines.size())) + ": " + list.Label;
}

bool RenameDIFile(const QString& folder, DIFile& file, const QString& newName)
{
    const QString typed = CheckFileName(newName);
    const QString name = SetFileExt(typed, FileExt(file.Name));
    if (typed.isEmpty() || typed == file.Name)
        return false;
    if (FileExists(folder + name)) {
        ShowMsg(Str::NameInUse);
        return false;
    }
    if (!RenameFile(folder + file.Name, folder + name))
        return false;
    file.Name = name;
    return true;
}

} // namespace kelo
