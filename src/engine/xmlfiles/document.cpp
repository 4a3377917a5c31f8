#include "engine/xmlfiles/document.h"

#include "engine/core/commonstrings.h"
#include "engine/core/datetext.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/prefs.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/xmlfiles/strings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/places.h"
#include "platform/safesave.h"
#include "platform/setlock.h"
#include "platform/xmlmarkup.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace kelo {
namespace {

const QString RootName = "QLV";

XmlNode NewXmlDocument()
{
    XmlNode root{RootName};
    root.SetAttr("version", "1.0").SetAttr("CRC", "0").SetAttr("xmlns:dt", "urn:schemas-microsoft-com:datatypes");
    root.Add("Document_Format", "Orlenza Inc.");
    root.Add("Document_Contents", Str::DocumentContents);
    root.Add("Document_Creator", AppDataName);
    root.Add("Document_Originator", UserBase);
    root.Add("Document_Origination", Prefs.SiteName);
    root.Add("Document_Date_Created", XmlNow());
    root.Add("Document_Note", "...");
    return root;
}

/// Where a document that has none gets its stamp: before the note, or else behind the latest of the header's elements
/// that it has, or else at its end.
std::list<XmlNode>::iterator StampPlace(XmlNode& root)
{
    auto& children = root.Children;
    if (const auto note = std::ranges::find(children, "Document_Note", &XmlNode::Name); note != children.end())
        return note;
    for (const char* name : {"Document_Date_Created", "Document_Origination", "Document_Originator", "Document_Creator",
                             "Document_Contents", "Document_Format"}) {
        if (const auto found = std::ranges::find(children, name, &XmlNode::Name); found != children.end())
            return std::next(found);
    }
    return children.end();
}

void XmlStampModified(XmlNode& root)
{
    const QString stamp = "Document_Last_Modified";
    if (!root.Find(stamp))
        root.Children.insert(StampPlace(root), XmlNode{stamp});
    root.Set(stamp, XmlNow());
}

/// What a document's file holds around its root that is written back where it stood: the comments and processing
/// instructions, with their line breaks. The declaration is this program's own, for a document written in UTF-8; one
/// with nothing else around its root is written as a new one is.
XmlFrame KeptFrame(const QByteArray& bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes, '<');
    XmlFrame frame = encoding && *encoding != QStringConverter::Utf8
                         ? XmlFrameOf(QString(QStringDecoder(*encoding).decode(bytes)).toUtf8())
                         : XmlFrameOf(bytes);
    static const QRegularExpression declaration(QStringLiteral(R"(^\x{FEFF}?\s*(<\?xml\s[^>]*\?>\s*)?)"));
    const QString before = QString::fromUtf8(frame.Before).remove(declaration);
    frame.Before = before.isEmpty() ? QByteArray() : "<?xml version='1.0'?>\r\n" + before.toUtf8();
    if (frame.After.trimmed().isEmpty())
        frame.After = "\r\n";
    frame.CrLf = false;
    return frame;
}

/// A document to add to, and what its file holds around the root.
struct Target {
    XmlNode Root;
    XmlFrame Frame;
};

/// A file that is there is only ever added to: none when it is not a sound document of this program.
std::optional<Target> DocumentToAddTo(const QString& path)
{
    if (SafeFileLen(path) == 0)
        return Target{NewXmlDocument(), {}};
    QByteArray bytes;
    std::optional<XmlNode> root;
    try {
        if (SafeFileLen(path) <= LargestXmlFile) {
            bytes = ReadBytes(path);
            root = ParseXml(bytes);
        }
    } catch (const Error&) {
        // Read as no document at all, which the user is told of.
    }
    if (!root) {
        InvalidFileMessage(path);
        return std::nullopt;
    }
    if (root->Name != RootName) {
        ShowMsg(Str::ForeignDocument, Msg::Information);
        return std::nullopt;
    }
    XmlStampModified(*root);
    return Target{std::move(*root), KeptFrame(bytes)};
}

} // namespace

bool WriteIntoXml(const QString& path, const char* logTag, const std::function<void(XmlNode&)>& addContent)
{
    const BusyCursor busy;
    // From the reading to the writing: another running copy may add to the same document.
    std::optional<SetLock> lock;
    if (const auto error = ErrorOf([&] { lock.emplace(path); })) {
        FileErrMsg(Str::UnableToSave, *error);
        return false;
    }
    std::optional<Target> document = DocumentToAddTo(path);
    if (!document)
        return false;
    XmlNode& root = document->Root;
    try {
        addContent(root);
    } catch (const XmlDeclined&) {
        ShowIdle();
        return false;
    } catch (const Error& error) {
        ErrorHandler(logTag, error);
        return false;
    }
    SetXmlCRC(root);
    const auto write = [&] {
        const QByteArray bytes = XmlFileBytes(root, document->Frame);
        // The document as it was goes to the trash where the preferences keep replaced files there.
        if (Prefs.UseRecycleBin)
            CopyToTrash(path);
        SaveBytes(path, bytes);
    };
    return WriteOutput(path, write, "xms");
}

std::optional<XmlNode> OpenXmlDocument(const QString& path)
{
    try {
        return ReadXmlFile(path);
    } catch (const Error&) {
        return std::nullopt;
    }
}

QString XmlNow()
{
    return SystemDateTimeText();
}

QString YesNoText(bool flag)
{
    return StripAmpersand(flag ? Str::Yes : Str::No);
}

void XmlSetHkl(XmlNode& element, int h, int k, int l)
{
    if (h != 0 || k != 0 || l != 0)
        element.SetAttr("hkl", QString("%1 %2 %3").arg(h).arg(k).arg(l));
}

std::array<int, 3> XmlHkl(const XmlNode& element)
{
    QString list = element.Attr("hkl").value_or(QString());
    return {ToInt(NextListVal(list)), ToInt(NextListVal(list)), ToInt(NextListVal(list))};
}

XmlNode& XmlSetAngle(XmlNode& parent, const QString& name, const QString& degrees)
{
    return parent.Set(name, degrees).SetAttr("unit", "Two-Theta");
}

QString XmlUnitName(LengthUnit unit)
{
    return unit == LengthUnit::Nanometre ? "Nanometer" : "Angstrom";
}

} // namespace kelo
