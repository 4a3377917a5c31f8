#include "platform/xmlmarkup.h"

#include "platform/error.h"
#include "platform/numberparse.h"

#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>

namespace kelo {
namespace {

constexpr size_t DeepestNesting = 200;

enum class Place { Text, Attribute };

/// Whatever a parser would change on reading is written as a reference, so that the checksum holds after reloading.
void AppendEscaped(QString& out, const QString& text, Place place)
{
    for (const QChar c : text) {
        const bool whiteControl = c == '\r' || c == '\n' || c == '\t';
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"' && place == Place::Attribute)
            out += "&quot;";
        else if (c == '\r' || (whiteControl && place == Place::Attribute))
            out += "&#" + QString::number(c.unicode()) + ';';
        else // XML has no way to write the other control characters.
            out += whiteControl || (c >= ' ' && c.unicode() < 0xFFFE) ? c : QChar('?');
    }
}

void AppendMarkup(QString& out, const XmlNode& node)
{
    if (node.Name == XmlNode::CommentName) {
        out += "<!--" + node.Text + "-->";
        return;
    }
    if (node.Name == XmlNode::CDataName) {
        out += "<![CDATA[" + node.Text + "]]>";
        return;
    }
    if (node.Name == XmlNode::InstructionName) {
        out += "<?" + node.Text + "?>";
        return;
    }
    if (node.Name == XmlNode::TextName) {
        AppendEscaped(out, node.Text, Place::Text);
        return;
    }
    out += '<' + node.Name;
    for (const auto& [name, value] : node.Attributes) {
        out += ' ' + name + "=\"";
        AppendEscaped(out, value, Place::Attribute);
        out += '"';
    }
    if (node.Text.isEmpty() && node.Children.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    AppendEscaped(out, node.Text, Place::Text);
    for (const XmlNode& child : node.Children)
        AppendMarkup(out, child);
    out += "</" + node.Name + '>';
}

/// Whether text read now would follow something that the element's own text is written before.
bool FollowsContent(const XmlNode& parent)
{
    return std::ranges::any_of(parent.Children,
                               [](const XmlNode& child) { return child.Name != XmlNode::CommentName; });
}

} // namespace

XmlNode ParseXml(const QByteArray& bytes, XmlKeep keep)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    XmlNode document;
    std::vector<XmlNode*> open{&document};
    while (!reader.atEnd()) {
        reader.readNext();
        XmlNode& parent = *open.back();
        if (reader.isDTD() || open.size() > DeepestNesting) {
            reader.raiseError(reader.isDTD() ? "A DOCTYPE is not allowed." : "The elements are nested too deeply.");
        } else if (reader.isStartElement()) {
            open.push_back(&parent.Add(reader.qualifiedName().toString()));
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                open.back()->Attributes.push_back({attribute.qualifiedName().toString(), attribute.value().toString()});
        } else if (reader.isEndElement()) {
            if (QStringView(parent.Text).trimmed().isEmpty()) // Indentation
                parent.Text.clear();
            open.pop_back();
        } else if (keep == XmlKeep::Everything && reader.isCDATA() && open.size() > 1) {
            parent.Children.push_back({XmlNode::CDataName, reader.text().toString()});
        } else if (keep == XmlKeep::Everything && reader.isProcessingInstruction() && open.size() > 1) {
            const QString data = reader.processingInstructionData().toString();
            const QString target = reader.processingInstructionTarget().toString();
            parent.Children.push_back({XmlNode::InstructionName, data.isEmpty() ? target : target + ' ' + data});
        } else if (reader.isCharacters() && keep == XmlKeep::Everything && FollowsContent(parent)) {
            // Text behind content stays behind it; the indentation between elements goes.
            if (!parent.Children.empty() && parent.Children.back().Name == XmlNode::TextName)
                parent.Children.back().Text += reader.text();
            else if (!reader.isWhitespace())
                parent.Children.push_back({XmlNode::TextName, reader.text().toString()});
        } else if (reader.isCharacters()) {
            parent.Text += reader.text();
        } else if (reader.isComment() && open.size() > 1) {
            parent.Children.push_back({XmlNode::CommentName, reader.text().toString()});
        }
    }
    if (reader.hasError() || document.Children.empty())
        throw Error(ErrorNumber::BadFileFormat, reader.errorString());
    return std::move(document.Children.front());
}

bool XmlEndsEarly(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd())
        reader.readNext();
    return reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
}

QString Markup(const XmlNode& node)
{
    QString markup;
    AppendMarkup(markup, node);
    return markup;
}

QByteArray XmlFileBytes(const XmlNode& root)
{
    return "<?xml version='1.0'?>\r\n" + Markup(root).toUtf8() + "\r\n";
}

qint64 XmlCRC(const QString& markup)
{
    // The words of the UTF-16 text behind its first ">", joined by exclusive or with the length of that text.
    QByteArray bytes(markup.size() * 2, 0);
    qToLittleEndian<quint16>(markup.utf16(), markup.size(), bytes.data());
    const qsizetype last = bytes.size() - 4;
    const qsizetype bracket = bytes.indexOf('>', 1);
    const qsizetype start = (bracket >= 1 && bracket <= last ? bracket : std::max(last + 1, qsizetype(1))) + 1;

    auto sum = qint32(last - start);
    for (qsizetype i = start; i <= last; i += 4)
        sum ^= qFromLittleEndian<qint32>(bytes.constData() + i);
    return std::abs(qint64(sum));
}

void SetXmlCRC(XmlNode& root)
{
    root.SetAttr("CRC", QString::number(XmlCRC(Markup(root))));
}

CrcState CheckXmlCRC(const XmlNode& root)
{
    const auto stored = root.Attr("CRC");
    if (!stored)
        return CrcState::Missing;
    return Val(*stored) == double(XmlCRC(Markup(root))) ? CrcState::Passed : CrcState::Failed;
}

} // namespace kelo
