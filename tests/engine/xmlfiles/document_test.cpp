/*
 * Exercises adding to XML documents through WriteIntoXml and reading them back with
 * OpenXmlDocument and CheckXmlCRC. WriteIntoXml hands the root of a new or existing document to
 * the caller's function and then stamps and saves it; a save that is refused or fails returns
 * false. An error is logged under the place given as the second argument, or under xms without
 * one. Messages, the error log and Prefs are shared, so tests clear them or set them back where a
 * check depends on them.
 */
#include "engine/model/prefs.h"
#include "engine/xmlfiles/document.h"
#include "platform/error.h"
#include "platform/xmlmarkup.h"
#include "support/engine/errorlog.h"
#include "support/engine/scriptedfeedback.h"
#include "support/fulldisk.h"
#include "support/sandbox.h"

#include <QStandardPaths>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace kelo {

TEST(XmlChecksum, HoldsAfterReloadingAndFailsAfterOneChangedDigit)
{
    const QString path = Scratch("a.xml");
    // Holds what XML escapes or alters: markup characters, quotes, a letter outside ASCII, and a
    // line break and tab, which an attribute would lose if written literally. XML 1.0 does not
    // allow the closing \x01, so it comes back as a question mark.
    const QString awkward = "1234 <&> \"é\"\r\n\tz\x01";
    ASSERT_TRUE(WriteIntoXml(path, [&](XmlNode& root) { root.Add("First", awkward).SetAttr("id", awkward); }));
    ASSERT_TRUE(WriteIntoXml(path, [](XmlNode& root) { root.Add("Second"); }));

    const XmlNode root = OpenXmlDocument(path).value();
    EXPECT_EQ(CheckXmlCRC(root), CrcState::Passed);
    EXPECT_EQ(root.TextOf("First"), awkward.chopped(1) + '?');
    EXPECT_EQ(std::next(root.Children.begin(), 6)->Name, "Document_Last_Modified");
    // Only the element's text follows a ">"; the id attribute with the same digits stands behind a
    // quote and stays as it is. The difference is therefore a single digit.
    EXPECT_EQ(CheckXmlCRC(ParseXml(BytesOf(path).replace(">1234", ">1235"))), CrcState::Failed);
}

/// A document that cannot be written, or not whole, is told and noted in the error log.
TEST(XmlDocument, ADocumentThatCannotBeWrittenIsToldAndLogged)
{
    // A path that goes on behind a plain file, so a.xml can never be created there.
    const QString under = WriteScratch("plain.txt", "not a folder") + '/';
    const auto content = [](XmlNode& root) { root.Children.push_back({XmlNode::CDataName, QString(5000, 'a')}); };
    QFile::remove(ErrLogPath());
    EXPECT_FALSE(WriteIntoXml(under + "a.xml", content));
    EXPECT_TRUE(User().LastMessage().startsWith("Unable to Save - ")) << User().LastMessage();
    EXPECT_TRUE(ErrorLogged("xms"));

    QFile::remove(ErrLogPath());
    User().Messages.clear();
    {
        // The content is 5000 characters long, more than the 2000 given here, so this save starts
        // but cannot be completed. The block limits the full disk to this one call.
        const FullDisk full(2000);
        EXPECT_FALSE(WriteIntoXml(Scratch("b.xml"), content));
    }
    EXPECT_TRUE(User().LastMessage().startsWith("Unable to Save - ")) << User().LastMessage();
    EXPECT_TRUE(ErrorLogged("xms"));
}

TEST(XmlDocument, AFileThatIsNotOursIsLeftAlone)
{
    // One is well formed but has another root, the other has the right root but breaks off. Both
    // must keep their bytes and give exactly one message.
    for (const QByteArray content : {"<html/>", "<QLV><cut"}) {
        const QString path = WriteScratch("a.xml", content);
        User().Messages.clear();
        EXPECT_FALSE(WriteIntoXml(path, [](XmlNode& root) { root.Add("New"); }));
        EXPECT_EQ(BytesOf(path), content);
        EXPECT_EQ(User().Messages.size(), 1);
    }
}

