#include "platform/dates.h"
#include "platform/error.h"
#include "platform/safesave.h"
#include "support/sandbox.h"
#include "xmlbrowser/document.h"
#include "xmlbrowser/standalonehost.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace kelo {
namespace {

XmlNode Parse(const char* text)
{
    return ParseXml(text, XmlKeep::Everything);
}

XmlNode& Child(XmlNode& parent, const QString& name)
{
    XmlNode* child = parent.Find(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return *child;
}

} // namespace

TEST(XmlBrowserDocument, ChecksOnlyItsOwnDocuments)
{
    EXPECT_EQ(DocumentCrcState(Parse(R"(<QLV CRC="469787673"><a>1</a></QLV>)")), CrcState::Passed);
    EXPECT_EQ(DocumentCrcState(Parse(R"(<QLV CRC="469787673"><a>2</a></QLV>)")), CrcState::Failed);
    EXPECT_EQ(DocumentCrcState(Parse(R"(<QLV><a>1</a></QLV>)")), CrcState::Missing);
    EXPECT_EQ(DocumentCrcState(Parse(R"(<Other CRC="469787673"><a>1</a></Other>)")), CrcState::Missing);
}

TEST(XmlBrowserDocument, KeepsWhatTheDocumentHoldsAndItsLayout)
{
    const char* text = "<r xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">\r\n  <!--note-->\r\n"
                       "  <c><![CDATA[a<b]]></c>\r\n  <?tool run?>\r\n  <g dt:dt=\"bin.base64\">AAE=</g>\r\n</r>";
    const XmlNode root = Parse(text);
    EXPECT_EQ(Markup(root), QString(text).remove('\r')); // as the parse reads the line ends
    // Without the layout, as the checksum takes it.
    EXPECT_EQ(Markup(root, XmlLayout::Dropped),
              "<r xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"><!--note--><c><![CDATA[a<b]]></c>"
              "<?tool run?><g dt:dt=\"bin.base64\">AAE=</g></r>");
    EXPECT_EQ(Markup(Parse(Markup(root).toUtf8().constData())), Markup(root));
    EXPECT_EQ(Markup(Parse("<r>\n  <e>\n  </e>\n</r>"), XmlLayout::Dropped), "<r><e/></r>");
    EXPECT_THROW(Parse("<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>"), Error);

    // Text among other content stays where it stands, and such an element is not edited as one text.
    const char* mixed = "<r><m>t<i/>u &amp; v<![CDATA[w]]>x<?p q?>y<!--c-->z</m><n><!--c-->only</n></r>";
    XmlNode again = Parse(mixed);
    // A comment is the element's note, which is written behind its text.
    EXPECT_EQ(Markup(again), "<r><m>t<i/>u &amp; v<![CDATA[w]]>x<?p q?>y<!--c-->z</m><n>only<!--c--></n></r>");
    EXPECT_EQ(TextStateOf(Child(again, "m")), TextState::Mixed);
    EXPECT_FALSE(SetNodeValue(Child(again, "m"), "x"));
    EXPECT_EQ(Markup(Parse("<r><m><?p?>u</m></r>")), "<r><m><?p?>u</m></r>");
    XmlNode instruction = Parse("<r><m><?p?>u</m></r>");
    EXPECT_EQ(TrimEmptyTags(instruction), 0);
}

TEST(XmlBrowserDocument, ASaveChangesOnlyTheLinesThatWereEdited)
{
    const QByteArray text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!-- made by hand -->\r\n"
                            "<QLV version=\"1.0\" CRC=\"0\">\r\n"
                            "  <Document_Format>f</Document_Format>\r\n"
                            "  <Document_Last_Modified>then</Document_Last_Modified>\r\n"
                            "  <Pattern id=\"Quartz\">\r\n"
                            "    <Title>old</Title>\r\n"
                            "    <Tail><Child/>tail</Tail>\r\n"
                            "  </Pattern>\r\n"
                            "</QLV>\r\n";
    XmlNode root = ParseXml(text, XmlKeep::Everything);
    XmlNode& pattern = Child(root, "Pattern");
    ASSERT_TRUE(SetNodeValue(Child(pattern, "Title"), "new"));

    // An element whose one text follows its children is edited like any other.
    XmlNode& tail = Child(pattern, "Tail");
    EXPECT_EQ(TextStateOf(tail), TextState::Single);
    EXPECT_EQ(NodeLabel(tail), "<Tail> tail");
    EXPECT_EQ(SingleText(tail), "tail");
    ASSERT_TRUE(SetNodeValue(tail, "end"));
    EXPECT_EQ(Markup(tail), "<Tail><Child/>end</Tail>");

    const QByteArray saved = DocumentBytes(root, "now", XmlFrameOf(text));
    const QList<QByteArray> before = text.split('\n');
    const QList<QByteArray> after = saved.split('\n');
    ASSERT_EQ(after.size(), before.size()) << saved.toStdString();
    QList<int> changed;
    for (int i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed << i;
    // The encoding it is now written in, the checksum, the stamp and the two values.
    EXPECT_EQ(changed, (QList<int>{0, 2, 4, 6, 7})) << saved.toStdString();
    EXPECT_EQ(after[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r");
    EXPECT_EQ(after[4], "  <Document_Last_Modified>now</Document_Last_Modified>\r");
    EXPECT_EQ(after[7], "    <Tail><Child/>end</Tail>\r");
    EXPECT_EQ(CheckXmlCRC(ParseXml(saved, XmlKeep::Everything)), CrcState::Passed);
    SetNodeValue(tail, {});
    EXPECT_EQ(Markup(tail), "<Tail><Child/></Tail>");
    EXPECT_EQ(TextStateOf(tail), TextState::None);
    // The program reads the checksum as the browser wrote it, whatever the layout.
    EXPECT_EQ(CheckXmlCRC(ParseXml(DocumentBytes(root, "now", XmlFrameOf(text)))), CrcState::Passed);

    // A stamp that the document lacked, and a pasted element, get lines of their own.
    const QByteArray unstamped = "<QLV>\n  <Document_Format>f</Document_Format>\n  <Data>1</Data>\n</QLV>\n";
    XmlNode bare = ParseXml(unstamped, XmlKeep::Everything);
    PasteBranch(bare, bare.Find("Data"), "<Pasted/>");
    EXPECT_EQ(DocumentBytes(bare, "now", XmlFrameOf(unstamped)).split('\n').mid(2, 4), // behind a declaration
              (QList<QByteArray>{"  <Document_Format>f</Document_Format>",
                                 "  <Document_Last_Modified>now</Document_Last_Modified>", "  <Pasted/>",
                                 "  <Data>1</Data>"}));
}

TEST(XmlBrowserDocument, ASaveKeepsTheCommentsBehindTheRoot)
{
    const std::pair<QByteArray, QByteArray> documents[] = {
        {"<?xml version=\"1.0\"?>\r\n<QLV>\r\n  <a>1</a>\r\n</QLV>\r\n<!-- checked -->\r\n<!---->\r\n",
         "</Document_Last_Modified>\r\n</QLV>\r\n<!-- checked -->\r\n<!---->\r\n"},
        {"<r><a>1</a></r>\n<!-- no declaration -->", "<a>2</a></r>\n<!-- no declaration -->"},
        {"<r><a>1</a></r>\n<?pi a <?b?>\n<!-- c -->", "<a>2</a></r>\n<?pi a <?b?>\n<!-- c -->"},
        {"<a-->\n  <a>1</a>\n</a-->\n", "\n  <a>2</a>\n</a-->\r\n"}, // a root named so, with no comment behind it
        {"<r><a>1</a></r>", "<a>2</a></r>\r\n"}};
    for (const auto& [text, end] : documents) {
        SCOPED_TRACE(text.toStdString());
        XmlNode root = ParseXml(text, XmlKeep::Everything);
        ASSERT_TRUE(SetNodeValue(Child(root, "a"), "2"));
        const QByteArray saved = DocumentBytes(root, "now", XmlFrameOf(text));
        EXPECT_TRUE(saved.endsWith(end)) << saved.toStdString();
        EXPECT_EQ(saved.count("<!--"), text.count("<!--"));
    }
}

TEST(XmlBrowserDocument, ADocumentTooLargeIsRefusedUnreadWithItsSize)
{
    const QString path = WriteScratch("huge.xml", "<QLV><Graph dt:dt='bin.base64'>");
    QFile file(path);
    ASSERT_TRUE(file.resize(qint64(1) << 30)); // sparse: nothing is written, and nothing must be read
    try {
        LoadXmlDocument(path);
        FAIL() << "read a gigabyte";
    } catch (const Error& error) {
        EXPECT_EQ(error.Description(), "XML Document Too Large: 1.0GB (Max 256.0MB Allowed)!");
    }
    // A fault within a document says where.
    try {
        LoadXmlDocument(WriteScratch("bad.xml", "<r>\n<a>\n</b></r>"));
        FAIL() << "read a broken document";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Description().endsWith("At Line #3: </b></r>")) << error.Description().toStdString();
    }
}

TEST(XmlBrowserDocument, StampsTheHeaderBeforeTheNote)
{
    XmlNode root = Parse("<QLV CRC=\"0\"><Document_Format>f</Document_Format><Document_Date_Created>d"
                         "</Document_Date_Created><Document_Note>n</Document_Note><Data>1</Data></QLV>");
    const QByteArray bytes = DocumentBytes(root, "now");
    EXPECT_TRUE(bytes.contains("<Document_Last_Modified>now</Document_Last_Modified><Document_Note>"));
    EXPECT_EQ(DocumentCrcState(ParseXml(bytes)), CrcState::Passed);

    XmlNode noNote = Parse("<QLV><Document_Format>f</Document_Format><Document_Date_Created>d"
                           "</Document_Date_Created><Data>1</Data></QLV>");
    StampHeader(noNote, "later");
    EXPECT_TRUE(Markup(noNote).contains("</Document_Date_Created><Document_Last_Modified>later"));
    StampHeader(noNote, "again");
    EXPECT_EQ(Markup(noNote).count("Document_Last_Modified"), 2); // one element, start and end tag
    EXPECT_TRUE(Markup(noNote).contains(">again<"));

    XmlNode foreign = Parse("<r><a>1</a></r>");
    EXPECT_EQ(DocumentBytes(foreign, "now"), XmlFileBytes(Parse("<r><a>1</a></r>")));
}

TEST(XmlBrowserDocument, StampsTheTimeAsTheMainProgramDoes)
{
    // A document saved by either program carries its last change in the same form: the short date and the time of
    // day with its seconds, without a time zone.
    StandaloneHost host;
    const QString before = SystemDateTimeText();
    const QString stamp = host.NowText();
    const QString after = SystemDateTimeText();
    EXPECT_TRUE(stamp == before || stamp == after) << stamp.toStdString();
    EXPECT_TRUE(QRegularExpression(" \\d\\d:\\d\\d:\\d\\d$").match(stamp).hasMatch()) << stamp.toStdString();
}

TEST(XmlBrowserDocument, CutEditAndPasteChangeOnlyThoseElements)
{
    XmlNode root = Parse("<QLV><Head>h</Head><Branch><a>1</a><b>2</b><c x=\"1\">3</c><d/></Branch>"
                         "<Later>old</Later><End/></QLV>");
    const QString before = Markup(root);
    TreeRows tree = ListTree(root);
    const int found = FindRow(tree.Rows, 0, "<branch");
    ASSERT_GT(found, 0);
    XmlNode& branch = *tree.Rows[size_t(found)].Node;
    EXPECT_EQ(ListTree(branch).Rows.size(), 5u); // the branch and its 4 subnodes
    EXPECT_EQ(tree.Rows.size(), 9u);
    const QString cut = CutBranch(root, branch);
    EXPECT_EQ(cut, "<Branch><a>1</a><b>2</b><c x=\"1\">3</c><d/></Branch>");

    tree = ListTree(root);
    const int later = FindRow(tree.Rows, 0, "old");
    ASSERT_GT(later, 0);
    EXPECT_TRUE(SetNodeValue(*tree.Rows[size_t(later)].Node, "new"));
    PasteBranch(root, tree.Rows[size_t(later)].Node, cut);

    QString expected = before;
    EXPECT_EQ(Markup(root), expected.replace("<Later>old</Later>", "<Later>new</Later>"));
    EXPECT_THROW(PasteBranch(root, nullptr, "<a><b></a>"), Error);
    EXPECT_THROW(PasteBranch(root, nullptr, "no markup"), Error);
}

TEST(XmlBrowserDocument, ATypedElementPastedIntoAnotherDocumentKeepsItReadable)
{
    // A reader that knows namespaces refuses a prefix that nothing declares.
    const auto readable = [](const QByteArray& bytes) {
        QXmlStreamReader reader(bytes);
        while (!reader.atEnd())
            reader.readNext();
        return !reader.hasError();
    };
    XmlNode source = ParseXml("<QLV xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"><Report>"
                              "<Graph type=\"wmf\" dt:dt=\"bin.base64\">AAE=</Graph></Report></QLV>",
                              XmlKeep::Everything);
    const QString copied = Markup(Child(source, "Report")); // as Copy puts it on the clipboard

    for (const char* target : {"<Scans>\n  <Scan/>\n</Scans>\n", "<QLV>\n  <Pattern/>\n</QLV>\n"}) {
        SCOPED_TRACE(target);
        XmlNode root = ParseXml(target, XmlKeep::Everything);
        const XmlNode& pasted = PasteBranch(root, root.Find(root.Name == "QLV" ? "Pattern" : "Scan"), copied);
        DeclareDataTypes(root, pasted);
        const QByteArray saved = DocumentBytes(root, "now", XmlFrameOf(target));
        EXPECT_TRUE(readable(saved)) << saved.toStdString();
        EXPECT_EQ(EmbeddedBytes(*ParseXml(saved).Find("Report")->Find("Graph")), QByteArray::fromHex("0001"));
    }
    // An element without a data type adds no declaration.
    XmlNode plain = ParseXml("<r><a/></r>");
    DeclareDataTypes(plain, PasteBranch(plain, plain.Find("a"), "<b>1</b>"));
    EXPECT_EQ(Markup(plain), "<r><b>1</b><a/></r>");
}

TEST(XmlBrowserDocument, ACutAndPastedElementLeavesNoEmptyLineHoweverOftenItIsSaved)
{
    const QByteArray text = "<r>\n  <a>1</a>\n  <b>2</b>\n  <c>3</c>\n</r>\n";
    for (const char* cutName : {"a", "b", "c"}) {
        SCOPED_TRACE(cutName);
        XmlNode root = ParseXml(text, XmlKeep::Everything);
        const XmlFrame frame = XmlFrameOf(text);
        const QString cut = CutBranch(root, Child(root, cutName));
        PasteBranch(root, root.Find(cutName == QString("a") ? "c" : "a"), cut);
        QByteArray saved;
        for (int save = 0; save < 3; ++save) {
            saved = DocumentBytes(root, "now", frame);
            root = ParseXml(saved, XmlKeep::Everything);
        }
        XmlNode unedited = ParseXml(text, XmlKeep::Everything);
        EXPECT_EQ(saved.count('\n'), DocumentBytes(unedited, "now", frame).count('\n')) << saved.toStdString();
        EXPECT_FALSE(saved.contains("\n\n")) << saved.toStdString();
    }
}

TEST(XmlBrowserDocument, MovesAnElementBeforeASibling)
{
    XmlNode root = Parse("<r><a>1</a><b/><!--c--><c x=\"1\"><d/></c></r>");
    auto child = [&root](int i) -> XmlNode& { return *std::next(root.Children.begin(), i); };
    const XmlNode* c = &child(3);
    EXPECT_TRUE(MoveBefore(root, *c, child(0))); // the last goes first
    EXPECT_EQ(Markup(root), "<r><c x=\"1\"><d/></c><a>1</a><b/><!--c--></r>");
    EXPECT_EQ(&child(0), c);                            // the same element, not a copy
    EXPECT_FALSE(MoveBefore(root, child(1), child(2))); // a stands just before b already
    EXPECT_FALSE(MoveBefore(root, child(1), child(1)));
    EXPECT_FALSE(MoveBefore(root, *child(0).Find("d"), child(1))); // not a child of the root
    EXPECT_EQ(Markup(root), "<r><c x=\"1\"><d/></c><a>1</a><b/><!--c--></r>");
    EXPECT_TRUE(MoveBefore(root, child(0), child(2)));
    EXPECT_EQ(Markup(root), "<r><a>1</a><c x=\"1\"><d/></c><b/><!--c--></r>");
}

TEST(XmlBrowserDocument, FindsTagsAndTextsAfterTheStart)
{
    XmlNode root = Parse("<r><Peak hkl=\"1 0 0\">12.5</Peak><Peak>7</Peak><Note>peak</Note></r>");
    const TreeRows tree = ListTree(root);
    EXPECT_EQ(FindRow(tree.Rows, 0, "<PEAK"), 1);
    EXPECT_EQ(FindRow(tree.Rows, 1, "<peak"), 2);
    EXPECT_EQ(FindRow(tree.Rows, 2, "<peak"), -1);
    EXPECT_EQ(FindRow(tree.Rows, 0, "peak"), 3); // a text behind the tag
    EXPECT_EQ(FindRow(tree.Rows, 0, "   "), -1);
}

TEST(XmlBrowserDocument, TrimsEmptyElementsInOnePass)
{
    XmlNode root = Parse("<r><a/><b>x</b><c></c><d><![CDATA[]]></d><e><f/></e><g><!--only--></g></r>");
    EXPECT_EQ(TrimEmptyTags(root), 4); // a, c, f and g, but e only on a second pass
    EXPECT_EQ(Markup(root), "<r><b>x</b><d><![CDATA[]]></d><e/></r>");
    XmlNode three = Parse("<r><a/><b>x</b><c/></r>");
    EXPECT_EQ(TrimEmptyTags(three), 2);

    // A removed element takes its line with it.
    XmlNode laidOut = Parse("<r>\n  <a>\n    <b/>\n    <c>x</c>\n    <d/>\n  </a>\n  <e/>\n</r>");
    EXPECT_EQ(TrimEmptyTags(laidOut), 3);
    EXPECT_EQ(Markup(laidOut), "<r>\n  <a>\n    <c>x</c>\n  </a>\n</r>");
}

TEST(XmlBrowserDocument, EditsReadTheTreeNotTheLabels)
{
    XmlNode root = Parse("<r><a id=\"x y\" unit=\"mm\">v &gt; 1</a><m>t<i/></m><g dt:dt=\"bin.base64\">AA==</g></r>");
    XmlNode& a = Child(root, "a");
    EXPECT_EQ(NodeLabel(a), "<a id=\"x y\" unit=mm> v > 1");
    EXPECT_EQ(a.Text, "v > 1");
    EXPECT_TRUE(SetNodeValue(a, "2 > 1"));
    EXPECT_EQ(TextStateOf(Child(root, "m")), TextState::Single); // one text before a child is one text
    EXPECT_TRUE(SetNodeValue(Child(root, "m"), "s"));
    EXPECT_EQ(NodeLabel(Child(root, "m")), "<m> s");
    EXPECT_FALSE(SetNodeValue(Child(root, "g"), "x"));
    EXPECT_EQ(NodeLabel(Child(root, "g")), "<g> ......");
    EXPECT_THROW(RenameNode(a, "1bad"), Error);
    EXPECT_THROW(RenameNode(a, "a b"), Error);
    EXPECT_EQ(a.Name, "a");
    RenameNode(a, "Better_Name");
    SetNodeComment(*root.Find("Better_Name"), "why -- so");
    EXPECT_EQ(CommentOf(*root.Find("Better_Name")), "why - - so");
    SetDocumentNote(root, "my note");
    EXPECT_EQ(DocumentNote(root), "my note");
    EXPECT_EQ(Markup(ParseXml(XmlFileBytes(root), XmlKeep::Everything)), Markup(root));
}

TEST(XmlBrowserDocument, ANewTextOfAnElementWithChildrenBecomesItsFirstChild)
{
    XmlNode root = Parse("<r><p><!--c--><a>1</a><b/></p><q><a/></q></r>");
    XmlNode& p = Child(root, "p");
    EXPECT_EQ(TextStateOf(p), TextState::None);
    EXPECT_TRUE(SetNodeValue(p, "top"));
    EXPECT_EQ(NodeLabel(p), "<p> top");
    EXPECT_TRUE(SetNodeValue(Child(root, "q"), "x"));
    const QByteArray bytes = XmlFileBytes(root);
    EXPECT_EQ(bytes, "<?xml version='1.0'?>\r\n<r><p>top<!--c--><a>1</a><b/></p><q>x<a/></q></r>\r\n");
    XmlNode again = ParseXml(bytes, XmlKeep::Everything);
    EXPECT_EQ(Child(again, "p").Text, "top");
    EXPECT_EQ(TextStateOf(Child(again, "p")), TextState::Single); // and it stays editable
    EXPECT_TRUE(SetNodeValue(Child(again, "p"), ""));             // clearing it takes the text away again
    EXPECT_EQ(Markup(again), "<r><p><!--c--><a>1</a><b/></p><q>x<a/></q></r>");
}

TEST(XmlBrowserDocument, EmbeddedFilesGoIntoTheChosenFolderOnly)
{
    QByteArray photo(70000, '\0');
    for (int i = 0; i < photo.size(); ++i)
        photo[i] = char(i * 7);
    const XmlNode image = EmbeddedImage("/some/where/Sample.Photo.JPG", photo);
    EXPECT_EQ(image.Attr("type"), "jpg");
    EXPECT_EQ(image.Attr("id"), "Sample.Photo");
    EXPECT_EQ(EmbeddedImage("x.jpeg", {}).Attr("type"), "peg");

    const QString folder = Scratch("out");
    QDir().mkpath(folder);
    const QString written = ExportEmbedded(image, folder);
    EXPECT_EQ(written, folder + "/Sample.Photo.jpg");
    EXPECT_EQ(BytesOf(written), photo);

    XmlNode file = EmbeddedFile("notes.txt", "hello");
    EXPECT_EQ(file.Attr("Name"), "notes.txt");
    for (const char* name : {"../../x", "..\\..\\x", "/etc/x"}) {
        file.SetAttr("Name", name);
        EXPECT_EQ(ExportEmbedded(file, folder), folder + "/x") << name;
    }
    EXPECT_EQ(QDir(Scratch()).entryList(QDir::Files), QStringList());
    file.SetAttr("Name", "..");
    EXPECT_THROW(ExportEmbedded(file, folder), Error);
}

TEST(XmlBrowserDocument, AnEmbeddedFileIsExtractedWithItsOwnBytesOrNotAtAll)
{
    // A content laid out over lines, as other writers give it, reads as the bytes it carries.
    XmlNode file =
        ParseXml("<r xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"><File Name=\"a.bin\" dt:dt=\"bin.base64\">"
                 "AAEC\r\n  AwQF\n\tBg==</File></r>",
                 XmlKeep::Everything)
            .Children.front();
    EXPECT_EQ(EmbeddedBytes(file), QByteArray::fromHex("00010203040506"));

    // A damaged content, edited by hand or joined from two files, gives no bytes that it does not hold.
    const QString folder = Scratch("damaged");
    QDir().mkpath(folder);
    for (const char* damaged : {"AAE*AwQF", "AAECAw==AwQF", "AAECA", "AAEC\u00e9AwQF"}) {
        file.Text = QString::fromUtf8(damaged);
        EXPECT_THROW(EmbeddedBytes(file), Error) << damaged;
        EXPECT_THROW(ExportEmbedded(file, folder), Error) << damaged;
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

TEST(XmlBrowserDocument, ShowsAtMostTheTreesLimitButSavesAll)
{
    QString text = "<QLV>";
    for (int i = 0; i < 40000; ++i)
        text += "<p>" + QString::number(i) + "</p>";
    text += "</QLV>";
    XmlNode root = ParseXml(text.toUtf8(), XmlKeep::Everything);
    const TreeRows tree = ListTree(root);
    EXPECT_EQ(tree.Rows.size(), size_t(MostTreeNodes));
    EXPECT_TRUE(tree.Truncated);

    const QString path = Scratch("big.xml");
    SaveXmlDocument(path, root, "now");
    EXPECT_EQ(LoadXmlDocument(path).All("p").size(), 40000u);
    EXPECT_FALSE(ListTree(*root.Find("p")).Truncated);
}

/// The element children of a node as "name" or "name=text", in their order.
QStringList ElementsOf(const XmlNode& node)
{
    QStringList names;
    for (const XmlNode& child : node.Children) {
        if (IsElement(child))
            names << (child.Text.isEmpty() ? child.Name : child.Name + '=' + child.Text);
    }
    return names;
}

TEST(XmlBrowserDocument, ASaveKeepsWhatAnotherWriterChangedSinceTheRead)
{
    const QByteArray text = "<QLV version=\"1.0\" CRC=\"0\">\n"
                            "  <Document_Format>f</Document_Format>\n"
                            "  <Document_Note>n</Document_Note>\n"
                            "  <Card id=\"1\"><a>1</a></Card>\n"
                            "  <Script><![CDATA[a<b]]><?run now?></Script>\n"
                            "  <Pattern id=\"P\">\n    <Title>t</Title>\n    <Overlay n=\"1\"/>\n  </Pattern>\n"
                            "  <List id=\"L\">old</List>\n"
                            "  <Gone>x</Gone>\n"
                            "  <Kept>k</Kept>\n"
                            "</QLV>\n";
    const QString path = WriteScratch("shared.xml", text);
    QByteArray read;
    XmlNode ours = LoadXmlDocument(path, nullptr, &read);
    EXPECT_FALSE(MergeChangesSince(ours, read, path)); // the file as it was read

    // Here: a changed card, a changed title, an element deleted and one pasted at the end.
    Child(Child(ours, "Card"), "a").Text = "2";
    Child(Child(ours, "Pattern"), "Title").Text = "mine";
    CutBranch(ours, Child(ours, "Gone"));
    PasteBranch(ours, nullptr, "<Mine/>");

    // The other writer reads without the layout, stamps the header, adds an overlay to the pattern, replaces the list
    // and the card by new ones at the end, and removes the element that this side left alone.
    XmlNode theirs = ParseXml(text);
    theirs.Children.insert(std::ranges::find(theirs.Children, "Document_Note", &XmlNode::Name),
                           XmlNode{"Document_Last_Modified", "then"});
    theirs.Find("Pattern")->Add("Overlay").SetAttr("n", "2");
    theirs.Remove("List");
    theirs.Add("List", "new").SetAttr("id", "L");
    theirs.Remove("Card");
    theirs.Add("Card").SetAttr("id", "1").Add("a", "9");
    theirs.Remove("Kept");
    theirs.SetAttr("CRC", "12345");
    SaveBytes(path, XmlFileBytes(theirs));

    ASSERT_TRUE(MergeChangesSince(ours, read, path));
    EXPECT_EQ(read, BytesOf(path));
    EXPECT_EQ(ElementsOf(ours), (QStringList{"Document_Format=f", "Document_Last_Modified=then", "Document_Note=n",
                                             "Card", "Script", "Pattern", "Mine", "List=new", "Card"}));
    EXPECT_EQ(Markup(*ours.Find("Card"), XmlLayout::Dropped), "<Card id=\"1\"><a>2</a></Card>"); // changed here
    EXPECT_EQ(Markup(*ours.All("Card").back(), XmlLayout::Dropped), "<Card id=\"1\"><a>9</a></Card>");
    EXPECT_EQ(Markup(Child(ours, "Pattern"), XmlLayout::Dropped),
              "<Pattern id=\"P\"><Title>mine</Title><Overlay n=\"1\"/><Overlay n=\"2\"/></Pattern>");
    // What a writer that reads only the content does not keep, it did not change.
    EXPECT_EQ(Markup(Child(ours, "Script")), "<Script><![CDATA[a<b]]><?run now?></Script>");
    // Nothing is brought in twice, and each element that came in stands on a line of its own.
    EXPECT_FALSE(MergeChangesSince(ours, read, path));
    const QByteArray saved = SaveXmlDocument(path, ours, "now");
    EXPECT_TRUE(saved.contains("\n  <Document_Last_Modified>now</Document_Last_Modified>\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\n  <List id=\"L\">new</List>\n")) << saved.toStdString();
    EXPECT_EQ(CheckXmlCRC(ParseXml(saved, XmlKeep::Everything)), CrcState::Passed);

    // An element moved here takes the other writer's change where it now stands.
    SaveBytes(path, "<r>\n  <a>1</a>\n  <b>2</b>\n  <c>3</c>\n</r>\n");
    QByteArray movedRead;
    XmlNode moved = LoadXmlDocument(path, nullptr, &movedRead);
    ASSERT_TRUE(MoveBefore(moved, Child(moved, "c"), Child(moved, "a")));
    SaveBytes(path, "<r><a>1</a><b>2</b><c>4</c><d/></r>");
    ASSERT_TRUE(MergeChangesSince(moved, movedRead, path));
    EXPECT_EQ(ElementsOf(moved), (QStringList{"c=4", "a=1", "b=2", "d"}));

    // A file that is no document now, or a document of another root, is replaced as it stands.
    for (const QByteArray& other : {QByteArray("<QLV><a>"), QByteArray("<Other><a/></Other>")}) {
        SaveBytes(path, other);
        XmlNode copy = ours;
        QByteArray was = saved;
        EXPECT_FALSE(MergeChangesSince(copy, was, path)) << other.toStdString();
        EXPECT_EQ(Markup(copy), Markup(ours));
    }
}

TEST(XmlBrowserDocument, TellsWhereADocumentIsBroken)
{
    const QString path = Scratch("broken.xml");
    SaveBytes(path, "<r>\n<a>1</a>\n<b>2</c>\n</r>");
    try {
        LoadXmlDocument(path);
        ADD_FAILURE();
    } catch (const Error& error) {
        EXPECT_TRUE(error.Description().startsWith("XML Parsing Failure: ")) << error.Description().toStdString();
        EXPECT_TRUE(error.Description().endsWith("\nAt Line #3: <b>2</c>")) << error.Description().toStdString();
    }
    // An empty file, or one that ends early on an empty line, has no text to show for its line.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("<r>\n<a>1</a>\n")}) {
        SaveBytes(path, bytes);
        try {
            LoadXmlDocument(path);
            ADD_FAILURE();
        } catch (const Error& error) {
            EXPECT_TRUE(QRegularExpression("\nAt Line #[0-9]+:$").match(error.Description()).hasMatch())
                << error.Description().toStdString();
        }
    }
}

TEST(XmlBrowserDocument, KnowsItsFileNames)
{
    for (const char* name : {"a.xml", "b.XRDML", "c.xrd"})
        EXPECT_TRUE(IsXmlFileName(name)) << name;
    for (const char* name : {"a.xmlx", "xml", "a.txt"})
        EXPECT_FALSE(IsXmlFileName(name)) << name;

    // The program's command line: quotes around a path go, a quote or an apostrophe in its name stays.
    const QString path = Scratch("o'brien's scan.xml");
    SaveBytes(path, "<r/>");
    EXPECT_EQ(CommandLineDocument({"QLV-XML", path}), path);
    EXPECT_EQ(CommandLineDocument({"QLV-XML", '"' + path + '"'}), path);
    SaveBytes(Scratch("obriens scan.xml"), "<r/>");
    EXPECT_EQ(CommandLineDocument({"QLV-XML", Scratch("obriens scan.xml").replace("obriens", "o'briens")}), "");
    const QString quoted = Scratch("the \"best\" scan.xml");
    SaveBytes(quoted, "<r/>");
    EXPECT_EQ(CommandLineDocument({"QLV-XML", quoted}), quoted);
    SaveBytes(Scratch("notes.txt"), "x");
    EXPECT_EQ(CommandLineDocument({"QLV-XML", Scratch("notes.txt")}), "");
    EXPECT_EQ(CommandLineDocument({"QLV-XML"}), "");
}

} // namespace kelo
