/*
 * Loads, edits, lists and saves XML documents held as trees of nodes, in which texts, CDATA
 * sections, comments and line breaks are children beside the elements and are told apart by names
 * that begin with "#". Loading keeps all of these, and most edits go through InsertLaidOut and
 * EraseLaidOut, which add or remove the neighbouring line break so that the file's indentation
 * survives. Saving a document of the program's own kind first stamps its header, then its
 * checksum, then writes it. Rows and edits refer to nodes by address, which holds because children
 * live in a std::list: inserting, erasing or moving one leaves the others where they are.
 */
#include "xmlbrowser/document.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/safesave.h"
#include "xmlbrowser/strings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace kelo {
namespace {

const QString RootName = "QLV";
const QString TypeAttribute = "dt:dt";
const QString TypesNamespace = "urn:schemas-microsoft-com:datatypes";
const QString TypesDeclaration = "xmlns:dt";

/// The header elements of the program's documents, in their order.
const QStringList HeaderNames = {"Document_Format",        "Document_Contents",    "Document_Creator",
                                 "Document_Originator",    "Document_Origination", "Document_Date_Created",
                                 "Document_Last_Modified", "Document_Note"};

bool IsNodeOf(const XmlNode& node, const char* name)
{
    return node.Name == QLatin1String(name);
}

// Looks at the node itself and then at its descendants to any depth.
bool HoldsTyped(const XmlNode& node)
{
    return IsTyped(node) || std::ranges::any_of(node.Children, HoldsTyped);
}

bool HasElementChildren(const XmlNode& node)
{
    return std::ranges::any_of(node.Children, [](const XmlNode& child) { return IsElement(child); });
}

/// A CDATA section, or text behind other content: text that is not the element's own.
bool HasInlineText(const XmlNode& node)
{
    return std::ranges::any_of(node.Children, [](const XmlNode& child) {
        return IsNodeOf(child, XmlNode::CDataName) || IsNodeOf(child, XmlNode::TextName);
    });
}

/// The one text of an element that has none of its own before its children: a text behind them, and no CDATA section.
template <typename Node>
auto* TrailingText(Node& node)
{
    // The pointer type follows Node, so one template serves the const readers and SetNodeValue,
    // which writes through the result.
    decltype(&*node.Children.begin()) found = nullptr;
    for (auto& child : node.Children) {
        // A second text or a CDATA section makes the content ambiguous, so the answer is null, the
        // same as for no text at all. Callers tell the two apart with HasInlineText.
        if (IsNodeOf(child, XmlNode::CDataName) || (IsNodeOf(child, XmlNode::TextName) && found))
            return decltype(found)(nullptr);
        if (IsNodeOf(child, XmlNode::TextName))
            found = &child;
    }
    return found;
}

/// An element's start tag without its closing ">": on one line, or with one attribute to a line when it would make a
/// line too long to read, or to lay out quickly.
QString ReadableStartTag(const XmlNode& node, const QString& indent)
{
    constexpr qsizetype LongestLine = 1000;
    QString tag = Markup(XmlNode{node.Name, {}, node.Attributes}, XmlLayout::Dropped);
    tag.chop(2); // "/>"
    if (tag.size() <= LongestLine)
        return tag;
    tag = '<' + node.Name;
    // Each attribute is rendered as an element of its own, so that Markup does the escaping, and
    // then cut out. For <A b="1"/>, nameEnd is 3 and 10 - 3 - 2 = 5 characters are taken: b="1".
    const qsizetype nameEnd = node.Name.size() + 2; // "<" and the blank
    for (const XmlAttribute& attribute : node.Attributes) {
        QString one = Markup(XmlNode{node.Name, {}, {attribute}}, XmlLayout::Dropped);
        tag += '\n' + indent + "    " + one.mid(nameEnd, one.size() - nameEnd - 2);
    }
    return tag;
}

/// One element to a line, indented by depth; an element with text of its own keeps its content on that line.
void AppendReadable(QString& out, const XmlNode& node, int depth)
{
    constexpr int Indent = 4;
    const QString indent(depth * Indent, ' ');
    if (node.Name == XmlNode::SpaceName)
        return;
    if (!IsElement(node)) {
        out += indent + Markup(node, XmlLayout::Dropped) + '\n';
        return;
    }
    const QString start = ReadableStartTag(node, indent);
    // Text of the element's own or between its children forbids a split over lines, since the
    // added indentation would become part of that text. An element without children, or with line
    // breaks only, has nothing to split.
    const bool oneLine =
        !node.Text.isEmpty() || HasInlineText(node) ||
        std::ranges::all_of(node.Children, [](const XmlNode& child) { return child.Name == XmlNode::SpaceName; });
    if (oneLine) {
        // The content as the markup has it, behind the start tag.
        XmlNode content{node.Name, node.Text, {}, node.Children};
        // The attributes are already in the start tag, so the content is rendered without them and
        // its "<" and name are cut off: <A>text</A> leaves >text</A>.
        out += indent + start + Markup(content, XmlLayout::Dropped).mid(node.Name.size() + 1) + '\n';
        return;
    }
    out += indent + start + ">\n";
    for (const XmlNode& child : node.Children)
        AppendReadable(out, child, depth + 1);
    out += indent + "</" + node.Name + ">\n";
}

// Lists a node before its children, so a parent's row always comes before those of its branch.
// Truncated is set only when a further element is met at the limit; a tree of exactly
// MostTreeNodes elements counts as complete.
void AddRows(TreeRows& tree, XmlNode& node, XmlNode* parent, int level)
{
    if (std::ssize(tree.Rows) >= MostTreeNodes) {
        tree.Truncated = true;
        return;
    }
    tree.Rows.push_back({&node, parent, level});
    for (XmlNode& child : node.Children)
        if (IsElement(child))
            AddRows(tree, child, &node, level + 1);
}

/// The last comment among the children.
template <typename Node>
auto LastComment(Node& node)
{
    auto found = node.Children.end();
    for (auto child = node.Children.begin(); child != node.Children.end(); ++child)
        if (IsNodeOf(*child, XmlNode::CommentName))
            found = child;
    return found;
}

// Compares addresses, not content, since equal siblings are common. A null pointer or a node that
// is not a direct child gives end().
std::list<XmlNode>::iterator PlaceOf(XmlNode& parent, const XmlNode* child)
{
    return std::ranges::find_if(parent.Children, [child](const XmlNode& node) { return &node == child; });
}

/// The text of a line, counted from 1, or its first thousand bytes; empty beyond the end.
QString LineOf(const QByteArray& bytes, qint64 line)
{
    qsizetype from = 0;
    for (qint64 i = 1; i < line; ++i) {
        from = bytes.indexOf('\n', from);
        if (from < 0)
            return {};
        ++from;
    }
    const qsizetype to = bytes.indexOf('\n', from);
    return QString::fromUtf8(bytes.mid(from, std::min<qsizetype>((to < 0 ? bytes.size() : to) - from, 1000))).trimmed();
}

} // namespace