TEST(XmlDocument, ADocumentAddedToIsStampedBeforeItsNoteOrBehindTheLatestOfItsHeader)
{
    // The stamp goes before the note if there is one. Otherwise it follows the last header
    // element, even one behind a pattern, and without any header it follows what was there before
    // New was added.
    const struct {
        QByteArray Content;
        QStringList Names;
    } cases[] = {
        {"<QLV><Document_Format/><Document_Note/><Pattern/></QLV>",
         {"Document_Format", "Document_Last_Modified", "Document_Note", "Pattern", "New"}},
        {"<QLV><Document_Format/><Pattern/><Document_Contents/></QLV>",
         {"Document_Format", "Pattern", "Document_Contents", "Document_Last_Modified", "New"}},
        {"<QLV><Pattern/></QLV>", {"Pattern", "Document_Last_Modified", "New"}},
    };
    for (const auto& [content, names] : cases) {
        const QString path = WriteScratch("a.xml", content);
        ASSERT_TRUE(WriteIntoXml(path, [](XmlNode& root) { root.Add("New"); }));
        const XmlNode root = OpenXmlDocument(path).value();
        QStringList written;
        for (const XmlNode& child : root.Children)
            written << child.Name;
        EXPECT_EQ(written, names) << content.toStdString();
    }
}

TEST(XmlDocument, TheCommentsAndInstructionsAroundTheRootStayWhereTheyStood)
{
    const QByteArray root = "<QLV version=\"1.0\" CRC=\"0\"><Document_Format>f</Document_Format></QLV>";
    const QByteArray before = "<!-- before -->\r\n<?style a?>\r\n";
    // The second instruction contains another "<?", so it has to be read up to its "?>" and not
    // split at the inner opening.
    const QByteArray after = "\r\n<!-- after -->\n<?pi x <?y?>\n";
    const auto saved = [](const QByteArray& content) {
        const QString path = WriteScratch("a.xml", content);
        // A fixed stamp, so that every save of the same document gives the same bytes.
        EXPECT_TRUE(WriteIntoXml(path, [](XmlNode& document) {
            document.Set("Document_Last_Modified", "then");
            document.Add("New");
        }));
        return BytesOf(path);
    };

    // Nothing around the root: the declaration is the program's own, and one line break ends the file.
    const QByteArray declaration = "<?xml version='1.0'?>\r\n";
    const QByteArray plain = saved("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n" + root + "\n");
    ASSERT_TRUE(plain.startsWith(declaration + "<QLV ") && plain.endsWith("<New/></QLV>\r\n")) << plain.toStdString();
    EXPECT_EQ(saved(root), plain);
    // The saved root alone, without the declaration and the closing line break of 2 bytes. The
    // expected documents below are put together around it.
    const QByteArray markup = plain.sliced(declaration.size()).chopped(2);

    const QString text = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + before + root + after);
    // Little-endian with its byte order mark: the low byte of each character comes first, so "<"
    // becomes 3C 00.
    QByteArray utf16 = "\xFF\xFE";
    for (const QChar c : text)
        utf16 += QByteArray(1, char(c.unicode() & 0xFF)) + char(c.unicode() >> 8);
    for (const QByteArray& content : {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n" + before + root + after,
                                      before + root + after, utf16}) {
        SCOPED_TRACE(content.toStdString());
        const QByteArray bytes = saved(content);
        EXPECT_EQ(bytes, declaration + before + markup + after);
        EXPECT_EQ(CheckXmlCRC(ParseXml(bytes)), CrcState::Passed);
    }
    // Only what stands behind the root, or only what stands before it.
    EXPECT_EQ(saved(root + after), declaration + markup + after);
    EXPECT_EQ(saved(before + root), declaration + before + markup + "\r\n");
}

