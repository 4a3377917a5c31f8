/*
 * Takes an XML file from its raw bytes to a list of raw scans. HeadHasTag looks for the format's
 * tag, ParseSource builds the tree, ScansToRead picks scans from it and ReadEach runs the caller's
 * function on them. The picked scans are pointers into the tree, so the root must outlive them.
 * Text that is not a number is refused by throwing, not read as 0.
 */
#include "engine/patternio/readers/xmlscans.h"

#include "engine/core/prompts.h"
#include "engine/patternio/readers/textview.h"
#include "engine/patternio/strings.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/xmlmarkup.h"

#include <string>

namespace kelo {

bool HeadHasTag(std::string_view bytes, std::string_view name)
{
    // Only the first 1024 bytes are searched, so a start tag further on is not seen.
    const std::string_view head = Trimmed(TextLines(bytes.substr(0, 1024)).Rest());
    if (!head.starts_with('<'))
        return false;
    // The tag may carry the prefix of a namespace: "<name" or "<prefix:name".
    const auto isNameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    };
    // The search starts at 1 so that there is a character before each match.
    for (size_t at = head.find(name, 1); at != head.npos; at = head.find(name, at + 1)) {
        if (head[at - 1] == '<')
            return true;
        size_t start = at - 1;
        if (head[start] != ':')
            continue;
        // Steps back over the prefix. In "<x:name" the name is at 3 and start goes from 2 to 1,
        // with '<' before it; in "<:name" start does not move, and an empty prefix is no match.
        while (start > 0 && isNameChar(head[start - 1]))
            --start;
        if (start > 0 && start < at - 1 && head[start - 1] == '<')
            return true;
    }
    return false;
}

XmlNode ParseSource(const Source& source)
{
    const QByteArray bytes = QByteArray::fromRawData(source.Bytes.data(), qsizetype(source.Bytes.size()));
    try {
        return ParseXml(bytes);
    } catch (const Error&) {
        if (XmlEndsEarly(bytes))
            throw Refusal{ReadFault::Truncated};
        throw;
    }
}

void ParseCountsText(const QString& text, std::vector<double>& values)
{
    const QByteArray bytes = text.toLatin1();
    for (std::string_view rest = Trimmed({bytes.constData(), size_t(bytes.size())}); !rest.empty();) {
        const std::string_view item = rest.substr(0, rest.find_first_of(" \t\r\n"));
        // A word among the numbers is no count of 0, and an item that only begins with one ("12#4", "1,234") is not
        // that number: the file is damaged, or written in a form whose counts cannot be told.
        std::string_view after = item;
        double value = 0;
        // TakeNumber passes over a separator before a number, so ",5" would be taken as 5 without
        // the first two tests.
        if (item.front() == ',' || item.front() == ';' || !TakeNumber(after, value) || !after.empty())
            throw Refusal();
        values.push_back(value);
        rest = Trimmed(rest.substr(std::max(item.size(), size_t(1))));
    }
}

double NumberOf(const XmlNode& parent, const QString& name)
{
    const QString text = parent.TextOf(name);
    if (text.isEmpty())
        return 0;
    const std::optional<double> value = ParseNumber(text);
    if (!value)
        throw Refusal();
    return *value;
}

std::vector<XmlScan> ScansToRead(const XmlNode& root, const QString& parentName, const QString& scanName,
                                 const Source& source, const std::function<QString(const XmlScan&)>& label)
{
    std::vector<XmlScan> scans;
    for (const XmlNode* parent : root.Descendants(parentName)) {
        for (const XmlNode* scan : parent->All(scanName))
            scans.push_back({parent, scan});
    }
    if (scans.empty())
        throw Refusal{ReadFault::NoData};
    if (source.Mode == ReadMode::Header)
        return {scans.front()};
    // The scans were gathered parent by parent, so the same parent first and last means that all
    // share it.
    if (!source.MayAsk || scans.front().Parent == scans.back().Parent)
        return scans;

    QStringList labels;
    std::ranges::transform(scans, std::back_inserter(labels), label);
    const auto picked = InputOneOrAll(Str::SelectOneOrAll + AddParen(FilePart(source.Path)), labels);
    return picked ? std::vector{scans.at(size_t(*picked))} : scans;
}

RawScans ReadEach(const std::vector<XmlScan>& scans, const std::function<RawScan(const XmlScan&)>& read)
{
    RawScans raw;
    for (const XmlScan& scan : scans) {
        try {
            raw.push_back(read(scan));
        } catch (const Refusal&) {
            // This holds only for the first scan, since a later failure adds an entry of its own:
            // good, bad, good gives three entries, the middle one empty.
            if (raw.empty())
                throw;
            raw.emplace_back();
        }
    }
    return raw;
}

} // namespace kelo
