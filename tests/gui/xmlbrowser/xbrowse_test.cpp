/*
 * Works the XML browser through its own controls and checks the tree, the hint, the clipboard, the
 * files written and the questions asked. A typical test writes a small document into the scratch
 * folder, opens it by a Command, selects an element through the find box, then edits, moves or
 * saves and parses the result again. Dialogs are answered in advance through User(), so its
 * Answers, Files and Texts have to be set before the click that asks. Controls are looked up by
 * object name, and Settle stands between an action and a check on what follows from it.
 */
#include "engine/core/commands/later.h"
#include "engine/core/commands/xml.h"
#include "engine/core/folders.h"
#include "engine/core/windows.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/structure.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/files/companions.h"
#include "engine/services/view/viewrange.h"
#include "engine/structures/reflections/xmlsections.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/workspace/files/loader.h"
#include "engine/workspace/files/workparts.h"
#include "engine/xmlfiles/document.h"
#include "gui/kit/windows/window.h"
#include "platform/files.h"
#include "platform/places.h"
#include "platform/textfile.h"
#include "platform/xmlmarkup.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"
#include "xmlbrowser/browserwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Looks the window up anew at each call, after Settle, so a test need not hold a reference across
// a closing and a second opening.
XmlBrowserWindow& Browser()
{
    Settle();
    return Find<XmlBrowserWindow>("xBrowse");
}

QTreeWidget& Tree()
{
    return Find<QTreeWidget>("NodeBox");
}

// Gives an empty string when nothing is selected, so a comparison with a label fails instead of
// reading a null item.
QString SelectedLabel()
{
    return Tree().currentItem() ? Tree().currentItem()->text(0) : QString();
}

// Returns the first item, in tree order, whose label matches whole, with its attributes and its
// text. An unknown label fails the test and returns null, which a caller that uses the item at
// once does not survive, so after an edit the label has to be given in its new form.
QTreeWidgetItem* ItemLabelled(const QString& label)
{
    for (QTreeWidgetItemIterator it(&Tree()); *it; ++it)
        if ((*it)->text(0) == label)
            return *it;
    ADD_FAILURE() << label.toStdString();
    return nullptr;
}

// The CRC of 0 does not match the content, so the browser reports a failed checksum until a save
// writes a new one. The two header leaves come before Pattern, whose children are Branch, Later
// and Tail, and Branch has four children of its own on one line. Several tests compare the file
// byte for byte with this text to show that nothing was written.
const char* Report = "<?xml version='1.0'?>\r\n<QLV version=\"1.0\" CRC=\"0\">\r\n"
                     "  <Document_Format>f</Document_Format>\r\n  <Document_Note>n</Document_Note>\r\n"
                     "  <Pattern id=\"Quartz\">\r\n    <Branch><a>1</a><b>2</b><c x=\"1\">3</c><d/></Branch>\r\n"
                     "    <Later>old</Later>\r\n    <Tail>t</Tail>\r\n  </Pattern>\r\n</QLV>\r\n";

/// Opens the report, and gives its last element the text "changed". Returns the report's path.
QString OpenReportWithANewTail()
{
    const QString path = WriteScratch("report.xml", Report);
    Command::BrowseXmlFile(path);
    // The search ignores case and accepts a part of a label, so the opening bracket with a
    // lower-case name finds the element Tail.
    Type("txtFind", "<tail");
    Click("FindOK");
    Type("txtEdit", "changed");
    // Return puts the text into the document. From here on the browser counts as modified while
    // the file still holds the old report.
    Press("txtEdit", "Return");
    return path;
}

/// Drags the node of that label onto the other, as the tree's own drag does: the dragged node is the selected one.
void DragOnto(const QString& dragged, const QString& target)
{
    // An item in a closed branch has no rectangle in the view, so the tree is opened before the
    // target's place is asked for.
    Tree().expandAll();
    Tree().setCurrentItem(ItemLabelled(dragged));
    QMimeData data;
    // The data are the same for whichever node is dragged, so the selection made above is what
    // says which one moves.
    data.setData("application/x-kelo-browser-node", "node");
    // An empty target aims just above the lower edge of the viewport, where no item lies as long
    // as the document is short.
    const QPoint place = target.isEmpty() ? QPoint(5, Tree().viewport()->height() - 2)
                                          : Tree().visualItemRect(ItemLabelled(target)).center();
    QDragEnterEvent enter(place, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree().viewport(), &enter);
    // The drop below is sent whatever the answer to the enter event, so this check is what shows
    // that the tree takes such data. A failed ASSERT leaves this helper only, and the calling test
    // goes on.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(place, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree().viewport(), &drop);
}

/// Drops a file from the shell on the selected node.
void DropFile(const QString& file)
{
    QMimeData data;
    // A local file URL with a copy action marks a drop from outside, whereas DragOnto sends the
    // tree's own type with a move action.
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint place = Tree().visualItemRect(Tree().currentItem()).center();
    QDragEnterEvent enter(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree().viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree().viewport(), &drop);
    Settle();
}

TEST(XmlBrowser, CutEditPasteAndSaveChangeOnlyThoseElements)
{
    const QString path = WriteScratch("report.xml", Report);
    Command::BrowseXmlFile(path);
    ASSERT_TRUE(FormOpen(WindowId::xBrowse));
    EXPECT_EQ(Find<QWidget>("CrcState").toolTip(), "QLV-CRC (Checksum) Failed");

    Type("txtFind", "<branch");
    Click("FindOK");
    EXPECT_EQ(SelectedLabel(), "<Branch>");
    // The four are a, b, c and the empty d.
    EXPECT_EQ(TextOf("Hint"), "4 Tag(s) in <Branch>");

    User().Answers = {Answer::Ok};
    Click("KillOK");
    EXPECT_EQ(User().LastMessage(), "Delete <Branch> - Proceed?");
    const QString cut = QApplication::clipboard()->text();
    EXPECT_EQ(cut, "<Branch><a>1</a><b>2</b><c x=\"1\">3</c><d/></Branch>");
    EXPECT_EQ(SelectedLabel(), "<Later> old"); // the element after it takes the selection

    Type("txtEdit", "new");
    Press("txtEdit", "Return");
    EXPECT_EQ(SelectedLabel(), "<Later> new");
    EXPECT_TRUE(Browser().Modified());

    // Paste goes before the selected element, so the branch comes back where it was.
    Browser().findChild<QMenu*>()->actions().at(2)->trigger();
    EXPECT_EQ(SelectedLabel(), "<Branch>");

    const QString saved = Scratch("saved.xml");
    User().Files = {saved};
    Click("SaveOK");
    Settle();
    ASSERT_FALSE(Browser().Modified());
    // A save is expected to change three things: the checksum, the Document_Last_Modified element
    // and the text of Later. The first two are taken out of the saved document and the third is
    // put into the expected one, so whatever else the save altered shows in the comparison of the
    // markup.
    const XmlNode before = ParseXml(BytesOf(path));
    XmlNode after = ParseXml(BytesOf(saved));
    EXPECT_EQ(CheckXmlCRC(after), CrcState::Passed);
    // This has to hold before the next check, which steps on from the element it finds and would
    // run past the end of the children if there were none.
    ASSERT_TRUE(after.Find("Document_Last_Modified"));
    EXPECT_EQ(std::next(std::ranges::find(after.Children, "Document_Last_Modified", &XmlNode::Name))->Name,
              "Document_Note");
    after.Remove("Document_Last_Modified");
    after.RemoveAttr("CRC");
    XmlNode expected = before;
    expected.RemoveAttr("CRC");
    expected.Find("Pattern")->Find("Later")->Text = "new";
    EXPECT_EQ(Markup(after), Markup(expected));
    Shoot("xmlbrowser-tree");
}