TEST(XmlDocument, NothingIsSavedAfterAnErrorWhichIsLoggedUnderTheWritersPlace)
{
    QFile::remove(ErrLogPath());
    // The error does not leave WriteIntoXml: it returns false, and no file is created.
    EXPECT_FALSE(WriteIntoXml(Scratch("a.xml"), "xmp", [](XmlNode&) { throw Error(ErrorNumber::DeviceIO, "Lost"); }));
    EXPECT_FALSE(QFile::exists(Scratch("a.xml")));
    EXPECT_TRUE(ErrorLogged("xmp"));
    EXPECT_FALSE(ErrorLogged("xms"));
}

TEST(XmlDocument, TheDocumentAsItWasGoesToTheTrashWhereThePreferencesAskForIt)
{
    const QString path = Scratch("a.xml");
    const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files/";
    ASSERT_TRUE(WriteIntoXml(path, [](XmlNode& root) { root.Add("First"); }));
    // False has to come first, since the copy that the second pass puts in the trash would
    // otherwise still be there. The trash must hold the document as it was before the save,
    // without Next.
    for (const bool trash : {false, true}) {
        Prefs.UseRecycleBin = trash;
        const QByteArray before = BytesOf(path);
        ASSERT_TRUE(WriteIntoXml(path, [](XmlNode& root) { root.Add("Next"); }));
        EXPECT_EQ(BytesOf(trashed + "a.xml"), trash ? before : QByteArray()) << trash;
    }
    Prefs.UseRecycleBin = false;
}

TEST(XmlDocument, ADocumentThatWouldGrowBeyondWhatIsReadIsNotSaved)
{
    const QString path = Scratch("a.xml");
    ASSERT_TRUE(WriteIntoXml(path, [](XmlNode& root) { root.Add("First"); }));
    const QByteArray before = BytesOf(path);
    // Five parts make about 5000 characters more than the limit, so the size is over it by too
    // little to show: the message gives 256.0MB for both.
    const QString part(LargestXmlFile / 5 + 1000, 'a');
    User().Messages.clear();
    EXPECT_FALSE(WriteIntoXml(path, [&](XmlNode& root) {
        for (int i = 0; i < 5; ++i) // sections, which are written as they are: quicker than escaped text
            root.Children.push_back({XmlNode::CDataName, part});
    }));
    EXPECT_THAT(User().LastMessage().toStdString(),
                testing::StartsWith("Unable to Save - XML Document Too Large: 256.0MB (Max 256.0MB Allowed)!"));
    EXPECT_EQ(BytesOf(path), before);
    EXPECT_TRUE(OpenXmlDocument(path));
}

TEST(XmlDocument, TwoCopiesAddingToOneDocumentAtOnceKeepWhatEachAdded)
{
    // Each addition reads the document, changes it and writes it back. If the two processes could
    // overlap in this, one would save over what the other had just added, and some of the 24 names
    // A0 to A11 and B0 to B11 would be missing.
    constexpr int Additions = 12;
    const QString path = Scratch("shared.xml");
    std::vector<pid_t> copies;
    for (const char* copy : {"A", "B"}) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < Additions; ++i)
                WriteIntoXml(path, [&](XmlNode& root) { root.Add(copy + QString::number(i)); });
            // Ends the child at once, so that it neither runs the rest of the tests nor the
            // parent's clean-up at exit.
            _exit(0);
        }
        copies.push_back(pid);
    }
    // Both children must have ended before the document is read, or additions still to come would
    // look lost.
    for (const pid_t pid : copies)
        waitpid(pid, nullptr, 0);
    const std::optional<XmlNode> root = OpenXmlDocument(path);
    ASSERT_TRUE(root);
    for (const char* copy : {"A", "B"})
        for (int i = 0; i < Additions; ++i)
            EXPECT_TRUE(root->Find(copy + QString::number(i))) << copy << i;
}

} // namespace kelo
