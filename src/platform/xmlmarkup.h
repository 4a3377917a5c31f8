#pragma once

// Between the tree and its text. One serializer serves both the file and the checksum.

#include "platform/error.h"
#include "platform/xmlnode.h"

namespace kelo {

/// What a parse keeps beside elements, text and comments.
enum class XmlKeep {
    Content,   ///< CDATA sections join the text; processing instructions are dropped.
    Everything ///< CDATA sections, processing instructions and the text behind them become nodes of their own.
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
QString Markup(const XmlNode& node);

/// The declaration and the root element, in UTF-8.
QByteArray XmlFileBytes(const XmlNode& root);

/// The checksum of an element's markup. Its own start tag does not count, so the sum can be kept there.
qint64 XmlCRC(const QString& markup);
void SetXmlCRC(XmlNode& root);

enum class CrcState { Missing = 1, Passed, Failed };
CrcState CheckXmlCRC(const XmlNode& root);

} // namespace kelo
