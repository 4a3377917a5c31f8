#pragma once

// The program's XML documents: a root "QLV" with a header and a checksum, to which each save adds its content.

#include "engine/model/prefs.h"
#include "platform/xmlnode.h"

#include <array>
#include <functional>

namespace kelo {

/// Thrown by the content of WriteIntoXml when the user has declined: nothing is saved, and nothing is said.
struct XmlDeclined {};

/// Adds content to the document at `path`, which is created if need be, and shows its name on the status line. After
/// any failure, which the user is told of, the file is as it was. An error of the content is logged under `logTag`,
/// the place of the writer that adds it; one of the saving, and of a content without a place of its own, under
/// "xms". Returns whether it was saved.
bool WriteIntoXml(const QString& path, const char* logTag, const std::function<void(XmlNode& root)>& addContent);
inline bool WriteIntoXml(const QString& path, const std::function<void(XmlNode& root)>& addContent)
{
    return WriteIntoXml(path, "xms", addContent);
}

/// The root of any XML file; none when it cannot be read.
std::optional<XmlNode> OpenXmlDocument(const QString& path);

/// The present date and time, as documents hold them.
QString XmlNow();

/// "Yes" or "No".
QString YesNoText(bool flag);

/// Gives an element the attribute "hkl", unless all three indices are 0.
void XmlSetHkl(XmlNode& element, int h, int k, int l);
std::array<int, 3> XmlHkl(const XmlNode& element);

/// Adds or changes a child that holds an angle, with its unit.
XmlNode& XmlSetAngle(XmlNode& parent, const QString& name, const QString& degrees);

/// "Angstrom" or "Nanometer".
QString XmlUnitName(LengthUnit unit);

} // namespace kelo
