#pragma once

// Between the tree and its text. One serializer serves both the file and the checksum.

#include "platform/xmlnode.h"

namespace kelo {

/// What a parse keeps beside elements, text and comments.
enum class XmlKeep {
    Content,   ///< CDATA sections join the text; processing instructions are dropped.
    Everything ///< CDATA sections, processing instructions and the text behind them become nodes of their own.
};

/// The root element of a document. Throws Error for one that is not well formed, or that has a DOCTYPE: entities could
/// pull in other files, or grow without bounds.
XmlNode ParseXml(const QByteArray& bytes, XmlKeep keep = XmlKeep::Content);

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