TEST(XmlBrowser, ASaveKeepsWhatAnotherCopyAddedSinceTheDocumentWasOpened)
{
    const QString path = OpenReportWithANewTail();
    // Another running copy of the program adds its results to the same document meanwhile.
    ASSERT_TRUE(WriteIntoXml(path, [](XmlNode& root) { root.Add("Result", "added"); }));

    // The target is the file that the document came from, so the save joins the two states:
    // Result, written meanwhile, stays, and Tail takes the value edited here over the one on disk.
    User().Files = {path};
    Click("SaveOK");
    Settle();
    ASSERT_FALSE(Browser().Modified());
    const XmlNode saved = ParseXml(BytesOf(path));
    EXPECT_EQ(saved.TextOf("Result"), "added");
    EXPECT_EQ(saved.Find("Pattern")->TextOf("Tail"), "changed");
    EXPECT_EQ(CheckXmlCRC(saved), CrcState::Passed);
    EXPECT_NE(ItemLabelled("<Result> added"), nullptr); // the tree shows what was saved
    EXPECT_TRUE(BytesOf(path).contains("\r\n  <Result>added</Result>\r\n"));

    // Saved under another name, the document replaces that file as it stands.
    const QString other = WriteScratch("other.xml", "<QLV><Result>elsewhere</Result></QLV>");
    User().Files = {other};
    Click("SaveOK");
    Settle();
    // This file held a Result of its own. Finding a single one, with the text of the open
    // document, shows that the file was replaced and not joined as above.
    EXPECT_EQ(ParseXml(BytesOf(other)).All("Result").size(), 1u);
    EXPECT_EQ(ParseXml(BytesOf(other)).TextOf("Result"), "added");
}

TEST(XmlBrowser, AValueTypedOnAnElementThatHoldsOthersBecomesItsFirstChild)
{
    const QString path = WriteScratch("report.xml", Report);
    Command::BrowseXmlFile(path);
    Type("txtFind", "<branch");
    Click("FindOK");
    ASSERT_EQ(SelectedLabel(), "<Branch>");
    EXPECT_TRUE(Find<QLineEdit>("txtEdit").isEnabled());
    Type("txtEdit", "top");
    Press("txtEdit", "Return");
    EXPECT_EQ(SelectedLabel(), "<Branch> top");
    // The elements below it keep their own values.
    Tree().setCurrentItem(ItemLabelled("<b> 2"));
    Type("txtEdit", "two");
    Press("txtEdit", "Return");

    const QString saved = Scratch("saved.xml");
    User().Files = {saved};
    Click("SaveOK");
    Settle();
    // The typed value stands directly before the first child, with no line break or indentation
    // between them, as blank space there would count as text of the element.
    EXPECT_TRUE(BytesOf(saved).contains("<Branch>top<a>1</a><b>two</b><c x=\"1\">3</c><d/></Branch>"));
}

TEST(XmlBrowser, ANodeDroppedOnASiblingMovesBeforeIt)
{
    const QString path = WriteScratch("report.xml", Report);
    Command::BrowseXmlFile(path);
    // The order a, b, c, d becomes c, a, b, d: the dragged node takes the target's place and the
    // others move down by one.
    DragOnto("<c x=1> 3", "<a> 1");          // the third of its siblings goes first
    EXPECT_EQ(SelectedLabel(), "<c x=1> 3"); // it stands where the target stood
    EXPECT_TRUE(Browser().Modified());
    DragOnto("<Tail> t", "<Branch>");
    EXPECT_EQ(SelectedLabel(), "<Tail> t");

    // Refused: a node of another parent, a leaf of the root (the header), the root, its own place, nowhere.
    const QString moved = Markup(*Browser().Document());
    // The counter is set back before each refused drag, so that beeps of earlier steps do not
    // count towards it.
    User().Beeps = 0;
    DragOnto("<a> 1", "<Later> old");
    EXPECT_EQ(TextOf("Hint"), "Node shuffling is allowed only for sibling nodes!");
    EXPECT_EQ(User().Beeps, 2); // the hint is cleared with one beep, and the refusal has its own
    // In the third pair Tail already stands right before Branch since the move above, so the drop
    // would change nothing and is refused as well. These cases ask for at least one beep, and the
    // unchanged markup shows that the document was left alone.
    for (const auto& [dragged, target] :
         std::vector<std::pair<QString, QString>>{{"<Document_Note> n", "<Document_Format> f"},
                                                  {"<Pattern id=\"Quartz\">", "<QLV version=1.0 CRC=0>"},
                                                  {"<Tail> t", "<Branch>"},
                                                  {"<Later> old", ""}}) {
        User().Beeps = 0;
        DragOnto(dragged, target);
        EXPECT_GE(User().Beeps, 1) << dragged.toStdString();
        EXPECT_EQ(Markup(*Browser().Document()), moved) << dragged.toStdString();
    }

    const QString saved = Scratch("moved.xml");
    User().Files = {saved};
    Click("SaveOK");
    XmlNode after = ParseXml(BytesOf(saved));
    const XmlNode* pattern = after.Find("Pattern");
    ASSERT_TRUE(pattern);
    QStringList order;
    for (const XmlNode& child : pattern->Children)
        order << child.Name;
    EXPECT_EQ(order, QStringList({"Tail", "Branch", "Later"}));
    EXPECT_EQ(Markup(*pattern->Find("Branch")), "<Branch><c x=\"1\">3</c><a>1</a><b>2</b><d/></Branch>");
    EXPECT_EQ(CheckXmlCRC(after), CrcState::Passed);
}

TEST(XmlBrowser, ARenameToANameThatXmlRefusesSaysSo)
{
    Command::BrowseXmlFile(WriteScratch("report.xml", Report));
    Type("txtFind", "<later");
    Click("FindOK");
    // Menu entries are taken by their position: in these tests 2 pastes, 3 renames, 4 adds a file
    // and 5 adds a picture. An entry inserted before one of them shifts the numbers, and the tests
    // would trigger the wrong command.
    QAction* rename = Browser().findChild<QMenu*>()->actions().at(3);
    User().Texts = {"Two Words"};
    rename->trigger();
    EXPECT_EQ(User().LastMessage(), "Unable to Rename: Not a Valid Tag Name [Two Words]");
    EXPECT_FALSE(Browser().Modified());
    // Blanks around the name are cut off before it is judged, so this one passes. The blank inside
    // the first name cannot be cut off, and XML allows none within a name.
    User().Texts = {" Sooner "};
    rename->trigger();
    EXPECT_EQ(SelectedLabel(), "<Sooner> old");
    EXPECT_TRUE(Browser().Modified());
}

TEST(XmlBrowser, ANoteIsKeptAsItIsTyped)
{
    const QString path = WriteScratch("report.xml", Report);
    Command::BrowseXmlFile(path);
    Click("NoteOK");
    auto& note = Find<QPlainTextEdit>("NoteBox");
    EXPECT_EQ(note.toPlainText(), "n");
    // The view panel of the status bar shows that the text view holds the note.
    const auto& view = Find<QWidget>("DataView");
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.toolTip(), "Document_Note");
    EXPECT_FALSE(Find<QWidget>("KillOK").isEnabled());
    // The note goes into the document as the text changes, without the Return that txtEdit needs.
    note.setPlainText("a new note");
    EXPECT_EQ(Browser().Document()->TextOf("Document_Note"), "a new note");
    EXPECT_TRUE(Browser().Modified());
    // The tree shows the note as it is now, and so does its copy.
    Click("TreeView");
    EXPECT_EQ(SelectedLabel(), "<Document_Note> a new note");
    Click("CopyOK");
    // A copy made in the tree view is an outline in plain text, with the label of each node after
    // a dash and CR LF at the line ends.
    EXPECT_TRUE(QApplication::clipboard()->text().contains("- <Document_Note> a new note\r\n"));

    // Closing asks: Cancel keeps the window, and No leaves the file as it was.
    User().Answers = {Answer::Cancel};
    Click("ExitOK");
    Settle();
    EXPECT_TRUE(FormOpen(WindowId::xBrowse));
    User().Answers = {Answer::No};
    Click("ExitOK");
    Settle();
    EXPECT_EQ(User().LastMessage(), "Save the Modified XML Document?");
    EXPECT_FALSE(FormOpen(WindowId::xBrowse));
    EXPECT_EQ(BytesOf(path), Report);
}

