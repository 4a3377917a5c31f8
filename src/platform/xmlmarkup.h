#pragma once

// Between the tree and its text. One serializer serves both the file and the checksum.

#include "platform/error.h"
#include "platform/xmlnode.h"

#include <optional>

namespace kelo {

/// What a parse keeps beside elements, text and comments.
enum class XmlKeep {
    Content,   ///< CDATA sections join the text; processing instructions and the layout are dropped.
    Everything ///< CDATA sections, processing instructions, the text behind them and the white space between
               ///< elements become nodes of their own.
};

/// Whether markup holds the white space between elements that a parse kept.
enum class XmlLayout { Kept, Dropped };

/// What a file holds around its root element: the declaration, comments, processing instructions and line breaks
/// before it, and the comments, processing instructions and line breaks after it, so that a document is written back
/// as it was laid out.
struct XmlFrame {
    QByteArray Before;
    QByteArray After;
    bool CrLf = false; ///< Its lines end in CR LF, which a parse reads as LF.
};

/// The largest document that is read, and the longest text of one element or section, in bytes and characters.
constexpr qint64 LargestXmlFile = qint64(256) << 20;
constexpr qint64 LongestXmlText = qint64(64) << 20;

/// What a parse refused, and the line where it stopped.
class XmlSyntaxError : public Error {
public:
    XmlSyntaxError(const QString& description, qint64 line)
        : Error(ErrorNumber::BadFileFormat, description), m_line(line)
    {
    }

    /// From 1; 0 where the document as a whole is refused.
    qint64 Line() const { return m_line; }

private:
    qint64 m_line;
};

/// The root element of a document. Throws XmlSyntaxError for one that is not well formed, that is larger than
/// LargestXmlFile or has a longer text than LongestXmlText, or that has a DOCTYPE: entities could pull in other files,
/// or grow without bounds. Takes time in proportion to the document's size, however many attributes an element has.
XmlNode ParseXml(const QByteArray& bytes, XmlKeep keep = XmlKeep::Content);

/// Reads and parses a file, and refuses one above LargestXmlFile before reading it. Throws Error.
XmlNode ReadXmlFile(const QString& path, XmlKeep keep = XmlKeep::Content);

/// Whether a document that ParseXml refuses is sound as far as it goes, and only ends too soon.
bool XmlEndsEarly(const QByteArray& bytes);

/// An element with all that it holds.
QString Markup(const XmlNode& node, XmlLayout layout = XmlLayout::Kept);

/// The frame of a document's bytes; none for a document in UTF-16 or UTF-32. A declaration of another encoding is
/// made one of UTF-8, in which the document is written.
XmlFrame XmlFrameOf(const QByteArray& bytes);

/// The declaration and the root element, in UTF-8: in the frame, or after a declaration of our own without one.
/// Throws Error where they would be larger than LargestXmlFile.
QByteArray XmlFileBytes(const XmlNode& root, const XmlFrame& frame = {});

/// The bytes of a "bin.base64" value. Line breaks and blanks may stand between its characters; none where another
/// character stands there, where padding comes before the end, or where a lone character ends it, as a value edited
/// by hand or cut short has it: the bytes of a damaged value are not guessed at.
std::optional<QByteArray> XmlBase64Bytes(const QString& text);

/// The checksum of an element's markup without its layout. Its own start tag does not count, so the sum can be kept
/// there.
qint64 XmlCRC(const QString& markup);
void SetXmlCRC(XmlNode& root);

enum class CrcState { Missing = 1, Passed, Failed };
CrcState CheckXmlCRC(const XmlNode& root);

} // namespace kelo
