#pragma once

// A small XML tree that keeps its attributes in order, as the checksum needs. It and its markup need nothing above
// this layer, so that a program which only browses documents can be built with them.

#include <QString>

#include <list>
#include <optional>
#include <vector>

namespace kelo {

struct XmlAttribute {
    QString Name;
    QString Value;
};

/// An element. A reference to a child stays valid until that child is removed.
struct XmlNode {
    QString Name;
    QString Text; ///< Written before the children.
    std::vector<XmlAttribute> Attributes;
    std::list<XmlNode> Children;

    /// The name of a node that holds a comment.
    static constexpr const char* CommentName = "#comment";
    /// The names of nodes that hold a CDATA section, and a processing instruction ("target data").
    static constexpr const char* CDataName = "#cdata-section";
    static constexpr const char* InstructionName = "#processing-instruction";
    /// The name of a node that holds text which follows an element, a CDATA section or an instruction, so that mixed
    /// content is written back in its order.
    static constexpr const char* TextName = "#text";
    /// The name of a node that holds the white space between elements, such as line breaks and indentation, so that
    /// a document keeps its layout. It is no content: the checksum leaves it out.
    static constexpr const char* SpaceName = "#whitespace";

    std::optional<QString> Attr(const QString& name) const;
    /// Trims the value, and replaces an attribute of that name. Returns this element.
    XmlNode& SetAttr(const QString& name, const QString& value);
    void RemoveAttr(const QString& name);

    /// The first child of that name, or with that attribute too; null when there is none.
    const XmlNode* Find(const QString& name) const;
    XmlNode* Find(const QString& name);
    XmlNode* Find(const QString& name, const XmlAttribute& having);
    /// The children of that name, and all elements of that name below this one, in the order of the document.
    std::vector<const XmlNode*> All(const QString& name) const;
    std::vector<const XmlNode*> Descendants(const QString& name) const;

    /// The trimmed text of a child, and the number that it begins with: empty and 0 without that child.
    QString TextOf(const QString& name) const;
    double ValueOf(const QString& name) const;

    // These trim the text, and return the child.
    XmlNode& Add(const QString& name, const QString& text = {});
    /// Changes the child of that name where it stands, or adds it. An empty text leaves the old one.
    XmlNode& Set(const QString& name, const QString& text = {});
    /// Removes the child of that name, and adds a new one at the end.
    XmlNode& Replace(const QString& name);
    XmlNode& FindOrAdd(const QString& name, const XmlAttribute& having);

    /// Adds a child unless its text is empty.
    void AddIfText(const QString& name, const QString& text);
    /// Removes the first child of that name.
    void Remove(const QString& name);
    /// Removes all children of that name and attribute, and returns how many there were.
    int RemoveAll(const QString& name, const XmlAttribute& having);
};

/// The element name that a caption stands for: "Specimen Thinness (mm)" gives "SpecimenThinness".
QString XmlSafeName(const QString& caption);

/// The two parts of a report's line "name = value" or "name: value", trimmed; both empty without a separator.
XmlAttribute SplitNameValue(const QString& line);

/// Adds such a line as an element, unless one of its parts is empty.
void XmlAddValue(XmlNode& parent, const QString& line);

} // namespace kelo
