#include "platform/xmlmarkup.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/strings.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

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

bool IsLayout(const XmlNode& node)
{
    return node.Name == XmlNode::SpaceName;
}

/// How markup is written: with the layout or without, and the line end of the layout.
struct Style {
    XmlLayout Layout = XmlLayout::Kept;
    bool CrLf = false;
};

void AppendMarkup(QString& out, const XmlNode& node, Style style)
{
    const XmlLayout layout = style.Layout;
    if (IsLayout(node)) {
        if (layout == XmlLayout::Kept)
            out += style.CrLf ? QString(node.Text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")) : node.Text;
        return;
    }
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
    const bool empty = layout == XmlLayout::Kept ? node.Children.empty() : std::ranges::all_of(node.Children, IsLayout);
    if (node.Text.isEmpty() && empty) {
        out += "/>";
        return;
    }
    out += '>';
    AppendEscaped(out, node.Text, Place::Text);
    for (const XmlNode& child : node.Children)
        AppendMarkup(out, child, style);
    out += "</" + node.Name + '>';
}

/// Whether text read now would follow something that the element's own text is written before.
bool FollowsContent(const XmlNode& parent)
{
    return std::ranges::any_of(parent.Children, [](const XmlNode& child) {
        return child.Name != XmlNode::CommentName && child.Name != XmlNode::SpaceName;
    });
}

/// The reader checks each attribute of a tag against all before it. A tag with many is therefore split for it: the
/// first attributes stay, and the others follow in empty elements of a name that the document does not use, which the
/// tree gives back to the tag.
constexpr qsizetype AttributesPerTag = 64;

struct SplitTags {
    QByteArray Bytes;
    bool Decoded = false;                ///< Bytes are UTF-8 whatever the declaration says.
    QByteArray Spill;                    ///< The name of the added elements; empty when no tag was split.
    std::optional<XmlSyntaxError> Fault; ///< Found before the reader would have read all of it.

    void Feed(QXmlStreamReader& reader) const
    {
        if (Decoded)
            reader.addData(QString::fromUtf8(Bytes));
        else
            reader.addData(Bytes);
    }
};

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// The attributes of the start tag at `start`, as spans of the bytes, and the end of the tag; nothing when the tag is
/// not well formed, which the reader then reports.
struct StartTag {
    QByteArrayView Name;
    std::vector<std::pair<qsizetype, qsizetype>> Attributes; ///< From the first byte of the name to behind the quote.
    qsizetype End = 0;                                       ///< Behind the ">".
    bool Empty = false;                                      ///< Ended by "/>".
};

std::optional<StartTag> ReadStartTag(const QByteArray& bytes, qsizetype start)
{
    const qsizetype n = bytes.size();
    qsizetype k = start + 1;
    while (k < n && !IsXmlSpace(bytes[k]) && bytes[k] != '/' && bytes[k] != '>')
        ++k;
    StartTag tag{QByteArrayView(bytes).sliced(start + 1, k - start - 1)};
    while (true) {
        const qsizetype spaced = k;
        while (k < n && IsXmlSpace(bytes[k]))
            ++k;
        if (k >= n)
            return std::nullopt;
        if (bytes[k] == '>' || (bytes[k] == '/' && k + 1 < n && bytes[k + 1] == '>')) {
            tag.Empty = bytes[k] == '/';
            tag.End = k + (tag.Empty ? 2 : 1);
            return tag;
        }
        if (k == spaced)
            return std::nullopt;
        const qsizetype name = k;
        while (k < n && bytes[k] != '=' && !IsXmlSpace(bytes[k]) && bytes[k] != '>')
            ++k;
        while (k < n && IsXmlSpace(bytes[k]))
            ++k;
        if (k == name || k >= n || bytes[k] != '=')
            return std::nullopt;
        ++k;
        while (k < n && IsXmlSpace(bytes[k]))
            ++k;
        if (k >= n || (bytes[k] != '"' && bytes[k] != '\''))
            return std::nullopt;
        const qsizetype close = bytes.indexOf(bytes[k], k + 1);
        if (close < 0)
            return std::nullopt;
        tag.Attributes.emplace_back(name, close + 1);
        k = close + 1;
    }
}

QByteArrayView AttributeName(const QByteArray& bytes, std::pair<qsizetype, qsizetype> span)
{
    const qsizetype equals = bytes.indexOf('=', span.first);
    return QByteArrayView(bytes).sliced(span.first, equals - span.first).trimmed();
}

qint64 LineAt(const QByteArray& bytes, qsizetype place)
{
    return QByteArrayView(bytes).first(place).count('\n') + 1;
}

XmlSyntaxError TooLong(const QByteArray& bytes, QByteArrayView element, qsizetype place)
{
    return {ResTextSub(Str::XmlTextTooLong, QString::fromUtf8(element), QString::number(LongestXmlText)),
            LineAt(bytes, place)};
}

/// The byte sequences that end what begins with the first.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> Skipped{
    {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}}};