// Both frame and read may be null, and are filled only once the document has parsed, so a failed
// load leaves the caller's values alone.
XmlNode LoadXmlDocument(const QString& path, XmlFrame* frame, QByteArray* read)
{
    // Declared outside the try block because the handler quotes the faulty line from it.
    QByteArray bytes;
    try {
        if (SafeFileLen(path) > LargestXmlFile) // Refused before it is read.
            return ReadXmlFile(path, XmlKeep::Everything);
        bytes = ReadBytes(path);
        XmlNode root = ParseXml(bytes, XmlKeep::Everything);
        if (frame)
            *frame = XmlFrameOf(bytes);
        if (read)
            *read = bytes;
        return root;
    } catch (const XmlSyntaxError& error) {
        // Where the parser stopped, and the text of that line; a document refused as a whole has none.
        const qint64 line = error.Line();
        if (line == 0)
            throw Error(ErrorNumber::BadFileFormat, error.Description());
        const QString source = line > 0 ? LineOf(bytes, line).left(200) : QString();
        // A line without text, as that of an empty file, shows none: no place holder stands in for it.
        throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::ParsingFailure, error.Description(),
                                                           QString::number(line), source.isEmpty() ? " " : source)
                                                    .trimmed());
    }
}

bool IsOwnDocument(const XmlNode& root)
{
    return root.Name == RootName;
}

