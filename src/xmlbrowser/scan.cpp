/*
 * Tells which elements hold a scan or graph, and reads one into its angles and either a series of
 * numbers or a picture. ReadScan takes the data element with its parent, or the element around the
 * data; the angles come from the outer of the two.
 */
#include "xmlbrowser/scan.h"

#include "platform/numberparse.h"
#include "xmlbrowser/document.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace kelo {
namespace {

const QString DataName = "Data";

bool IsPatternName(const QString& name)
{
    return name == "ScanTrace" || name == "FittedProfile" || name == "FittedTrace" || name == "Graph";
}

double NumberOf(const XmlNode& pattern, const QString& name)
{
    QString text = pattern.TextOf(name);
    // "12.5%" is read as 12.5, not as a fraction.
    if (text.endsWith('%'))
        text.chop(1);
    return Val(text);
}

void AppendNumbers(std::vector<double>& values, const QString& text)
{
    for (const QString& piece : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        values.push_back(Val(piece));
}

template <typename T>
void Decode(std::vector<double>& values, const QByteArray& bytes)
{
    // Bytes left over at the end are ignored: 7 bytes of 16-bit values give 3 numbers. The bytes
    // 2C 01 give 300 on any machine, as the low byte comes first.
    const qsizetype count = bytes.size() / qsizetype(sizeof(T));
    values.resize(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        values[size_t(i)] = double(qFromLittleEndian<T>(bytes.constData() + i * qsizetype(sizeof(T))));
}

} // namespace

bool IsImageFileName(const QString& name)
{
    return std::ranges::any_of(QStringList{".wmf", ".bmp", ".gif", ".jpg"},
                               [&name](const QString& end) { return name.endsWith(end, Qt::CaseInsensitive); });
}

// Typed data counts below any of the pattern names, untyped data only in a ScanTrace and with an
// "n".
bool HasGraphData(const XmlNode& node, const XmlNode* parent)
{
    if (IsTyped(node))
        return node.Name == DataName ? parent && IsPatternName(parent->Name) : node.Name == "Graph";
    if (!parent)
        return false;
    if (node.Name == DataName)
        return parent->Name == "ScanTrace" && node.Attr("n").has_value();
    return node.Find(DataName) != nullptr;
}

ScanData ReadScan(const XmlNode& node, const XmlNode* parent)
{
    ScanData scan;
    const bool isData = node.Name == DataName || IsTyped(node);
    const XmlNode* pattern = isData ? parent : &node;
    const XmlNode* data = isData ? &node : node.Find(DataName);
    if (!pattern || !data)
        return scan;
    // Read before the data is looked at, so the angles are kept even where no values follow.
    scan.StartAngle = NumberOf(*pattern, "StartAngle");
    scan.EndAngle = NumberOf(*pattern, "EndAngle");
    scan.AngleStep = NumberOf(*pattern, "AngleStep");
    // The type has to be the first attribute.
    if (data->Attributes.empty() || data->Attributes.front().Name != "type")
        return scan;
    const QString type = data->Attributes.front().Value;
    if (!IsTyped(*data)) {
        const std::vector<const XmlNode*> lines = data->All("y");
        for (const XmlNode* line : lines)
            AppendNumbers(scan.Values, line->Text);
        // Without "y" lines the numbers stand directly in the element's text.
        if (lines.empty())
            AppendNumbers(scan.Values, data->Text);
        return scan;
    }
    const QByteArray bytes = EmbeddedBytes(*data);
    // The type is a bare ending such as "wmf", hence the dot.
    if (IsImageFileName('.' + type)) {
        scan.PictureType = type.toLower();
        scan.Picture = bytes;
    } else if (type == "Short") {
        Decode<qint16>(scan.Values, bytes);
    } else if (type == "Long") {
        Decode<qint32>(scan.Values, bytes);
    } else if (type == "Float") {
        Decode<float>(scan.Values, bytes);
    }
    return scan;
}

} // namespace kelo