/// The first attribute of a tag that repeats one before it, as the reader would report it.
std::optional<XmlSyntaxError> RepeatedAttribute(const QByteArray& bytes, const StartTag& tag)
{
    QSet<QByteArrayView> names;
    for (const auto& span : tag.Attributes) {
        const qsizetype before = names.size();
        if (names.insert(AttributeName(bytes, span)); names.size() == before)
            return XmlSyntaxError(ResTextSub(Str::XmlAttributeRedefined, QString::fromUtf8(AttributeName(bytes, span))),
                                  LineAt(bytes, span.first));
    }
    return std::nullopt;
}

/// A name for the added elements that the document does not use.
QByteArray SpillName(const QByteArray& bytes)
{
    QByteArray name = "kelo-attributes";
    for (int suffix = 1; bytes.contains(name); ++suffix)
        name = "kelo-attributes-" + QByteArray::number(suffix);
    return name;
}

/// Appends the bytes from `copied` to the end of a long tag: the tag with its first attributes, then the others in
/// empty elements named `spill`.
void AppendSplitTag(QByteArray& out, const QByteArray& in, qsizetype copied, const StartTag& tag,
                    const QByteArray& spill)
{
    out += QByteArrayView(in).sliced(copied, tag.Attributes[AttributesPerTag - 1].second - copied);
    out += '>';
    // With the white space between the attributes, so that the lines keep their numbers.
    const qsizetype count = std::ssize(tag.Attributes);
    const qsizetype close = tag.End - (tag.Empty ? 2 : 1);
    for (qsizetype a = AttributesPerTag; a < count; a += AttributesPerTag) {
        out += '<' + spill;
        const qsizetype from = tag.Attributes[size_t(a - 1)].second;
        const qsizetype to =
            a + AttributesPerTag < count ? tag.Attributes[size_t(a + AttributesPerTag - 1)].second : close;
        out += QByteArrayView(in).sliced(from, to - from);
        out += "/>";
    }
    if (tag.Empty)
        out += "</" + tag.Name.toByteArray() + '>';
}

/// Whether bytes of one byte to a character name an encoding of two or four: those of a document that was
/// converted to UTF-8 and kept its declaration.
bool DeclaresWideEncoding(const QByteArray& bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral(
            "^(\\x{EF}\\x{BB}\\x{BF})?\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"'](UTF-?16|UTF-?32|UCS-?2|UCS-?4)"),
        QRegularExpression::CaseInsensitiveOption);
    return declaration.match(QString::fromLatin1(bytes.left(256))).hasMatch();
}

/// The document's bytes in UTF-8 where they declare another encoding.
SplitTags InUtf8(const QByteArray& original)
{
    SplitTags split{original};
    const auto encoding = QStringConverter::encodingForData(original, '<');
    if (encoding && *encoding != QStringConverter::Utf8) {
        QStringDecoder decode(*encoding);
        split.Bytes = QString(decode(original)).toUtf8();
        split.Decoded = true;
    } else if (DeclaresWideEncoding(original)) {
        split.Decoded = true;
    }
    return split;
}

