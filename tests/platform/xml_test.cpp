#include "platform/error.h"
#include "platform/xmlmarkup.h"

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

    root.SetAttr("CRC", "987").SetAttr("version", "2.0");
    EXPECT_EQ(XmlCRC(Markup(root)), sum);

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
    root.SetAttr("CRC", "00" + *root.Attr("CRC"));
    EXPECT_EQ(CheckXmlCRC(root), CrcState::Passed);
    root.SetAttr("CRC", "none");
    EXPECT_EQ(CheckXmlCRC(root), CrcState::Failed);
}

TEST(XmlMarkup, ReadsBackWhatItWrites)
{
    XmlNode root{"QLV"};
    root.SetAttr("b", "1").SetAttr("a", "x\t\"<&>\" y");
    root.Add("Empty");
    root.Add("Text", "1 < 2 & 3\r\n4").Add("Inner");
    const QString markup = Markup(root);

    const XmlNode back = ParseXml(XmlFileBytes(root));
    EXPECT_EQ(Markup(back), markup);
    EXPECT_EQ(back.Attributes.front().Name, "b");
    EXPECT_EQ(back.TextOf("Text"), "1 < 2 & 3\r\n4");
}

TEST(XmlMarkup, RefusesEntitiesAndBrokenDocuments)
{
    for (const QByteArray bytes : {"<!DOCTYPE QLV [<!ENTITY a 'b'>]><QLV>&a;</QLV>", "<QLV><cut", "", "no markup"})
        EXPECT_THROW(ParseXml(bytes), Error) << bytes.toStdString();
}

} // namespace kelo
