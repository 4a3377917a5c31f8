/*
 * Checks the checksum, the writing and the reading of XML markup. The checksum tests build a tree
 * of nodes, change it or its markup and compare the sums. The reading tests hand bytes or a file
 * to the parser and look at the nodes, or at the description and line of the error. Very long tags
 * and texts have tests of their own, for speed, order, line numbers and limits.
 */
#include "platform/error.h"
#include "platform/xmlmarkup.h"
#include "support/sandbox.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace kelo {

TEST(XmlChecksum, KnownSums)
{
    EXPECT_EQ(XmlCRC("<a>bc"), 1660969473);
    EXPECT_EQ(XmlCRC("<QLV/>"), 2);
    EXPECT_EQ(XmlCRC("a"), 4);
    EXPECT_EQ(XmlCRC("ab"), 2);
}

TEST(XmlChecksum, IgnoresTheRootsStartTagOnly)
{
    XmlNode root{"QLV"};
    root.SetAttr("version", "1.0").SetAttr("CRC", "0");
    root.Add("Note", "12.5").SetAttr("unit", "deg");
    const qint64 sum = XmlCRC(Markup(root));

    // The sum is stored in the root's own start tag, so that tag must not count, or storing the
    // sum would change it.
    root.SetAttr("CRC", "987").SetAttr("version", "2.0");
    EXPECT_EQ(XmlCRC(Markup(root)), sum);

    // The three changes touch a child's text, a child's attribute and the root's end tag, so each
    // of these does count.
    for (const auto& [from, to] : {std::pair("12.5", "12.6"), {"deg", "dog"}, {"</QLV>", "</QLW>"}})
        EXPECT_NE(XmlCRC(Markup(root).replace(from, to)), sum) << from;
}

TEST(XmlChecksum, IsCheckedAsANumber)
{
    XmlNode root{"QLV"};
    root.Add("Note", "text");
    EXPECT_EQ(CheckXmlCRC(root), CrcState::Missing);

    SetXmlCRC(root);
    EXPECT_EQ(CheckXmlCRC(root), CrcState::Passed);
    const std::optional<QString> sum = root.Attr("CRC");
    ASSERT_TRUE(sum);
    // Leading zeros change the text but not the number. A value that is no number at all fails,
    // and is not taken for a missing one.
    root.SetAttr("CRC", "00" + *sum);
    EXPECT_EQ(CheckXmlCRC(root), CrcState::Passed);
    root.SetAttr("CRC", "none");
    EXPECT_EQ(CheckXmlCRC(root), CrcState::Failed);
}

TEST(XmlMarkup, ReadsBackWhatItWrites)
{
    XmlNode root{"QLV"};
    // The names are set out of alphabetical order to show that their order is kept. XML readers
    // turn a plain tab in an attribute into a blank, and \r\n in a text into \n, so both survive
    // only if written as character references.
    root.SetAttr("b", "1").SetAttr("a", "x\t\"<&>\" y");
    root.Add("Empty");
    // Add returns the new child, so Inner goes into Text, which then has both a text and a child.
    root.Add("Text", "1 < 2 & 3\r\n4").Add("Inner");
    const QString markup = Markup(root);

    const XmlNode back = ParseXml(XmlFileBytes(root));
    EXPECT_EQ(Markup(back), markup);
    EXPECT_EQ(back.Attributes.front().Name, "b");
    EXPECT_EQ(back.TextOf("Text"), "1 < 2 & 3\r\n4");
}

TEST(XmlMarkup, RefusesEntitiesAndBrokenDocuments)
{
    // The first document is well formed and is refused for its entity; the others are cut off,
    // empty or without markup.
    for (const QByteArray bytes : {"<!DOCTYPE QLV [<!ENTITY a 'b'>]><QLV>&a;</QLV>", "<QLV><cut", "", "no markup"})
        EXPECT_THROW(ParseXml(bytes), Error) << bytes.toStdString();
}

/// One element with `count` attributes, each on a line of its own, then a child.
QByteArray ManyAttributes(int count, const QByteArray& tagEnd = ">")
{
    QByteArray bytes = "<?xml version=\"1.0\"?>\n<QLV";
    for (int i = 0; i < count; ++i)
        bytes += "\n a" + QByteArray::number(i) + "=\"v&amp;" + QByteArray::number(i) + '"';
    return bytes + tagEnd;
}