SplitTags SplitLongTags(const QByteArray& original)
{
    SplitTags split = InUtf8(original);
    const QByteArray& in = split.Bytes;
    QByteArray out;
    qsizetype copied = 0;
    qsizetype textFrom = 0; // Behind the last markup: a longer text is refused before the reader takes it whole.
    QByteArrayView element;
    for (qsizetype i = in.indexOf('<'); i >= 0 && i + 1 < in.size(); textFrom = i, i = in.indexOf('<', i)) {
        if (i - textFrom > LongestXmlText) {
            split.Fault = TooLong(in, element, textFrom);
            return split;
        }
        const auto skipped = std::ranges::find_if(
            Skipped, [&](const auto& pair) { return QByteArrayView(in).sliced(i).startsWith(pair.first); });
        if (skipped != Skipped.end()) {
            const qsizetype end = in.indexOf(QByteArrayView(skipped->second), i + qsizetype(skipped->first.size()));
            if (end < 0)
                break;
            if (end - i > LongestXmlText) {
                split.Fault = TooLong(in, element, i);
                return split;
            }
            i = end + qsizetype(skipped->second.size());
            continue;
        }
        if (in[i + 1] == '!') // A DOCTYPE, which the parse refuses.
            break;
        if (in[i + 1] == '/') {
            i = in.indexOf('>', i);
            if (i < 0)
                break;
            continue;
        }
        const std::optional<StartTag> tag = ReadStartTag(in, i);
        if (!tag)
            break;
        element = tag->Name;
        if (std::ssize(tag->Attributes) > AttributesPerTag) {
            split.Fault = RepeatedAttribute(in, *tag);
            if (split.Fault)
                return split;
            if (split.Spill.isEmpty())
                split.Spill = SpillName(in);
            AppendSplitTag(out, in, copied, *tag, split.Spill);
            copied = tag->End;
        }
        i = tag->End;
    }
    if (in.size() - textFrom > LongestXmlText) {
        split.Fault = TooLong(in, element, textFrom);
        return split;
    }
    if (!split.Spill.isEmpty()) {
        out += QByteArrayView(split.Bytes).sliced(copied);
        split.Bytes = out;
    }
    return split;
}

} // namespace