TEST(XmlBrowser, LookingAtTheNoteOfADocumentWithoutOneChangesNothing)
{
    // Takes out the whole line of the note, with its indentation and line end, and leaves the rest
    // of the report as it is.
    const QByteArray bare = QByteArray(Report).replace("  <Document_Note>n</Document_Note>\r\n", "");
    const QString path = WriteScratch("bare.xml", bare);
    Command::BrowseXmlFile(path);
    Click("NoteOK");
    // The empty note is there to type into, right after the header, but the document is not modified by it.
    EXPECT_EQ(Find<QPlainTextEdit>("NoteBox").toPlainText(), "");
    EXPECT_EQ(SelectedLabel(), "<Document_Note>");
    EXPECT_FALSE(Browser().Modified());
    Click("TreeView");
    EXPECT_FALSE(Browser().Modified());
    User().Answers = {Answer::Yes};
    // Taken before the closing, since the proof that no question came is that the last message
    // stays the same. The Yes laid ready would otherwise let a wrongly asked question pass on to a
    // save.
    const QString before = User().LastMessage();
    Click("ExitOK");
    Settle();
    EXPECT_FALSE(FormOpen(WindowId::xBrowse));
    EXPECT_EQ(User().LastMessage(), before);
    EXPECT_EQ(BytesOf(path), bare);

    // What is typed there marks it, as in a document that has a note.
    Command::BrowseXmlFile(path);
    Click("NoteOK");
    Find<QPlainTextEdit>("NoteBox").setPlainText("typed");
    EXPECT_TRUE(Browser().Modified());
    EXPECT_EQ(Browser().Document()->TextOf("Document_Note"), "typed");
}

TEST(XmlBrowser, DrawsAScanAndShowsTheXmlOfAnElement)
{
    QString values;
    // 200 values from 20 in steps of 0.05 end at 20 + 199 * 0.05 = 29.95, which agrees with the
    // EndAngle written below.
    for (int i = 0; i < 200; ++i)
        values += QString::number(100 + 900 * std::exp(-(i - 80) * (i - 80) / 30.0)) + ' ';
    const QString path = WriteScratch(
        "scan.xml", ("<QLV><Pattern id=\"x\"><ScanTrace><StartAngle>20</StartAngle><EndAngle>29.95</EndAngle>"
                     "<AngleStep>0.05</AngleStep><Data type=\"Long\" n=\"200\"><y>" +
                     values + "</y></Data></ScanTrace><!--a comment--></Pattern></QLV>")
                        .toUtf8());
    Command::BrowseXmlFile(path);
    Type("txtFind", "<scantrace");
    Click("FindOK");
    Click("DataView");
    EXPECT_EQ(Browser().CurrentView(), XmlBrowserWindow::View::Data);
    const int beeps = User().Beeps;
    Click("CopyOK");
    EXPECT_EQ(User().Beeps, beeps + 1); // as every copy does
    const QStringList lines = QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 200);
    // A line of the copy is the angle and the value with a tab between them. The second point lies
    // at 20 + 0.05, and at 79 points from the peak its share, 900 * exp(-6241 / 30), is too small
    // to show beside the 100.
    EXPECT_EQ(lines[1], "20.05\t100");
    Shoot("xmlbrowser-graph");

    Click("TreeView");
    Click("FindOK"); // the search goes on from the selection, and never wraps
    EXPECT_EQ(TextOf("Hint"), "End of Node Tree Search!");
    ASSERT_TRUE(Browser().SelectElement("Pattern"));
    Click("XmlView");
    const QStringList xml = Find<QPlainTextEdit>("ViewBox").toPlainText().split('\n');
    EXPECT_EQ(xml.value(0), "<Pattern id=\"x\">");
    EXPECT_EQ(xml.value(1), "    <ScanTrace>");
    // The last line is the closing tag of Pattern, so the one before it is its last child, the
    // comment, which the XML view keeps.
    EXPECT_EQ(xml.value(xml.size() - 2), "    <!--a comment-->");
    Shoot("xmlbrowser-xml");
}