// The checksum is looked at only in documents with the program's own root; others report it as
// missing.
CrcState DocumentCrcState(const XmlNode& root)
{
    return IsOwnDocument(root) ? CheckXmlCRC(root) : CrcState::Missing;
}

// Adds a node before the given place together with a copy of a line break beside it, so that it
// gets a line of its own. The place may be end(). Where no line break stands before the place, the
// node goes in alone.
XmlNode& InsertLaidOut(XmlNode& parent, std::list<XmlNode>::iterator place, XmlNode node)
{
    auto& children = parent.Children;
    if (place != children.end() && place->Name == XmlNode::SpaceName) // behind the line break after an element
        ++place;
    if (place == children.end() && place != children.begin() && std::prev(place)->Name == XmlNode::SpaceName) {
        // At the end: before the line break of the closing tag, indented as the element before it.
        const auto closing = std::prev(place);
        const auto last = std::find_if(std::make_reverse_iterator(closing), children.rend(),
                                       [](const XmlNode& child) { return child.Name != XmlNode::SpaceName; });
        // With the children [s1][A][s2], s2 indents the closing tag and s1 the elements. The node
        // goes before s2 and a copy of s1 before the node: [s1][A][s1][node][s2]. Copying s2
        // instead would indent it like the closing tag.
        if (last != children.rend() && std::next(last) != children.rend() &&
            std::next(last)->Name == XmlNode::SpaceName) {
            const XmlNode space = *std::next(last);
            const auto added = children.insert(closing, std::move(node));
            children.insert(added, space);
            return *added;
        }
    }
    // In the middle the line break already before the place serves the new node, and its copy goes
    // behind for the next one: [s][B] becomes [s][node][s][B]. It is copied before the insertion,
    // after which the node would be the neighbour.
    const bool laidOut = place != children.begin() && std::prev(place)->Name == XmlNode::SpaceName;
    const XmlNode space = laidOut ? *std::prev(place) : XmlNode{};
    const auto added = children.insert(place, std::move(node));
    if (laidOut)
        children.insert(std::next(added), space);
    return *added;
}

void StampHeader(XmlNode& root, const QString& now)
{
    // Indexes into HeaderNames count on its order: 6 is the time of the last change, 7 the note
    // behind it, and 5 down to 0 are the headers before it.
    const QString& stamp = HeaderNames[6];
    XmlNode* element = root.Find(stamp);
    if (!element) {
        auto place = std::ranges::find(root.Children, HeaderNames[7], &XmlNode::Name);
        // Without a note to stand before, the new element goes behind the nearest earlier header:
        // with only Document_Format and Document_Creator present, behind Document_Creator. With no
        // header at all it goes to the end.
        for (qsizetype i = 5; i >= 0 && place == root.Children.end(); --i) {
            const auto header = std::ranges::find(root.Children, HeaderNames[i], &XmlNode::Name);
            if (header != root.Children.end()) {
                place = std::next(header);
                // Needed when the header is the last child: place is then end() again, and the
                // loop would go on to an earlier header.
                break;
            }
        }
        element = &InsertLaidOut(root, place, XmlNode{stamp});
    }
    element->Text = now;
}

// Changes the tree as well as rendering it, but only for the program's own documents; others are
// written without a stamp or checksum. The stamp comes first so that the checksum is taken from
// the tree as it will be written.
QByteArray DocumentBytes(XmlNode& root, const QString& now, const XmlFrame& frame)
{
    if (IsOwnDocument(root)) {
        StampHeader(root, now);
        SetXmlCRC(root);
    }
    return XmlFileBytes(root, frame);
}

// Returns the bytes written, so the caller can later compare them with the file. The tree is
// stamped before the write, and stays so even if the write fails.
QByteArray SaveXmlDocument(const QString& path, XmlNode& root, const QString& now, const XmlFrame& frame)
{
    QByteArray bytes = DocumentBytes(root, now, frame);
    SaveBytes(path, bytes);
    return bytes;
}