XmlNode ParseXml(const QByteArray& bytes, XmlKeep keep)
{
    if (bytes.size() > LargestXmlFile)
        throw XmlSyntaxError(ResTextSub(Str::XmlFileTooLarge, FileSizeText(bytes.size()), FileSizeText(LargestXmlFile)),
                             0);
    const SplitTags split = SplitLongTags(bytes);
    if (split.Fault)
        throw *split.Fault;
    QXmlStreamReader reader;
    split.Feed(reader);
    reader.setNamespaceProcessing(false);
    XmlNode document;
    std::vector<XmlNode*> open{&document};
    bool inSpill = false;
    const auto checkLength = [&](const QString& text, const XmlNode& where) {
        if (text.size() > LongestXmlText)
            reader.raiseError(ResTextSub(Str::XmlTextTooLong, where.Name, QString::number(LongestXmlText)));
    };
    while (!reader.atEnd()) {
        reader.readNext();
        XmlNode& parent = *open.back();
        if (reader.isDTD() || open.size() > DeepestNesting) {
            reader.raiseError(reader.isDTD() ? "A DOCTYPE is not allowed." : "The elements are nested too deeply.");
        } else if (reader.isStartElement() && !split.Spill.isEmpty() &&
                   reader.qualifiedName() == QLatin1StringView(split.Spill)) {
            // The attributes of a long start tag that follow its first ones.
            inSpill = true;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                parent.Attributes.push_back({attribute.qualifiedName().toString(), attribute.value().toString()});
        } else if (reader.isStartElement()) {
            open.push_back(&parent.Add(reader.qualifiedName().toString()));
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                open.back()->Attributes.push_back({attribute.qualifiedName().toString(), attribute.value().toString()});
        } else if (reader.isEndElement() && std::exchange(inSpill, false)) {
            continue;
        } else if (reader.isEndElement()) {
            if (QStringView(parent.Text).trimmed().isEmpty()) // Indentation
                parent.Text.clear();
            open.pop_back();
        } else if (keep == XmlKeep::Everything && reader.isCDATA() && open.size() > 1) {
            parent.Children.push_back({XmlNode::CDataName, reader.text().toString()});
            checkLength(parent.Children.back().Text, parent);
        } else if (keep == XmlKeep::Everything && reader.isProcessingInstruction() && open.size() > 1) {
            const QString data = reader.processingInstructionData().toString();
            const QString target = reader.processingInstructionTarget().toString();
            parent.Children.push_back({XmlNode::InstructionName, data.isEmpty() ? target : target + ' ' + data});
        } else if (reader.isCharacters() && keep == XmlKeep::Everything && reader.isWhitespace() && open.size() > 1 &&
                   (parent.Text.isEmpty() || FollowsContent(parent))) {
            // The layout between elements, kept where it stands.
            const bool afterText = !parent.Children.empty() && parent.Children.back().Name == XmlNode::TextName;
            if (afterText || (!parent.Children.empty() && IsLayout(parent.Children.back())))
                parent.Children.back().Text += reader.text();
            else
                parent.Children.push_back({XmlNode::SpaceName, reader.text().toString()});
            checkLength(parent.Children.back().Text, parent);
        } else if (reader.isCharacters() && keep == XmlKeep::Everything && FollowsContent(parent)) {
            // Text behind content stays behind it.
            if (!parent.Children.empty() && parent.Children.back().Name == XmlNode::TextName)
                parent.Children.back().Text += reader.text();
            else
                parent.Children.push_back({XmlNode::TextName, reader.text().toString()});
            checkLength(parent.Children.back().Text, parent);
        } else if (reader.isCharacters()) {
            parent.Text += reader.text();
            checkLength(parent.Text, parent);
        } else if (reader.isComment() && open.size() > 1) {
            parent.Children.push_back({XmlNode::CommentName, reader.text().toString()});
        }
    }
    if (reader.hasError() || document.Children.empty())
        throw XmlSyntaxError(reader.errorString(), reader.hasError() ? reader.lineNumber() : 0);
    return std::move(document.Children.front());
}

XmlNode ReadXmlFile(const QString& path, XmlKeep keep)
{
    if (const qint64 size = SafeFileLen(path); size > LargestXmlFile)
        throw XmlSyntaxError(ResTextSub(Str::XmlFileTooLarge, FileSizeText(size), FileSizeText(LargestXmlFile)), 0);
    return ParseXml(ReadBytes(path), keep);
}

bool XmlEndsEarly(const QByteArray& bytes)
{
    const SplitTags split = SplitLongTags(bytes);
    QXmlStreamReader reader;
    split.Feed(reader);
    while (!reader.atEnd())
        reader.readNext();
    return reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
}

namespace {

/// Where the markup in front of `end` ends, less the white space before it.
qsizetype BeforeSpace(const QByteArray& bytes, qsizetype end)
{
    while (end > 0 && QChar::isSpace(uchar(bytes[end - 1])))
        --end;
    return end;
}

/// Where the processing instruction that ends at `end` starts; -1 where none ends there. Its data may hold "<?": the
/// start is the one behind which other markup ends.
qsizetype InstructionStart(const QByteArray& bytes, qsizetype end)
{
    const QByteArrayView all(bytes);
    if (!all.first(end).endsWith("?>"))
        return -1;
    for (qsizetype start = bytes.lastIndexOf("<?", end - 2); start > 0; start = bytes.lastIndexOf("<?", start - 1)) {
        if (all.sliced(start + 2, std::max<qsizetype>(end - 2 - start - 2, 0)).contains("?>"))
            return -1;
        const qsizetype before = BeforeSpace(bytes, start);
        if (start + 2 < end - 2 && !QChar::isSpace(uchar(bytes[start + 2])) && before > 0 && bytes[before - 1] == '>')
            return start;
    }
    return -1;
}

/// Where the root element ends in a document: before the comments, processing instructions and white space that
/// follow it.
qsizetype RootEnd(const QByteArray& bytes)
{
    const QByteArrayView all(bytes);
    qsizetype end = bytes.size();
    while (true) {
        end = BeforeSpace(bytes, end);
        if (const qsizetype instruction = InstructionStart(bytes, end); instruction >= 0) {
            end = instruction;
            continue;
        }
        if (!all.first(end).endsWith("-->"))
            return end;
        // A comment holds no "--", which tells it from the end tag of a root whose name ends in "--".
        const qsizetype start = bytes.lastIndexOf("<!--", end - 3);
        if (start < 0 || all.sliced(start + 4, std::max<qsizetype>(end - 3 - start - 4, 0)).contains("--"))
            return end;
        end = start;
    }
}

} // namespace