TEST(XmlBrowser, TheProgramAndTheBrowserPassEachOthersChecksum)
{
    const QString path = Scratch("own.xml");
    // The program's own writer makes this file, so the browser's verdict below tests the checksum
    // in one direction. The other is tested after the save, when the program reads what the
    // browser wrote.
    ASSERT_TRUE(WriteIntoXml(path, [](XmlNode& root) { root.Add("Result", "1.5").SetAttr("unit", "deg"); }));
    Command::BrowseXmlFile(path);
    EXPECT_EQ(Find<QWidget>("CrcState").toolTip(), "QLV-CRC (Checksum) Passed");

    // A search text without a bracket can match the value, as a label holds the element's text
    // after its tag.
    Type("txtFind", "1.5");
    Click("FindOK");
    Type("txtEdit", "2.5");
    Press("txtEdit", "Return");
    User().Files = {path};
    Click("SaveOK");
    const std::optional<XmlNode> saved = OpenXmlDocument(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(CheckXmlCRC(*saved), CrcState::Passed);
    EXPECT_EQ(saved->TextOf("Result"), "2.5");
    // and the program goes on adding to it
    EXPECT_TRUE(WriteIntoXml(path, [](XmlNode& root) { root.Add("More", "x"); }));
    EXPECT_EQ(CheckXmlCRC(*OpenXmlDocument(path)), CrcState::Passed);
}

TEST(XmlBrowser, EmbedsAFileAndWritesItBackOnlyIntoAPrivateFolderWhenAsked)
{
    const QString path = WriteScratch("report.xml", Report);
    // The length is given because the first byte is zero, which would end a C string at once. It
    // counts the ten bytes written here and the closing zero of the literal.
    const QByteArray bytes("\x00\x01program\xFF", 11);
    const QString file = WriteScratch("tool.bin", bytes);
    Command::BrowseXmlFile(path);
    Type("txtFind", "<later");
    Click("FindOK");
    User().Files = {file};
    Browser().findChild<QMenu*>()->actions().at(4)->trigger(); // Add File...
    // The label shows dots in place of the encoded content, and the new element takes the
    // selection, which the checks and the click on DataView below rely on.
    EXPECT_EQ(SelectedLabel(), "<File Name=tool.bin> ......");
    EXPECT_EQ(Browser().SelectedNode()->Attr("dt:dt"), "bin.base64");

    // Opened, a file that is not text goes only with the user's leave into the program's private folder, and
    // runs never.
    const QString written = QDir(TempFolder()).filePath("tool.bin");
    // A file left by an earlier run would look as if the cancelled question had written it.
    QFile::remove(written);
    User().Answers = {Answer::Cancel};
    Click("DataView");
    EXPECT_FALSE(QFile::exists(written));
    EXPECT_EQ(User().Asked.back().Text, "Write [tool.bin] into a Private Temporary Folder? The File Is Not Opened.");
    User().Answers = {Answer::Ok};
    Click("DataView");
    EXPECT_EQ(BytesOf(written), bytes);
    EXPECT_EQ(Find<QLabel>("Hint").text(), "File Saved [" + written + ']');
    EXPECT_TRUE(User().Launched.empty());
    // Had the second click on DataView asked for a place to write to, there would be two requests.
    EXPECT_EQ(User().FileRequests.size(), 1U); // only that of Add File
    EXPECT_EQ(Browser().CurrentView(), XmlBrowserWindow::View::Tree);
    // The mask picks out reading by others and reading or writing by the group, and the result is
    // zero only if none of these is granted.
    EXPECT_EQ(QFile::permissions(TempFolder()) & (QFile::ReadOther | QFile::WriteGroup | QFile::ReadGroup), 0);

    // Typing on an element starts its new value.
    Type("txtFind", "<tail");
    Click("FindOK");
    // The key goes to the tree, which hands it on to the edit field as the start of a new value. A
    // field that takes the focus otherwise selects a short text, and with the x selected the y
    // would replace it and leave y alone.
    QTest::keyClick(&Tree(), 'x');
    auto& edit = Find<QLineEdit>("txtEdit");
    Settle();
    EXPECT_FALSE(edit.hasSelectedText()); // the next key follows the first
    QTest::keyClicks(&edit, "y");
    Press("txtEdit", "Return");
    EXPECT_EQ(SelectedLabel(), "<Tail> xy");
}

TEST(XmlBrowser, AnEmbeddedTextShowsItsCharactersWhateverItsEncoding)
{
    const QString path = WriteScratch("report.xml", Report);
    Command::BrowseXmlFile(path);
    // The same characters in three encodings. The text shown has to be equal for each, with the CR
    // LF at the end turned into a single line feed.
    const std::pair<const char*, QByteArray> files[] = {
        {"ansi.txt", QByteArray("caf\xE9 \x80\r\n")},
        {"utf8.txt", QByteArray("caf\xC3\xA9 \xE2\x82\xAC\r\n")},
        {"utf16.txt", QByteArray::fromHex("fffe630061006600e9002000ac200d000a00")}, // with its byte-order mark
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        Type("txtFind", "<later");
        Click("FindOK");
        User().Files = {WriteScratch(name, bytes)};
        Browser().findChild<QMenu*>()->actions().at(4)->trigger(); // Add File...
        Click("DataView");
        EXPECT_EQ(Browser().CurrentView(), XmlBrowserWindow::View::Data);
        // An embedded text shows in the same box as the document's note, although the current view
        // is Data.
        EXPECT_EQ(Find<QPlainTextEdit>("NoteBox").toPlainText(), QString::fromUtf8("caf\u00e9 \u20ac\n"));
        Click("TreeView");
    }
}

TEST(XmlBrowser, ALargePictureDroppedOnTheTreeIsEmbeddedOnlyWhenTheUserAgrees)
{
    const QString path = WriteScratch("report.xml", Report);
    Command::BrowseXmlFile(path);
    Type("txtFind", "<later");
    Click("FindOK");
    // Looks the pictures up in the document at each call, so the count follows the drops made
    // between two calls.
    const auto pictures = [] { return Browser().Document()->Find("Pattern")->All("Graph").size(); };
    // The question starts between 65535 and 65536 bytes: this file asks, and the one a byte
    // shorter below goes in unasked. The content is no real picture, and the file still becomes a
    // Graph element with the type bmp of its name.
    const QString large = WriteScratch("large.bmp", QByteArray(65536, 'x'));
    User().Answers = {Answer::Cancel};
    DropFile(large);
    ASSERT_FALSE(User().Asked.empty());
    EXPECT_TRUE(User().Asked.back().Text.startsWith("Note: this image file is quite large ("))
        << User().Asked.back().Text.toStdString();
    EXPECT_EQ(pictures(), 0U);

    const std::size_t questions = User().Asked.size();
    DropFile(WriteScratch("small.bmp", QByteArray(65535, 'x')));
    EXPECT_EQ(User().Asked.size(), questions);
    EXPECT_EQ(SelectedLabel(), "<Graph type=bmp id=\"small\"> ......");
    User().Answers = {Answer::Ok};
    Type("txtFind", "<later");
    Click("FindOK");
    DropFile(large);
    // These are the small picture and the large one agreed to just now; the cancelled drop left
    // nothing behind.
    EXPECT_EQ(pictures(), 2U);
}

TEST(XmlBrowser, AFieldThatTakesTheFocusSelectsAShortText)
{
    Command::BrowseXmlFile(WriteScratch("report.xml", Report));
    auto& find = Find<QLineEdit>("txtFind");
    find.setText("<later");
    find.setFocus();
    Settle();
    EXPECT_EQ(find.selectedText(), "<later");
    // The field with the focus takes the colour of tool tips as its background and gives it back
    // when the focus leaves, as the last check shows for txtEdit.
    EXPECT_EQ(find.palette().color(QPalette::Base), find.window()->palette().color(QPalette::ToolTipBase));
    // Return in this box starts the search. It selects Later, whose value then stands in the edit
    // field.
    Press("txtFind", "Return");
    auto& edit = Find<QLineEdit>("txtEdit");
    edit.setFocus();
    Settle();
    EXPECT_EQ(edit.selectedText(), "old");
    // 40 characters are too many to be selected on focus, while the 6 of the first search text
    // were selected.
    find.setText(QString(40, 'x'));
    find.setFocus();
    Settle();
    EXPECT_FALSE(find.hasSelectedText()); // a long text is not
    EXPECT_NE(edit.palette().color(QPalette::Base), edit.window()->palette().color(QPalette::ToolTipBase));
}

TEST(XmlBrowser, ThePictureDialogOffersEachKindAndReopensWhereItWasLeft)
{
    Command::BrowseXmlFile(WriteScratch("report.xml", Report));
    Type("txtFind", "<later");
    Click("FindOK");
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    MakeFolder(Scratch("pictures"));
    const QString picture = Scratch("pictures/dot.bmp");
    ASSERT_TRUE(dot.save(picture));
    QAction* addImage = Browser().findChild<QMenu*>()->actions().at(5);
    User().Files = {picture};
    addImage->trigger();
    EXPECT_EQ(SelectedLabel(), "<Graph type=bmp id=\"dot\"> ......");
    // With no file laid ready the dialog counts as cancelled, but the request is recorded all the
    // same, and with it the folder that it started from.
    User().Files = {};
    addImage->trigger();
    ASSERT_EQ(User().FileRequests.size(), 2u);
    EXPECT_EQ(User().FileRequests[0].Filters,
              QStringList({"All Image Files (*.wmf *.bmp *.gif *.jpg)", "Windows Metafiles (*.wmf)",
                           "Bitmap Image Files (*.bmp)", "JPEG Image Files (*.jpg)", "GIF Image Files (*.gif)"}));
    // Both folders are brought to their canonical form, so a symbolic link in the path of the
    // scratch folder does not make them differ.
    EXPECT_EQ(QFileInfo(User().FileRequests[1].Folder).canonicalFilePath(),
              QFileInfo(Scratch("pictures")).canonicalFilePath());
}

TEST(XmlBrowser, AFailedOrCancelledSaveKeepsTheDocument)
{
    const QString path = OpenReportWithANewTail();

    // Another document is asked for: Yes saves first, and a cancelled save keeps this one open and modified.
    const QString other = WriteScratch("other.xml", "<r><x/></r>");
    User().Answers = {Answer::Yes};
    User().Files = {};
    EXPECT_FALSE(Browser().OpenDocument(other));
    EXPECT_EQ(Browser().Path(), path);
    EXPECT_TRUE(Browser().Modified());

    User().Answers = {Answer::Yes};
    // The dialog gives a path, but its folder does not exist, so here the writing fails and not
    // the choice of a name. The browser has to keep its document in both cases.
    User().Files = {Scratch("no/such/folder/x.xml")};
    EXPECT_FALSE(Browser().OpenDocument(other));
    EXPECT_TRUE(User().Messages.filter("Unable to Save - ").size() == 1);
    EXPECT_EQ(Browser().Path(), path);

    User().Answers = {Answer::No};
    EXPECT_TRUE(Browser().OpenDocument(other));
    EXPECT_EQ(BytesOf(path), Report);

    // A save over a file leaves a copy of the old one in the trash, as the options ask.
    const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files/";
    for (const bool trash : {false, true}) {
        Prefs.UseRecycleBin = trash;
        // A copy from an earlier save would hide whether this one put anything into the trash.
        QFile::remove(trashed + "report.xml");
        Command::BrowseXmlFile(path);
        // Read before the save, which writes a new checksum and date into the same file. The trash
        // has to hold these older bytes and not the ones just saved.
        const QByteArray before = BytesOf(path);
        User().Files = {path};
        Click("SaveOK");
        EXPECT_EQ(QFileInfo::exists(trashed + "report.xml"), trash);
        if (trash) {
            EXPECT_EQ(BytesOf(trashed + "report.xml"), before);
        }
    }
    EXPECT_TRUE(QDir(QFileInfo(path).path()).entryList({".kelo-trash-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST(XmlBrowser, ADocumentThatFailsToLoadLeavesAnEmptyTree)
{
    const QString path = WriteScratch("report.xml", Report);
    Command::BrowseXmlFile(path);
    // The tree has to hold something first, or finding it empty later would prove nothing.
    ASSERT_GT(Tree().topLevelItemCount(), 0);
    const QString broken = WriteScratch("broken.xml", "<r><a>1</b></r>");
    EXPECT_FALSE(Browser().OpenDocument(broken));
    EXPECT_TRUE(User().Messages.filter("XML Parsing Failure: ").size() == 1);
    EXPECT_EQ(Tree().topLevelItemCount(), 0);
    EXPECT_EQ(Browser().Document(), nullptr);
    EXPECT_TRUE(Browser().Path().isEmpty());
    // With no document open the controls named here are disabled, and the title goes back to the
    // one without a path.
    for (const char* name : {"SaveOK", "CopyOK", "FindOK", "ViewOK", "txtFind", "NoteOK"})
        EXPECT_FALSE(Find<QWidget>(name).isEnabled()) << name;
    EXPECT_EQ(Browser().windowTitle(), "QLV XML File Browser");
    // The document that loaded before opens again.
    EXPECT_TRUE(Browser().OpenDocument(path));
    EXPECT_GT(Tree().topLevelItemCount(), 0);
}

TEST(XmlBrowser, TheOriginalFileGoesToTheProgramOfItsTypeOrTheUserIsToldThereIsNone)
{
    ScopedDesktop desktop;
    const QString path = WriteScratch("report.xml", Report);
    Command::BrowseXmlFile(path);
    // No program belongs to the file type yet, so the click launches nothing and gives a message
    // with the path. After the association below the same click records a launch of that program
    // with the path as its argument.
    Click("ViewOK");
    EXPECT_TRUE(User().Launched.isEmpty());
    EXPECT_EQ(User().LastMessage(), "Can't Find [" + path + "]");

    desktop.Associate("application/xml", "/bin/sh");
    Click("ViewOK");
    EXPECT_EQ(User().Launched.value(0), QStringList({"/bin/sh", path}));
}

TEST(XmlBrowser, F5AndF6StepThroughTheBranchesAndTheEditsFollow)
{
    Command::BrowseXmlFile(WriteScratch("report.xml", Report));
    EXPECT_EQ(SelectedLabel(), "<QLV version=1.0 CRC=0>");
    // F5 goes on to the next element that holds others and opens it, passing over leaves. F6 goes
    // back in the same way and closes the branch that it leaves.
    Press("NodeBox", "F5");
    EXPECT_EQ(SelectedLabel(), "<Pattern id=\"Quartz\">"); // past the header's leaves
    Press("NodeBox", "F5");
    EXPECT_EQ(SelectedLabel(), "<Branch>");
    EXPECT_TRUE(Tree().currentItem()->isExpanded());
    EXPECT_EQ(TextOf("Hint"), "4 Tag(s) in <Branch>"); // the display follows the selection
    Press("NodeBox", "F5");
    EXPECT_EQ(SelectedLabel(), "<Branch>"); // the last branch: it stays

    // Back from a leaf: the previous branch; back from that, its own branch is closed.
    Tree().setCurrentItem(ItemLabelled("<Tail> t"));
    Press("NodeBox", "F6");
    EXPECT_EQ(SelectedLabel(), "<Branch>");
    Press("NodeBox", "F6");
    EXPECT_EQ(SelectedLabel(), "<Pattern id=\"Quartz\">");
    EXPECT_FALSE(ItemLabelled("<Branch>")->isExpanded());
    Press("NodeBox", "F6");
    Press("NodeBox", "F6");
    EXPECT_EQ(SelectedLabel(), "<QLV version=1.0 CRC=0>"); // nothing before the root: it stays, closed
    EXPECT_FALSE(Tree().topLevelItem(0)->isExpanded());

    // The arrows: the first opens the root, then they step.
    Click("PrevOK");
    EXPECT_FALSE(Tree().topLevelItem(0)->isExpanded());
    Click("NextOK");
    EXPECT_TRUE(Tree().topLevelItem(0)->isExpanded());
    EXPECT_EQ(SelectedLabel(), "<QLV version=1.0 CRC=0>");
    // The first click opened the root without leaving it, so these two pass through Pattern and
    // end at Branch.
    Click("NextOK");
    Click("NextOK");
    EXPECT_EQ(SelectedLabel(), "<Branch>");

    // An edit after the steps changes the element that they reached.
    Tree().setCurrentItem(Tree().topLevelItem(0));
    Press("NodeBox", "F5");
    // Turns the edit field from the element's text to its attributes, so it now shows the value of
    // id.
    Click("FlipOK");
    EXPECT_EQ(TextOf("txtEdit"), "Quartz");
    Type("txtEdit", "Calcite");
    Press("txtEdit", "Return");
    EXPECT_EQ(Browser().Document()->Find("Pattern")->Attr("id"), "Calcite");
    // The root was selected just before the step. Its attribute still has the old value, so the
    // edit went to the element that F5 reached.
    EXPECT_EQ(Browser().Document()->Attr("version"), "1.0");
}

TEST(XmlBrowser, OpeningANodeSelectsItAndTheXmlViewShowsTheElementThatHoldsALeaf)
{
    const QString path = WriteScratch("report.xml", QByteArray(Report).replace("<Tail>", "<Tail unit=\"two words\">"));
    Command::BrowseXmlFile(path);
    EXPECT_EQ(Browser().window()->windowTitle(), "QLV XML File Browser [" + Browser().Path() + ']');
    QTreeWidgetItem* pattern = ItemLabelled("<Pattern id=\"Quartz\">");
    pattern->setExpanded(false);
    pattern->setExpanded(true); // as a click on its arrow does
    EXPECT_EQ(SelectedLabel(), "<Pattern id=\"Quartz\">");
    EXPECT_FALSE(ItemLabelled("<Branch>")->isExpanded());
    pattern->setExpanded(false);
    // The browser takes the held keys from User(), so Ctrl is set around this one expansion and
    // cleared at once; left set, it would change what later commands do.
    User().Held = Qt::ControlModifier; // with Ctrl, the whole branch
    pattern->setExpanded(true);
    User().Held = {};
    EXPECT_TRUE(ItemLabelled("<Branch>")->isExpanded());

    // A leaf shows in the element that holds it; a branch shows itself.
    Tree().setCurrentItem(ItemLabelled("<b> 2"));
    Click("XmlView");
    EXPECT_TRUE(TextOf("ViewBox").startsWith("<Branch>")) << TextOf("ViewBox").toStdString();
    Click("TreeView");
    Tree().setCurrentItem(ItemLabelled("<Branch>"));
    Click("XmlView");
    EXPECT_TRUE(TextOf("ViewBox").startsWith("<Branch>"));
    Click("TreeView");

    // The attribute list shows a value with a blank in quotes, and the element keeps it without them.
    Tree().setCurrentItem(ItemLabelled("<Tail unit=\"two words\"> t"));
    Click("FlipOK");
    EXPECT_EQ(Find<QComboBox>("pList").currentText(), "unit=\"two words\"");
    EXPECT_EQ(TextOf("txtEdit"), "two words");
    Type("txtEdit", "three small words");
    Press("txtEdit", "Return");
    // The entry puts the quotes back around the new value, whereas the edit field and the document
    // hold it without them.
    EXPECT_EQ(Find<QComboBox>("pList").currentText(), "unit=\"three small words\"");
    EXPECT_EQ(Browser().Document()->Find("Pattern")->Find("Tail")->Attr("unit"), "three small words");
}

TEST(XmlBrowser, AClosingWhoseSaveFailsKeepsTheWindowAndTheChanges)
{
    const QString path = OpenReportWithANewTail();

    User().Answers = {Answer::Yes};
    User().Files = {Scratch("no/such/folder/x.xml")};
    Click("ExitOK");
    Settle();
    EXPECT_TRUE(User().Messages.filter("Unable to Save - ").size() == 1) << User().Messages.join('|').toStdString();
    ASSERT_TRUE(FormOpen(WindowId::xBrowse));
    EXPECT_TRUE(Browser().Modified());
    // The selection stays too, so the user can go on from the same element after the failed save.
    EXPECT_EQ(SelectedLabel(), "<Tail> changed");

    User().Answers = {Answer::Yes}; // a cancelled save dialog, too
    User().Files = {};
    Click("ExitOK");
    Settle();
    ASSERT_TRUE(FormOpen(WindowId::xBrowse));
    EXPECT_TRUE(Browser().Modified());
    EXPECT_EQ(BytesOf(path), Report);

    User().Answers = {Answer::Yes}; // and a save that works closes it
    User().Files = {path};
    Click("ExitOK");
    Settle();
    EXPECT_FALSE(FormOpen(WindowId::xBrowse));
    EXPECT_EQ(ParseXml(BytesOf(path)).Find("Pattern")->TextOf("Tail"), "changed");
}

TEST(XmlBrowser, PathsKeepTheirApostrophes)
{
    const QString path = WriteScratch("o'brien's.xml", Report);
    Command::BrowseXmlFile(path);
    EXPECT_EQ(Browser().Path(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(Find<QComboBox>("fList").currentText(), Browser().Path());

    // A file of such a name dropped on an element is embedded under its name.
    const QString file = WriteScratch("it's.txt", "a note");
    Tree().setCurrentItem(ItemLabelled("<Later> old"));
    DropFile(file);
    EXPECT_EQ(SelectedLabel(), "<File Name=it's.txt> ......");

    const QString saved = Scratch("l'autre.xml");
    User().Files = {saved};
    Click("SaveOK");
    EXPECT_EQ(Browser().Path(), QFileInfo(saved).absoluteFilePath());
    // The name is read back through the parser, so whatever form the apostrophe takes in the file,
    // the value has to come out unchanged.
    EXPECT_EQ(ParseXml(BytesOf(saved)).Find("Pattern")->Find("File")->Attr("Name"), "it's.txt");
}

TEST(XmlBrowser, TrimsTheEmptyTagsOfABranch)
{
    // The elements a and c are empty in two spellings, and both go, which gives the 2 of the hint.
    // The element d holds nothing but a CDATA section, which counts as content and keeps it.
    const QString path = WriteScratch("t.xml", "<r><s><a/><b>x</b><c></c><d><![CDATA[only]]></d></s></r>");
    Command::BrowseXmlFile(path);
    Type("txtFind", "<s>");
    Click("FindOK");
    // With Ctrl held the delete button trims the empty children and keeps the branch itself. It is
    // released right after the click, so that later commands run without it.
    User().Held = Qt::ControlModifier;
    Click("KillOK");
    User().Held = {};
    EXPECT_EQ(TextOf("Hint"), "2 Empty Tag(s) Eliminated.");
    EXPECT_EQ(Markup(*Browser().Document()), "<r><s><b>x</b><d><![CDATA[only]]></d></s></r>");
}

TEST(XmlBrowser, ShowsTheFirstTagsOfAHugeDocumentAndSavesAll)
{
    QByteArray text = "<r>";
    for (int i = 0; i < 40000; ++i)
        text += "<p>" + QByteArray::number(i) + "</p>";
    const QString path = WriteScratch("huge.xml", text + "</r>");
    Command::BrowseXmlFile(path);
    Settle();
    EXPECT_TRUE(User().Messages.contains("Too Many Tags in XML File!"));
    int shown = 0;
    for (QTreeWidgetItemIterator it(&Tree()); *it; ++it)
        ++shown;
    // The tree stops at 32501 items, the root among them, while the document has 40001 elements.
    EXPECT_EQ(shown, 32501);

    Type("txtFind", "<p>");
    Click("FindOK");
    Type("txtEdit", "first");
    Press("txtEdit", "Return");
    const QString saved = Scratch("huge2.xml");
    User().Files = {saved};
    Click("SaveOK");
    // Just the tree is cut short; the document behind it is whole, so the save writes the elements
    // that were not shown as well.
    EXPECT_EQ(ParseXml(BytesOf(saved)).All("p").size(), 40000u);
}

TEST(XmlBrowser, OpensAnElementOfAHundredThousandAttributesInLinearTime)
{
    constexpr qint64 LinearBound = 8000; // ms
    QByteArray text = "<?xml version=\"1.0\"?>\n<QLV";
    // The names all differ, as XML forbids a repeated attribute in one tag. Comparing 100000 names
    // in pairs would take about 5 thousand million comparisons, which is what makes quadratic work
    // show in the time.
    for (int i = 0; i < 100000; ++i)
        text += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + '"';
    const QString path = WriteScratch("attributes.xml", text + "><Child>1</Child></QLV>\n");
    QElapsedTimer clock;
    clock.start();
    Command::BrowseXmlFile(path);
    Settle();
    // About 0.3 s; reading the attributes in quadratic time took 25 s. The bound leaves room for a busy machine.
    EXPECT_LT(clock.elapsed(), LinearBound);
    EXPECT_EQ(Tree().topLevelItemCount(), 1);
    EXPECT_TRUE(User().Messages.isEmpty()) << User().LastMessage().toStdString();

    // Started afresh, so the XML view is held to the bound by itself and not together with the
    // opening.
    clock.restart();
    Click("XmlView");
    EXPECT_LT(clock.elapsed(), LinearBound);
    // A start tag too long for one line has one attribute to a line.
    EXPECT_TRUE(TextOf("ViewBox").startsWith("<QLV\n    a0=\"0\"\n    a1=\"1\"\n"));
}

TEST(XmlBrowser, TheAttributeListShowsItsEntriesWholeAsTheyAreChosenAndEdited)
{
    Command::BrowseXmlFile(WriteScratch(
        "attributes.xml", "<QLV><a x=\"1\">u</a><Run n=\"1\" Date=\"31 Dec 2026 22:38:12\">v</Run></QLV>"));
    Settle();
    Tree().setCurrentItem(ItemLabelled("<a x=1> u"));
    Click("FlipOK");
    auto& list = Find<QComboBox>("pList");
    ASSERT_TRUE(list.isVisible());
    // Measures the box against the text it shows at the moment, after Settle, since its width can
    // change only once the layout has followed a new entry.
    const auto holdsWhole = [&list] {
        Settle();
        // Beside the text lies the arrow, about as wide as the box is high.
        return list.width() > list.fontMetrics().horizontalAdvance(list.currentText()) + list.height();
    };
    Tree().setCurrentItem(ItemLabelled("<Run n=1 Date=\"31 Dec 2026 22:38:12\"> v"));
    ASSERT_TRUE(list.isVisible());
    list.setCurrentIndex(1);
    // Qt sends this signal for a choice made by the user and not for setCurrentIndex, so the test
    // sends it itself.
    Q_EMIT list.activated(1);
    EXPECT_EQ(list.currentText(), "Date=\"31 Dec 2026 22:38:12\"");
    EXPECT_TRUE(holdsWhole());
    list.setCurrentIndex(0);
    Q_EMIT list.activated(0);
    // Entry 0, the attribute n, is the current one, so the new value goes there. The entry grows
    // with it, and the box has to grow as well though no other entry was chosen.
    Find<QLineEdit>("txtEdit").setText("1 of a much longer run of scans");
    Press("txtEdit", "Return");
    EXPECT_EQ(list.currentText(), "n=\"1 of a much longer run of scans\"");
    EXPECT_TRUE(holdsWhole());
}

TEST(XmlBrowser, TheFindBoxHoldsALongTagWhole)
{
    Command::BrowseXmlFile(WriteScratch("tags.xml", "<QLV><Peak-ID-Compact/></QLV>"));
    Settle();
    const auto& find = Find<QLineEdit>("txtFind");
    // The 8 pixels beyond the text leave room for the frame and the margins of the field.
    EXPECT_GT(find.width(), find.fontMetrics().horizontalAdvance("<Peak-ID-Compact") + 8);
}

TEST(XmlBrowser, AHintWiderThanItsPanelGivesWayInItsMiddleAndShowsWholeAsItsTip)
{
    const QString path = WriteScratch("root.xml", "<QLV version=\"1.0\" CRC=\"123456789\" "
                                                  "xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"><a>1</a></QLV>");
    Command::BrowseXmlFile(path);
    Settle();
    auto& hint = Find<QLabel>("Hint");
    const QString whole = "1 Tag(s) in <QLV version=1.0 CRC=123456789 xmlns:dt=urn:schemas-microsoft-com:datatypes>";
    EXPECT_EQ(hint.text(), whole);
    // At half the width of its text the panel cannot show it whole, so the tip is where the full
    // text has to appear.
    hint.setFixedWidth(hint.fontMetrics().horizontalAdvance(whole) / 2);
    // The event is sent directly, which spares the wait for a resting mouse. The tip is taken down
    // afterwards so that it does not stay for later tests.
    QHelpEvent tip(QEvent::ToolTip, hint.rect().center(), hint.mapToGlobal(hint.rect().center()));
    QApplication::sendEvent(&hint, &tip);
    EXPECT_EQ(QToolTip::text(), whole);
    QToolTip::hideText();
}

TEST(XmlBrowser, TheRecentDocumentsAreKeptInTheOrderOfTheirUse)
{
    const QString first = WriteScratch("first.xml", "<r><a>1</a></r>");
    const QString second = WriteScratch("second.xml", "<r><b>2</b></r>");
    const auto stored = [] { return ReadLines(ProgFileName("xmf")); };
    Command::BrowseXmlFile(first);
    Command::BrowseXmlFile(second);
    Settle();
    EXPECT_EQ(stored(), (QStringList{second, first}));
    Command::BrowseXmlFile(first);
    Settle();
    // Opening a document that is already listed moves its entry to the front and adds no second
    // one.
    EXPECT_EQ(stored(), (QStringList{first, second}));
    EXPECT_EQ(Find<QComboBox>("fList").currentText(), first);

    // A document chosen in the list while the changes of the one open are kept, by Cancel, leaves the list naming
    // the one open.
    Type("txtFind", "<a");
    Click("FindOK");
    Type("txtEdit", "changed");
    Press("txtEdit", "Return");
    auto& list = Find<QComboBox>("fList");
    // The box has an order of its own: second is its first entry, although the stored list now
    // begins with first. The check makes sure that the choice below is a change to another
    // document.
    ASSERT_EQ(list.itemText(0), second);
    list.setCurrentIndex(0);
    User().Answers = {Answer::Cancel};
    Q_EMIT list.activated(0);
    Settle();
    EXPECT_EQ(User().LastMessage(), "Save the Modified XML Document?");
    EXPECT_EQ(Browser().Path(), first);
    EXPECT_EQ(list.currentText(), first);
}

TEST(XmlBrowser, AClosingDuringTheBuildOfALargeTreeEndsTheBuildAndNotTheWindow)
{
    QByteArray text = "<r>";
    for (int i = 0; i < 5000; ++i)
        text += "<p>" + QByteArray::number(i) + "</p>";
    const QString path = WriteScratch("large.xml", text + "</r>");
    Command::BrowseXmlFile(WriteScratch("small.xml", "<r><a/></r>"));
    XmlBrowserWindow& browser = Browser();
    // The event waits in the queue, so it is handled not here but when events are next processed,
    // which happens while OpenDocument builds the tree. The queue takes ownership of the event,
    // hence the new.
    QCoreApplication::postEvent(browser.window(), new QCloseEvent);
    EXPECT_TRUE(browser.OpenDocument(path));
    Settle();
    ASSERT_TRUE(FormOpen(WindowId::xBrowse));
    int shown = 0;
    for (QTreeWidgetItemIterator it(&Tree()); *it; ++it)
        ++shown;
    // More than the root and fewer than all 5001 items: the build had begun and was broken off.
    // The exact number depends on when the close event was handled, so the message is compared
    // with the count found.
    EXPECT_GT(shown, 1);
    EXPECT_LT(shown, 5001);
    EXPECT_FALSE(Find<QWidget>("GaugeBox").isVisible());
    // The tree says that it shows a part of the document only.
    ASSERT_FALSE(User().Asked.empty());
    EXPECT_EQ(User().Asked.back().Text,
              "Oops: Reading of the Tree Stopped: " + QString::number(shown) + " of 5001 Tags Shown");
    const std::size_t messages = User().Asked.size();

    Browser().OpenDocument(WriteScratch("small2.xml", "<r><a/></r>"));
    Browser().OpenDocument(path); // with nothing to stop it, the whole tree
    shown = 0;
    for (QTreeWidgetItemIterator it(&Tree()); *it; ++it)
        ++shown;
    EXPECT_EQ(shown, 5001);
    // The same number of messages as before shows that the complete build gave no notice of a
    // stop.
    EXPECT_EQ(User().Asked.size(), messages);
}

TEST(XmlBrowser, ListsPeaksUnderTheirOwnHeadings)
{
    const QString path = WriteScratch("p.xml", "<QLV><Pattern id=\"x\"><PeakSearch>"
                                               "<Peak p=\"1\" hkl=\"1 0 0\" d=\"4.26\"><Height>1234 (56.7%)</Height>"
                                               "<Background>100</Background></Peak>"
                                               "<Peak p=\"2\" d=\"3.34\"><Height>2176 (100.0%)</Height>"
                                               "<Background>120</Background></Peak></PeakSearch></Pattern></QLV>");
    Command::BrowseXmlReport(path, "PeakSearch", "x");
    EXPECT_EQ(SelectedLabel(), "<PeakSearch>");
    Click("DataView");
    auto& list = Find<QTreeWidget>("ListBox");
    ASSERT_EQ(list.topLevelItemCount(), 2);
    QStringList headings;
    for (int c = 0; c < list.columnCount(); ++c)
        headings << list.headerItem()->text(c);
    // The text of Height is split over two columns, so 2176 (100.0%) gives 2176 and 100.0. Before
    // them come the running number and the attributes p, hkl and d.
    EXPECT_EQ(headings.mid(0, 7), QStringList({"#", "p", "(hkl)", "d   ", "Height", "% ", "BG"}));
    const QTreeWidgetItem* second = list.topLevelItem(1);
    EXPECT_EQ(second->text(2), " "); // no hkl: a blank, not the next value
    EXPECT_EQ(second->text(3), "3.34");
    EXPECT_EQ(second->text(4), "2176");
    EXPECT_EQ(second->text(5), "100.0");
    EXPECT_EQ(second->text(6), "120");
    Click("CopyOK");
    EXPECT_EQ(QApplication::clipboard()->text().section("\r\n", 0, 0), "Peak Search");
    Shoot("xmlbrowser-list");
}

TEST(XmlBrowser, EachListShowsOnlyItsOwnHeadings)
{
    const QString path = WriteScratch("q.xml", "<QLV><Pattern id=\"x\"><PeakSearch>"
                                               "<Peak p=\"1\" d=\"4.26\"><Height>1234 (56.7%)</Height>"
                                               "<Background>100</Background></Peak></PeakSearch>"
                                               "<BondAngles><Angle A=\"a\" B=\"b\" C=\"c\">109.5</Angle>"
                                               "</BondAngles></Pattern></QLV>");
    const auto headings = [] {
        auto& list = Find<QTreeWidget>("ListBox");
        // The box can still have columns from a list shown before, so the hidden ones are passed
        // over and just those that a user sees are compared.
        QStringList shown;
        for (int c = 0; c < list.columnCount(); ++c)
            if (!list.isColumnHidden(c))
                shown << list.headerItem()->text(c);
        return shown;
    };
    Command::BrowseXmlReport(path, "PeakSearch", "x");
    Click("DataView");
    EXPECT_TRUE(headings().contains("BG"));
    Click("TreeView");
    Command::BrowseXmlReport(path, "BondAngles", "x");
    Click("DataView");
    // The attributes A, B and C fill the three atom columns, and the element's own text is the
    // angle.
    EXPECT_EQ(headings(), QStringList({"#", "From", "To", "To", "Angle"}));
}

TEST(XmlBrowser, AReportAskedForAgainShowsWhatItsDocumentHoldsNow)
{
    // Writes the same path each time, so the file changes on disk while the browser has it open.
    const auto write = [](const char* height) {
        return WriteScratch("r.xml", QByteArray("<QLV><Pattern id=\"x\"><PeakSearch><Peak d=\"4.26\"><Height>") +
                                         height + "</Height></Peak></PeakSearch></Pattern></QLV>");
    };
    // The height stands in column 2 because these peaks have no attribute but d: the columns are
    // the running number, d and the height. It goes back to the tree view at the end, so that the
    // next report or search starts from there.
    const auto shownHeight = [] {
        Click("DataView");
        const QString height = Find<QTreeWidget>("ListBox").topLevelItem(0)->text(2);
        Click("TreeView");
        return height;
    };
    const QString path = write("1234");
    Command::BrowseXmlReport(path, "PeakSearch", "x");
    EXPECT_EQ(shownHeight(), "1234");
    // A new search of the pattern wrote its peaks into the document, which the browser shows.
    write("2176");
    Command::BrowseXmlReport(path, "PeakSearch", "x");
    EXPECT_EQ(SelectedLabel(), "<PeakSearch>");
    EXPECT_EQ(shownHeight(), "2176");

    // Changes made in the browser and not yet saved stay, unasked.
    Type("txtFind", "<height");
    Click("FindOK");
    Type("txtEdit", "99");
    Press("txtEdit", "Return");
    const size_t asked = User().Asked.size();
    write("3000");
    Command::BrowseXmlReport(path, "PeakSearch", "x");
    EXPECT_EQ(User().Asked.size(), asked);
    EXPECT_TRUE(Browser().Modified());
    EXPECT_EQ(shownHeight(), "99");

    // A search that found another peak since: it is listed beside the edited one.
    WriteScratch("r.xml", "<QLV><Pattern id=\"x\"><PeakSearch><Peak d=\"4.26\"><Height>3000</Height></Peak>"
                          "<Peak d=\"3.34\"><Height>500</Height></Peak></PeakSearch></Pattern></QLV>");
    Command::BrowseXmlReport(path, "PeakSearch", "x");
    EXPECT_EQ(SelectedLabel(), "<PeakSearch>");
    Click("DataView");
    const auto& list = Find<QTreeWidget>("ListBox");
    ASSERT_EQ(list.topLevelItemCount(), 2);
    // The first peak keeps the value edited here, although the file gives 3000 for it. The second
    // was unknown to the browser and comes in from the file, with the changes still unsaved.
    EXPECT_EQ(list.topLevelItem(0)->text(2), "99");
    EXPECT_EQ(list.topLevelItem(1)->text(1), "3.34");
    EXPECT_EQ(list.topLevelItem(1)->text(2), "500");
    Click("TreeView");
    EXPECT_TRUE(Browser().Modified());
}

TEST(XmlBrowser, APeakReportOfAProcessedPatternShowsItsOwnPeaks)
{
    // The pattern as measured, with its peaks, in a document of its own, from which it is opened again.
    LoadSilicon();
    ZoomFull();
    PeakFind(false);
    const QString path = Scratch("silicon.xml");
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::PrimaryPattern, path));
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::MarkedPeaks, path));
    // Loading the pattern from this document makes it the default place to save to, which the next
    // check confirms before the report is opened without naming a path.
    ASSERT_TRUE(LoadPatternFile({.Path = path}));
    ASSERT_EQ(DefaultSaveName(), path);
    // Processed, it is another pattern of the same title, whose peaks go beside those of the measured one.
    UndoState = UndoStage::Applied;
    // The state set above is the only change before this save. The peaks therefore go under a
    // second Pattern element, and the first keeps its own.
    ASSERT_TRUE(Command::SaveXmlFile(XmlContent::MarkedPeaks, path));
    // Finds the top-level Pattern that holds the selected node, at whatever depth, and gives its
    // type. With no such pattern, or one without a type, the result is empty and matches neither
    // of the two names expected.
    const auto typeOfShown = [] {
        for (const XmlNode& pattern : Browser().Document()->Children)
            if (pattern.Name == "Pattern" && HoldsNode(pattern, Browser().SelectedNode()))
                return pattern.Attr("type").value_or(QString());
        return QString();
    };
    OpenWorkPart(WorkPart::PeakReport);
    // The element may carry attributes, so just the part of the label before the first blank is
    // compared.
    EXPECT_EQ(SelectedLabel().section(' ', 0, 0), "<PeakSearch");
    EXPECT_EQ(typeOfShown(), "Derived");
    // The measured pattern's report is its own.
    UndoState = UndoStage::None;
    OpenWorkPart(WorkPart::PeakReport);
    EXPECT_EQ(typeOfShown(), "Measured");
}

TEST(XmlBrowser, TheWindowAndThePathBoxNameTheDocumentOpenAndTheOneSavedAs)
{
    const QString first = WriteScratch("crc1.xml", "<r><a/></r>");
    const QString second = WriteScratch("crc2.xml", "<r><b/></r>");
    Command::BrowseXmlFile(first);
    // The window stays the same while documents change in it, so this pointer serves for the title
    // checks to the end of the test.
    Window* window = FindWindow(WindowId::xBrowse);
    ASSERT_NE(window, nullptr);
    // The browser's own commands open a document with no notice of the main program's.
    ASSERT_TRUE(Browser().OpenDocument(second));
    EXPECT_EQ(window->windowTitle(), "QLV XML File Browser [" + second + ']');

    const QString copy = Scratch("crc3.xml");
    User().Files = {copy};
    Click("SaveOK");
    EXPECT_EQ(Browser().Path(), copy);
    // After the save under another name that file is the open document, so the path, the box and
    // the title all have to follow it.
    EXPECT_EQ(Find<QComboBox>("fList").currentText(), copy);
    EXPECT_EQ(window->windowTitle(), "QLV XML File Browser [" + copy + ']');
}

TEST(XmlBrowser, AStructureOfADocumentShowsInTheStructureView)
{
    const QString cif =
        WriteScratch("halite.cif", "data_nacl\n_chemical_formula_sum 'Na Cl'\n_cell_length_a 5.64\n"
                                   "_symmetry_space_group_name_H-M 'F m -3 m'\nloop_\n_atom_site_label\n"
                                   "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                                   "Na1 0 0 0\nCl1 0.5 0.5 0.5\n");
    ASSERT_TRUE(OpenStructureFile(cif, false));
    XmlNode document{.Name = "QLV"};
    XmlNode& phase = document.Add("Phase").SetAttr("id", "Halite");
    XmlSaveStructure(phase, CurrentStructure, ReadSymmetryOps(CurrentStructure.Cell.SpaceGroup), {}, true);
    const QString path = WriteScratch("halite.xml", Markup(document).toUtf8());
    // Emptied after the structure was written into the document, so the atoms and the cell checked
    // below can come only from what the browser reads back.
    CurrentStructure = Structure{};

    Command::BrowseXmlFile(path);
    ASSERT_TRUE(Browser().SelectElement("CrystalStructure"));
    EXPECT_EQ(Find<QWidget>("DataView").toolTip(), "Select Atom View (F4)");
    Click("DataView");
    Settle();
    // These are the two atoms listed in the file, Na1 and Cl1, without the copies that the
    // symmetry would make of them.
    EXPECT_EQ(CurrentStructure.AtomCount(), 2);
    EXPECT_NEAR(CurrentStructure.Cell.Lengths[0], 5.64, 1e-4);
    const auto windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::ranges::any_of(
        windows, [](const QWidget* w) { return w->isVisible() && w->windowTitle() == "3D View of the Structure"; }));
    Shoot("xmlbrowser-atoms");
}

} // namespace
} // namespace kelo
