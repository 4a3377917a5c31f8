#pragma once

// The document of the XML browser: loading, the checksum and header stamp, saving, and the edits of its tree. Nothing
// here knows a window, so that both programs that show the browser share it.

#include "platform/xmlmarkup.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kelo {

/// The tree shows at most this many elements; the rest stays in the document and is saved with it.
constexpr int MostTreeNodes = 32501;

/// What an element holds as text.
enum class TextState {
    None,   ///< no text: an empty element unless it has children
    Single, ///< one text, which can be edited
    Mixed,  ///< text beside other content, which is not edited as text
    Typed   ///< a value of a data type such as base64, which is not edited as text
};

/// One row of the tree: an element, its parent (null for the root) and its depth (0 for the root).
struct TreeRow {
    XmlNode* Node = nullptr;
    XmlNode* Parent = nullptr;
    int Level = 0;
};

struct TreeRows {
    std::vector<TreeRow> Rows;
    bool Truncated = false; ///< The document has more elements than the tree shows.
};

/// Reads and parses a document, keeping comments, CDATA sections, processing instructions and its layout, and gives
/// the frame around its root to write it back in, and the bytes read. Throws Error.
XmlNode LoadXmlDocument(const QString& path, XmlFrame* frame = nullptr, QByteArray* read = nullptr);

/// True for a document of the program: its root is "QLV".
bool IsOwnDocument(const XmlNode& root);
/// The checksum state; a document that is not the program's own counts as missing.
CrcState DocumentCrcState(const XmlNode& root);
/// Inserts an element before `place`, on a line of its own where the elements around it have theirs.
XmlNode& InsertLaidOut(XmlNode& parent, std::list<XmlNode>::iterator place, XmlNode node);
/// Sets "Document_Last_Modified" to the text, adding it before "Document_Note" or behind the last header element.
void StampHeader(XmlNode& root, const QString& now);
/// The bytes of a save: a document of the program is stamped with the time and gets a fresh checksum.
QByteArray DocumentBytes(XmlNode& root, const QString& now, const XmlFrame& frame = {});
/// Writes beside the file, then replaces it, so that a failure (which throws Error) leaves the old file. Gives the
/// bytes written.
QByteArray SaveXmlDocument(const QString& path, XmlNode& root, const QString& now, const XmlFrame& frame = {});
/// Brings into the document what another writer changed in its file since the file held `read`: the elements that it
/// added, and those that it removed or changed where the document still has them as they were read. An element that
/// both changed is merged in the same way; one that the document lost stays lost. `read` becomes what the file holds
/// now. Nothing changes, and false is returned, where the file is as it was, gone, or no document of the same root.
bool MergeChangesSince(XmlNode& root, QByteArray& read, const QString& path);
/// Whether the element is the root or below it.
bool HoldsNode(const XmlNode& root, const XmlNode* node);

/// True for the names of documents that the browser opens: ".xml", ".xrd" and ".xrdml".
bool IsXmlFileName(const QString& path);

bool IsElement(const XmlNode& node);
bool IsTyped(const XmlNode& node);
TextState TextStateOf(const XmlNode& node);
/// The text of an element of TextState::Single: its own, or the one text that follows its child elements.
QString SingleText(const XmlNode& node);
/// An attribute as the tree's label and the attribute list show it: name=value, the value in double quotes when it
/// holds a blank or the attribute is "id".
QString AttributeEntry(const QString& name, const QString& value);
/// The tree's label: "<Name attr=value attr=\"with blank\">" and the text, " ......" for a typed value.
QString NodeLabel(const XmlNode& node);
/// A label as the window shows it: one longer than a screen could show ends after its first LongestShownLabel
/// characters in an ellipsis, so that the controls need not lay out a text of megabytes.
constexpr qsizetype LongestShownLabel = 2000;
QString ShownLabel(const QString& label);
/// The text of the element's last comment, empty without one.
QString CommentOf(const XmlNode& node);
/// The markup of an element with one element to a line, indented by depth, for reading.
QString ReadableMarkup(const XmlNode& node);
/// The elements in document order, at most MostTreeNodes of them.
TreeRows ListTree(XmlNode& root);

/// The row after `start` whose label holds the text, case-insensitively: within the tag part when the text holds "<"
/// or ">", else behind it. -1 when none follows.
int FindRow(const std::vector<TreeRow>& rows, int start, const QString& text);

/// Removes a child with the line that it stood on, so that no empty line stays in its place, and gives the child that
/// followed it.
std::list<XmlNode>::iterator EraseLaidOut(XmlNode& parent, std::list<XmlNode>::iterator child);
/// Removes a child and gives its markup, so that it can be pasted back.
QString CutBranch(XmlNode& parent, const XmlNode& child);
/// Parses the markup of one element and inserts it before `before` (at the end when null). Throws Error for markup
/// that is not one well formed element.
XmlNode& PasteBranch(XmlNode& parent, const XmlNode* before, const QString& markup);
/// Declares the namespace of the data types on the root where the branch has a typed element and the root no such
/// declaration, so that a typed element pasted or embedded from elsewhere keeps a document that any reader takes.
void DeclareDataTypes(XmlNode& root, const XmlNode& branch);
/// Moves a child of the parent before another of its children. False, and nothing changes, when it stands just before
/// it already, or when either is not the parent's.
bool MoveBefore(XmlNode& parent, const XmlNode& moved, const XmlNode& before);
/// Removes the empty elements below the node in one pass, depth first: an element emptied by it stays. Returns how
/// many went. An element that holds a CDATA section is not empty.
int TrimEmptyTags(XmlNode& node);

/// Replaces the text of an element that has none or one; a new text becomes the element's first child. Returns false
/// for mixed or typed content.
bool SetNodeValue(XmlNode& node, const QString& text);
/// Renames an element. Throws Error for a name that XML does not allow.
void RenameNode(XmlNode& node, const QString& name);
bool IsXmlName(const QString& name);
/// Sets, or with an empty text keeps, the comment of an element.
void SetNodeComment(XmlNode& node, const QString& text);
/// The text of "Document_Note", and its change (the element is added when missing).
QString DocumentNote(const XmlNode& root);
void SetDocumentNote(XmlNode& root, const QString& text);

/// Elements that carry a file in base64: a picture ("Graph", with "type" and "id") or any file ("File", with "Name").
XmlNode EmbeddedImage(const QString& path, const QByteArray& bytes);
XmlNode EmbeddedFile(const QString& path, const QByteArray& bytes);
/// The decoded bytes of a typed element. Throws Error for a content that is not base64 whole.
QByteArray EmbeddedBytes(const XmlNode& node);
/// The file name of an embedded file without any folder: "Name", or "id" and "type" of a picture; empty when it has
/// none that can be written.
QString EmbeddedFileName(const XmlNode& node);
/// Writes an embedded file into the folder under its name alone, and gives the path. Throws Error.
QString ExportEmbedded(const XmlNode& node, const QString& folder);

} // namespace kelo