QString Markup(const XmlNode& node, XmlLayout layout)
{
    QString markup;
    AppendMarkup(markup, node, {layout});
    return markup;
}

XmlFrame XmlFrameOf(const QByteArray& bytes)
{
    if (const auto encoding = QStringConverter::encodingForData(bytes, '<');
        encoding && *encoding != QStringConverter::Utf8)
        return {};
    qsizetype root = bytes.indexOf('<');
    while (root >= 0 && root + 1 < bytes.size() && (bytes[root + 1] == '?' || bytes[root + 1] == '!')) {
        const bool comment = QByteArrayView(bytes).sliced(root).startsWith("<!--");
        const qsizetype end = bytes.indexOf(comment ? "-->" : bytes[root + 1] == '?' ? "?>" : ">", root);
        root = end < 0 ? -1 : bytes.indexOf('<', end);
    }
    if (root < 0)
        return {};
    const qsizetype lineEnd = bytes.indexOf('\n');
    XmlFrame frame{bytes.left(root), bytes.mid(RootEnd(bytes)), lineEnd > 0 && bytes[lineEnd - 1] == '\r'};
    static const QRegularExpression encodingName(QStringLiteral("(encoding\\s*=\\s*)([\"'])([^\"']*)\\2"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QString before = QString::fromLatin1(frame.Before);
    if (const auto named = encodingName.match(before);
        named.hasMatch() && named.captured(3).compare("UTF-8", Qt::CaseInsensitive) != 0)
        frame.Before = QString(before).replace(named.capturedStart(3), named.capturedLength(3), "UTF-8").toLatin1();
    return frame;
}

QByteArray XmlFileBytes(const XmlNode& root, const XmlFrame& frame)
{
    QByteArray bytes;
    if (frame.Before.isEmpty()) {
        bytes = "<?xml version='1.0'?>\r\n" + Markup(root).toUtf8() +
                (frame.After.trimmed().isEmpty() ? QByteArray("\r\n") : frame.After);
    } else {
        QString markup;
        AppendMarkup(markup, root, {XmlLayout::Kept, frame.CrLf});
        bytes = frame.Before + markup.toUtf8() + frame.After;
    }
    // A document that would not be read again is not written.
    if (bytes.size() > LargestXmlFile)
        throw Error(ErrorNumber::BadFileFormat,
                    ResTextSub(Str::XmlFileTooLarge, FileSizeText(bytes.size()), FileSizeText(LargestXmlFile)));
    return bytes;
}

std::optional<QByteArray> XmlBase64Bytes(const QString& text)
{
    QByteArray characters = text.toUtf8();
    characters.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    auto decoded = QByteArray::fromBase64Encoding(characters, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || characters.size() % 4 == 1)
        return std::nullopt;
    return std::move(*decoded);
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
    root.SetAttr("CRC", QString::number(XmlCRC(Markup(root, XmlLayout::Dropped))));
}

CrcState CheckXmlCRC(const XmlNode& root)
{
    const auto stored = root.Attr("CRC");
    if (!stored)
        return CrcState::Missing;
    return Val(*stored) == double(XmlCRC(Markup(root, XmlLayout::Dropped))) ? CrcState::Passed : CrcState::Failed;
}

} // namespace kelo
