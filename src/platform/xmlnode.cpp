/*
 * Searches and edits the tree by linear scans over an element's attributes and children, comparing
 * names exactly, case included. Single lookups take the first match, so later duplicates stay
 * hidden behind it. The editing methods build on these lookups and on Add, which appends to a
 * std::list, so pointers to the other children survive an insertion or a removal. A report line
 * takes its own path into the tree: it is split at its separator, its name is made fit for an
 * element, and AddIfText appends it.
 */
#include "platform/xmlnode.h"

#include "platform/numberparse.h"
#include "platform/text.h"

#include <algorithm>

namespace kelo {
namespace {

template <class Range>
auto* Named(Range& range, const QString& name)
{
    const auto found = std::ranges::find_if(range, [&](const auto& item) { return item.Name == name; });
    return found == range.end() ? nullptr : &*found;
}

// The lambda holds references to both arguments, so it must be used up before they go out of
// scope. A missing attribute never equals the wanted value, not even an empty one.
auto Is(const QString& name, const XmlAttribute& having)
{
    return [&](const XmlNode& node) { return node.Name == name && node.Attr(having.Name) == having.Value; };
}

} // namespace

std::optional<QString> XmlNode::Attr(const QString& name) const
{
    const XmlAttribute* attribute = Named(Attributes, name);
    return attribute ? std::optional(attribute->Value) : std::nullopt;
}

// An existing attribute is overwritten in its place, which keeps the order that the checksum
// depends on; a new one goes to the end. Growing the vector may move the attributes, so do not
// keep pointers to them across this call.
XmlNode& XmlNode::SetAttr(const QString& name, const QString& value)
{
    XmlAttribute* attribute = Named(Attributes, name);
    (attribute ? *attribute : Attributes.emplace_back()) = {name, value.trimmed()};
    return *this;
}

void XmlNode::RemoveAttr(const QString& name)
{
    std::erase_if(Attributes, [&](const XmlAttribute& attribute) { return attribute.Name == name; });
}

const XmlNode* XmlNode::Find(const QString& name) const
{
    return Named(Children, name);
}

XmlNode* XmlNode::Find(const QString& name)
{
    return Named(Children, name);
}

XmlNode* XmlNode::Find(const QString& name, const XmlAttribute& having)
{
    const auto found = std::ranges::find_if(Children, Is(name, having));
    return found == Children.end() ? nullptr : &*found;
}

std::vector<const XmlNode*> XmlNode::All(const QString& name) const
{
    std::vector<const XmlNode*> found;
    for (const XmlNode& child : Children) {
        if (child.Name == name)
            found.push_back(&child);
    }
    return found;
}

std::vector<const XmlNode*> XmlNode::Descendants(const QString& name) const
{
    std::vector<const XmlNode*> found;
    for (const XmlNode& child : Children) {
        // The child is taken before its own descendants, which gives document order. This element
        // itself is never in the result.
        if (child.Name == name)
            found.push_back(&child);
        std::ranges::copy(child.Descendants(name), std::back_inserter(found));
    }
    return found;
}

QString XmlNode::TextOf(const QString& name) const
{
    const XmlNode* child = Find(name);
    return child ? child->Text.trimmed() : QString();
}

double XmlNode::ValueOf(const QString& name) const
{
    return Val(TextOf(name));
}

XmlNode& XmlNode::Add(const QString& name, const QString& text)
{
    return Children.emplace_back(XmlNode{name, text.trimmed()});
}

XmlNode& XmlNode::Set(const QString& name, const QString& text)
{
    XmlNode* child = Find(name);
    if (child && !text.trimmed().isEmpty())
        child->Text = text.trimmed();
    return child ? *child : Add(name, text);
}

// Only the first child of that name goes; further ones stay. References to the removed child end
// here.
XmlNode& XmlNode::Replace(const QString& name)
{
    Remove(name);
    return Add(name);
}

XmlNode& XmlNode::FindOrAdd(const QString& name, const XmlAttribute& having)
{
    XmlNode* child = Find(name, having);
    return child ? *child : Add(name).SetAttr(having.Name, having.Value);
}

void XmlNode::AddIfText(const QString& name, const QString& text)
{
    if (!text.trimmed().isEmpty())
        Add(name, text);
}

void XmlNode::Remove(const QString& name)
{
    if (const auto found = std::ranges::find(Children, name, &XmlNode::Name); found != Children.end())
        Children.erase(found);
}

int XmlNode::RemoveAll(const QString& name, const XmlAttribute& having)
{
    return int(Children.remove_if(Is(name, having)));
}

QString XmlSafeName(const QString& caption)
{
    QString name = TextBeforeParen(caption).remove(' ');
    if (name.startsWith('&'))
        name.remove(0, 1);
    // Each suffix is tried once, in this order: "Open...:" loses the colon, then the dots, and
    // gives "Open".
    for (const char* suffix : {":", "=", "..."}) {
        if (name.endsWith(suffix))
            name.chop(qsizetype(qstrlen(suffix)));
    }
    return name;
}

XmlAttribute SplitNameValue(const QString& line)
{
    // An equals sign wins over a colon wherever it stands, so "Time = 12:30" gives "Time" and
    // "12:30". Only the first separator splits: "a = b = c" gives "a" and "b = c".
    const qsizetype separator = line.indexOf(line.contains('=') ? '=' : ':');
    if (separator < 0)
        return {};
    return {line.left(separator).trimmed(), line.mid(separator + 1).trimmed()};
}

void XmlAddValue(XmlNode& parent, const QString& line)
{
    if (const auto [name, value] = SplitNameValue(line); !name.isEmpty())
        parent.AddIfText(XmlSafeName(name), value);
}

} // namespace kelo