bool IsXmlFileName(const QString& path)
{
    // Whole endings are compared, so ".xrdml" needs its own entry beside ".xrd".
    return std::ranges::any_of(QStringList{".xml", ".xrd", ".xrdml"},
                               [&path](const QString& end) { return path.endsWith(end, Qt::CaseInsensitive); });
}

// No XML element name can begin with "#", so the names of the other node kinds never clash with a
// tag.
bool IsElement(const XmlNode& node)
{
    return !node.Name.startsWith('#');
}

// Only the presence of the attribute counts; its value is not looked at.
bool IsTyped(const XmlNode& node)
{
    return node.Attr(TypeAttribute).has_value();
}

// Decides how the element's content is shown and whether SetNodeValue may change it. Typed wins
// over everything else, so encoded data is never treated as text.
TextState TextStateOf(const XmlNode& node)
{
    if (IsTyped(node))
        return TextState::Typed;
    // The element's own text stands before its children, so one text beside child elements is still one text, and so
    // is one that follows them.
    if (node.Text.isEmpty())
        return TrailingText(node) ? TextState::Single : HasInlineText(node) ? TextState::Mixed : TextState::None;
    return HasInlineText(node) ? TextState::Mixed : TextState::Single;
}

// Meant for the Single state: the element's own text, or else the one text behind its children. It
// looks in the same order as SetNodeValue, so what is shown is what gets edited.
QString SingleText(const XmlNode& node)
{
    const XmlNode* trailing = node.Text.isEmpty() ? TrailingText(node) : nullptr;
    return trailing ? trailing->Text : node.Text;
}

QString AttributeEntry(const QString& name, const QString& value)
{
    // An id is quoted even without a blank: id="a", but width=5.
    const bool quoted = value.contains(' ') || name == "id";
    return name + '=' + (quoted ? '"' + value + '"' : value);
}

// The label is both shown and searched by FindRow, so a change of its form changes what a search
// finds. The data type attribute is left out and typed content becomes dots: <File Name=a.bin>
// ......
QString NodeLabel(const XmlNode& node)
{
    QString label = '<' + node.Name;
    for (const auto& [name, value] : node.Attributes) {
        if (name == TypeAttribute)
            continue;
        label += ' ' + AttributeEntry(name, value);
    }
    label += '>';
    switch (TextStateOf(node)) {
    case TextState::Typed:
        return label + " ......";
    case TextState::Single:
        return label + ' ' + SingleText(node);
    case TextState::Mixed:
        return label + (node.Text.isEmpty() ? QString() : ' ' + node.Text) + "...";
    case TextState::None:
        break;
    }
    return label;
}

QString ShownLabel(const QString& label)
{
    return label.size() > LongestShownLabel ? label.left(LongestShownLabel) + QChar(0x2026) : label;
}

QString CommentOf(const XmlNode& node)
{
    const auto comment = LastComment(node);
    return comment == node.Children.end() ? QString() : comment->Text;
}

QString ReadableMarkup(const XmlNode& node)
{
    QString readable;
    AppendReadable(readable, node, 0);
    return readable.trimmed();
}

TreeRows ListTree(XmlNode& root)
{
    TreeRows tree;
    AddRows(tree, root, nullptr, 0);
    return tree;
}

// Searches the rows behind start without wrapping round; a start of -1 begins with the first row.
// Case is ignored, only the first 64 characters of the trimmed text count, and -1 means not found
// or nothing to look for.
int FindRow(const std::vector<TreeRow>& rows, int start, const QString& text)
{
    const QString wanted = text.trimmed().left(64).toLower();
    if (wanted.isEmpty())
        return -1;
    // An angle bracket in the wanted text asks for a match in the tag, otherwise the match must
    // lie behind it. In "<axis> intensity" the tag ends at 5: "<ax" is found at 0, "intensity" at
    // 7.
    const bool inTag = wanted.contains('<') || wanted.contains('>');
    for (int i = std::max(start + 1, 0); i < std::ssize(rows); ++i) {
        const QString label = NodeLabel(*rows[size_t(i)].Node).toLower();
        const qsizetype tagEnd = label.indexOf('>');
        const qsizetype found = label.indexOf(wanted);
        if (found >= 0 && (inTag ? found <= tagEnd : found > tagEnd))
            return i;
    }
    return -1;
}