TEST(XmlMarkup, ReadsAnElementOfManyAttributesInTheirOrderAndQuickly)
{
    QElapsedTimer clock;
    clock.start();
    const XmlNode root = ParseXml(ManyAttributes(100000) + "<Child b='1'/>text</QLV>");
    // About 0.2 s; in quadratic time it took 25 s. The bound leaves room for a busy machine.
    EXPECT_LT(clock.elapsed(), 8000);
    ASSERT_EQ(root.Attributes.size(), 100000U);
    // Neighbours in the middle and both ends are checked, so that an attribute lost or moved where
    // the tag is split would show.
    for (const int i : {0, 63, 64, 65, 99999})
        EXPECT_EQ(root.Attributes[size_t(i)].Name, "a" + QString::number(i)) << i;
    EXPECT_EQ(root.Attributes.back().Value, "v&99999");
    ASSERT_EQ(root.Children.size(), 1U);
    EXPECT_EQ(root.Children.front().Name, "Child");
    EXPECT_EQ(root.Text, "text");

    // An empty element, and a document whose own elements bear the name that the long tag is split into.
    const XmlNode empty = ParseXml(ManyAttributes(200, "/>"));
    EXPECT_EQ(empty.Attributes.size(), 200U);
    EXPECT_TRUE(empty.Children.empty());
    const XmlNode named = ParseXml(ManyAttributes(130) + "<kelo-attributes c='2'/></QLV>");
    EXPECT_EQ(named.Attributes.size(), 130U);
    ASSERT_EQ(named.Children.size(), 1U);
    EXPECT_EQ(*named.Children.front().Attr("c"), "2");
}

TEST(XmlMarkup, RefusesARepeatedAttributeOfALongTagAtItsLine)
{
    const QByteArray late = ManyAttributes(100000, "") + "\n a17=\"again\"/>";
    try {
        ParseXml(late);
        FAIL() << "read a repeated attribute";
    } catch (const XmlSyntaxError& error) {
        EXPECT_EQ(error.Description(), "Attribute 'a17' redefined.");
        EXPECT_EQ(error.Line(), 100003);
    }
    // A fault after a long tag is found at its own line.
    try {
        ParseXml(ManyAttributes(300) + "\n<Child>\n</Other></QLV>");
        FAIL() << "read a mismatched tag";
    } catch (const XmlSyntaxError& error) {
        EXPECT_EQ(error.Line(), 304);
    }
}

TEST(XmlMarkup, RefusesADocumentOrATextBeyondTheLimitsBeforeReadingThemWhole)
{
    const QString path = Scratch("huge.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<QLV><Graph dt:dt='bin.base64'>");
    ASSERT_TRUE(file.resize(qint64(1) << 30)); // Sparse: no gigabyte is written, and none must be read.
    file.close();
    try {
        ReadXmlFile(path);
        FAIL() << "read a gigabyte";
    } catch (const XmlSyntaxError& error) {
        EXPECT_EQ(error.Description(), "XML Document Too Large: 1.0GB (Max 256.0MB Allowed)!");
    }

    // One character more than is allowed, so the limit itself is tested and not just some huge
    // size.
    const QByteArray text(LongestXmlText + 1, 'A');
    // The second document is never closed, yet the error must be the length of its text and not
    // the missing end tag. The third shows that CDATA counts towards the same limit.
    for (const QByteArray& document : {"<QLV>\n<Graph>" + text + "</Graph></QLV>", "<QLV>\n<Graph>" + text,
                                       "<QLV>\n<Graph><![CDATA[" + text + "]]></Graph></QLV>"}) {
        try {
            ParseXml(document);
            ADD_FAILURE() << "read a text beyond the limit";
        } catch (const XmlSyntaxError& error) {
            EXPECT_EQ(error.Description(), "Text of <Graph> Too Long (Max 67108864 Characters Allowed)!");
            // The line is that of the <Graph> tag, after the one line break in each document.
            EXPECT_EQ(error.Line(), 2);
        }
    }
    // A text within the limit must still come through whole.
    EXPECT_EQ(ParseXml("<QLV><Graph>" + text.left(1000) + "</Graph></QLV>").TextOf("Graph").size(), 1000);
}

} // namespace kelo
