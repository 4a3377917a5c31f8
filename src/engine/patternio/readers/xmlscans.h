#pragma once

// What the readers of the two XML formats share.

#include "engine/patternio/readers/reader.h"
#include "platform/xmlnode.h"

#include <functional>

namespace kelo {

/// Whether the head of a file has the start tag of that element.
bool HeadHasTag(std::string_view bytes, std::string_view name);

XmlNode ParseSource(const Source& source);

/// Adds the numbers of a text, which any white space separates. Refuses a text with an item that is not one number.
void ParseCountsText(const QString& text, std::vector<double>& values);

/// The value of a child that gives an angle, a wavelength or a time, 0 when it is missing or empty. A text that is not
/// one number (a decimal comma, a word) is refused, where its leading digits would read as another value.
double NumberOf(const XmlNode& parent, const QString& name);

/// An element that holds a scan, and the pattern or measurement that it belongs to.
struct XmlScan {
    const XmlNode* Parent;
    const XmlNode* Scan;
};

/// The scans to read: all of them, unless they have several parents and the user picks one by its `label`.
std::vector<XmlScan> ScansToRead(const XmlNode& root, const QString& parentName, const QString& scanName,
                                 const Source& source, const std::function<QString(const XmlScan&)>& label);

/// Reads each scan in turn. A scan that cannot be read after one that could is left empty, so that the others are kept
/// and it is counted as left out; a fault in the first is that of the file.
RawScans ReadEach(const std::vector<XmlScan>& scans, const std::function<RawScan(const XmlScan&)>& read);

} // namespace kelo