// Returns the node behind the erased one, so a loop can go on from there. That iterator stays
// valid when the line break before it is erased too.
std::list<XmlNode>::iterator EraseLaidOut(XmlNode& parent, std::list<XmlNode>::iterator child)
{
    // The line break before it goes with it.
    auto& children = parent.Children;
    const auto after = children.erase(child);
    // A line break goes only where two would meet or one would be left at the end. Erasing B from
    // [s1][A][s2][B][s3] drops s2 and keeps s3, which indents the closing tag.
    if (after != children.begin() && std::prev(after)->Name == XmlNode::SpaceName &&
        (after == children.end() || after->Name == XmlNode::SpaceName))
        children.erase(std::prev(after));
    return after;
}

QString CutBranch(XmlNode& parent, const XmlNode& child)
{
    const auto place = PlaceOf(parent, &child);
    if (place == parent.Children.end())
        return {};
    // The markup is taken before the erasure, which destroys the node that child refers to.
    QString markup = Markup(*place);
    EraseLaidOut(parent, place);
    return markup;
}

XmlNode& PasteBranch(XmlNode& parent, const XmlNode* before, const QString& markup)
{
    // Parsed before the parent is touched, so markup that does not parse leaves the tree as it
    // was. The result is a full node of the tree, added at the end when before is null.
    XmlNode branch = ParseXml(markup.trimmed().toUtf8(), XmlKeep::Everything);
    return InsertLaidOut(parent, before ? PlaceOf(parent, before) : parent.Children.end(), std::move(branch));
}

// A branch may come from a document that declares the dt prefix while this root does not; its
// dt:dt attributes would then have no namespace. An existing declaration is kept whatever its
// value.
void DeclareDataTypes(XmlNode& root, const XmlNode& branch)
{
    if (!root.Attr(TypesDeclaration) && HoldsTyped(branch))
        root.SetAttr(TypesDeclaration, TypesNamespace);
}

// Both nodes must be direct children of parent. False means that nothing moved: one of them is not
// a child, they are the same, or moved already stands directly before the other.
bool MoveBefore(XmlNode& parent, const XmlNode& moved, const XmlNode& before)
{
    const auto from = PlaceOf(parent, &moved);
    const auto to = PlaceOf(parent, &before);
    if (from == parent.Children.end() || to == parent.Children.end() || from == to || std::next(from) == to)
        return false;
    parent.Children.splice(to, parent.Children, from); // the moved element stays where it is in memory
    return true;
}

// Removes the empty elements below the node, never the node itself, and returns their number.
// Attributes and comments do not keep an element, but typed content does. An element that loses
// its last child elements here stays in this pass, as it was entered as a parent.
int TrimEmptyTags(XmlNode& node)
{
    int removed = 0;
    for (auto child = node.Children.begin(); child != node.Children.end();) {
        if (IsElement(*child) && HasElementChildren(*child)) {
            removed += TrimEmptyTags(*child);
            ++child;
        } else if (IsElement(*child) && TextStateOf(*child) == TextState::None && !HasInlineText(*child)) {
            child = EraseLaidOut(node, child);
            ++removed;
        } else {
            ++child;
        }
    }
    return removed;
}

// Returns false, with nothing changed, for mixed or typed content, which one line of text cannot
// stand for.
bool SetNodeValue(XmlNode& node, const QString& text)
{
    const TextState state = TextStateOf(node);
    if (state == TextState::Mixed || state == TextState::Typed)
        return false;
    if (XmlNode* trailing = node.Text.isEmpty() ? TrailingText(node) : nullptr) {
        // The one text behind the children changes where it stands, and goes when it is cleared.
        if (!text.isEmpty())
            trailing->Text = text;
        else
            node.Children.remove_if([trailing](const XmlNode& child) { return &child == trailing; });
        return true;
    }
    node.Text = text; // written before the children: the element's first child

    return true;
}

// Allows at most one prefix: "a:b" passes, "a:b:c" and "1a" do not. Names that begin with "xml" in
// any case are refused because the XML standard reserves them.
bool IsXmlName(const QString& name)
{
    static const QRegularExpression pattern(R"(^[A-Za-z_][\w.\-]*(:[A-Za-z_][\w.\-]*)?$)");
    return pattern.match(name).hasMatch() && !name.startsWith("xml", Qt::CaseInsensitive);
}

void RenameNode(XmlNode& node, const QString& name)
{
    if (!IsXmlName(name))
        throw Error(ErrorNumber::InvalidArgument, ResTextSub(Str::InvalidTagName, name));
    node.Name = name;
}

void SetNodeComment(XmlNode& node, const QString& text)
{
    const QString clean = QString(text).replace("--", "- -");
    const auto comment = LastComment(node);
    if (comment != node.Children.end()) {
        // An empty text removes only the last comment; an earlier one, if there is any, is then
        // what CommentOf returns.
        if (clean.isEmpty())
            node.Children.erase(comment);
        else
            comment->Text = clean;
    } else if (!clean.isEmpty()) {
        // Placed ahead of the first line break, so the layout of the other children stays as it
        // was.
        node.Children.push_front({XmlNode::CommentName, clean});
    }
}

QString DocumentNote(const XmlNode& root)
{
    const XmlNode* note = root.Find(HeaderNames[7]);
    return note ? note->Text : QString();
}

void SetDocumentNote(XmlNode& root, const QString& text)
{
    XmlNode* note = root.Find(HeaderNames[7]);
    if (!note) {
        // A new note goes before the first element that is not a header, and so behind the headers
        // that lead the document; without such an element it goes to the end.
        const auto firstOther = std::ranges::find_if(
            root.Children, [](const XmlNode& node) { return IsElement(node) && !HeaderNames.contains(node.Name); });
        note = &InsertLaidOut(root, firstOther, XmlNode{HeaderNames[7]});
    }
    note->Text = text;
}

// For "scan.v2.PNG" the type is "png" and the id "scan.v2", from which EmbeddedFileName later
// builds the name "scan.v2.png".
XmlNode EmbeddedImage(const QString& path, const QByteArray& bytes)
{
    XmlNode element{"Graph"};
    element.Attributes = {
        {"type", path.right(3).toLower()}, {"id", QFileInfo(path).completeBaseName()}, {TypeAttribute, "bin.base64"}};
    element.Text = QString::fromLatin1(bytes.toBase64());
    return element;
}

XmlNode EmbeddedFile(const QString& path, const QByteArray& bytes)
{
    XmlNode element{"File"};
    element.Attributes = {{"Name", QFileInfo(path).fileName()}, {TypeAttribute, "bin.base64"}};
    element.Text = QString::fromLatin1(bytes.toBase64());
    return element;
}

QByteArray EmbeddedBytes(const XmlNode& node)
{
    std::optional<QByteArray> bytes = XmlBase64Bytes(node.Text);
    if (!bytes)
        throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::NotBase64, node.Name));
    // The move is spelled out because the value lies inside the optional, where a plain return
    // would copy it.
    return std::move(*bytes);
}

// Uses "Name" when it has a value, else the id, or "picture", with the type as its ending. Without
// either source the result is empty, which ExportEmbedded refuses.
QString EmbeddedFileName(const XmlNode& node)
{
    QString name = node.Attr("Name").value_or(QString());
    if (const std::optional<QString> type = node.Attr("type"); name.isEmpty() && type)
        name = node.Attr("id").value_or("picture") + '.' + *type;
    // Only the last part of a path counts, whichever separator it uses.
    name = name.section('/', -1).section('\\', -1).trimmed();
    // These two name folders, not files, so they count as no name.
    return name == "." || name == ".." ? QString() : name;
}

QString ExportEmbedded(const XmlNode& node, const QString& folder)
{
    const QString name = EmbeddedFileName(node);
    if (name.isEmpty() || !IsTyped(node))
        throw Error(ErrorNumber::BadFileFormat, "No file name [" + node.Name + ']');
    const QString path = QDir(folder).filePath(name);
    // The content is decoded before SaveBytes is called, so content that is not base64 throws
    // without writing a file.
    SaveBytes(path, EmbeddedBytes(node));
    return path;
}

} // namespace kelo
