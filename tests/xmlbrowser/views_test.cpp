/*
 * Checks what the XML browser shows for an element: the graph or picture that ReadScan takes from
 * it, and the table that ListOfResults builds from its children. Each test parses a small document
 * in memory and compares whole headings and rows, so column order, the blanks inside headings and
 * the filler for missing values all count. HasGraphData and ReadScan get the element together with
 * its parent, or null where there is none.
 */
#include "platform/xmlmarkup.h"
#include "xmlbrowser/resultlists.h"
#include "xmlbrowser/scan.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Keeps everything in the document, so that no test depends on what a narrower XmlKeep would drop.
XmlNode Parse(const char* text)
{
    return ParseXml(text, XmlKeep::Everything);
}

// Gathers the headings in column order, the hidden column's empty one included, so that one
// comparison covers both the number of columns and their names.
QStringList Headings(const ResultList& list)
{
    QStringList headings;
    for (const ResultColumn& column : list.Columns)
        headings << column.Heading;
    return headings;
}

} // namespace

TEST(XmlBrowserScan, ReadsTypedAndTextValues)
{
    // Three little-endian 32-bit values: 100 * (i + 1) - 400 gives -300, -200 and -100, which also
    // shows that the sign survives.
    QByteArray longs(12, '\0');
    for (int i = 0; i < 3; ++i)
        qToLittleEndian<qint32>(100 * (i + 1) - 400, longs.data() + 4 * i);
    // The added "x" makes 13 bytes, one more than three whole values need.
    const QString typed = "<ScanTrace><StartAngle>10</StartAngle><EndAngle>10.2</EndAngle><AngleStep>0.1</AngleStep>"
                          "<Data type=\"Long\" dt:dt=\"bin.base64\">" +
                          QString::fromLatin1((longs + "x").toBase64()) + "</Data></ScanTrace>";
    XmlNode pattern = ParseXml(typed.toUtf8(), XmlKeep::Everything);
    EXPECT_TRUE(HasGraphData(pattern, &pattern));
    ScanData scan = ReadScan(pattern, nullptr);
    EXPECT_EQ(scan.Values, (std::vector<double>{-300, -200, -100})); // the odd byte is left out
    EXPECT_DOUBLE_EQ(scan.AngleStep, 0.1);
    // The same values must be found from the Data element itself, where its parent is passed
    // along, as from the ScanTrace around it.
    const XmlNode& data = *pattern.Find("Data");
    EXPECT_TRUE(HasGraphData(data, &pattern));
    EXPECT_EQ(ReadScan(data, &pattern).Values.size(), 3u);

    // Values written as text are collected across the child elements in document order, and runs
    // of blanks between them count as one separator.
    XmlNode text = Parse("<ScanTrace><Data type=\"Long\" n=\"4\"><y>1 2</y><y> 3  4 </y></Data></ScanTrace>");
    EXPECT_EQ(ReadScan(text, nullptr).Values, (std::vector<double>{1, 2, 3, 4}));
    XmlNode own = Parse("<ScanTrace><Data type=\"Short\">5 6</Data></ScanTrace>");
    EXPECT_EQ(ReadScan(own, nullptr).Values, (std::vector<double>{5, 6}));
    // Double is not among the types read here: the result is empty, without an error.
    XmlNode other = Parse("<ScanTrace><Data type=\"Double\" dt:dt=\"bin.base64\">AAAAAAAA8D8=</Data></ScanTrace>");
    EXPECT_TRUE(ReadScan(other, nullptr).Values.empty());
    // Damaged values, with every one after the damage shifted, are not read.
    XmlNode damaged = Parse("<ScanTrace><Data type=\"Long\" dt:dt=\"bin.base64\">AAAA*AAAA</Data></ScanTrace>");
    EXPECT_THROW(ReadScan(damaged, nullptr), Error);
    XmlNode untyped = Parse("<ScanTrace><Data n=\"1\">5 6</Data></ScanTrace>");
    EXPECT_TRUE(ReadScan(untyped, nullptr).Values.empty()); // its first attribute must be the type
}

TEST(XmlBrowserScan, KeepsAPicturesBytes)
{
    const XmlNode graph = Parse("<Pattern><Graph type=\"JPG\" id=\"x\" dt:dt=\"bin.base64\">AAEC</Graph></Pattern>");
    const XmlNode& picture = graph.Children.front();
    EXPECT_TRUE(HasGraphData(picture, &graph));
    const ScanData scan = ReadScan(picture, &graph);
    EXPECT_EQ(scan.PictureType, "jpg");
    // The length is given because the first byte is zero; without it QByteArray would stop there
    // and compare as empty.
    EXPECT_EQ(scan.Picture, QByteArray("\x00\x01\x02", 3));
    // The element around a Graph has nothing to show itself, unlike the ScanTrace around a Data
    // element in the test before.
    EXPECT_FALSE(HasGraphData(graph, nullptr));
}

TEST(XmlBrowserLists, PlacesEachValueUnderItsOwnHeading)
{
    // The first Height holds two values in one text: "1234 (56.7%)" is split into 1234 under
    // Height and 56.7 under the percent column. The second peak has no percentage and no hkl, so
    // both cells get a single blank, which keeps its later values under their headings.
    const XmlNode peaks = Parse("<PeakSearch><Peak p=\"1\" hkl=\"1 0 0\" d=\"4.26\"><Height>1234 (56.7%)</Height>"
                                "<Background>100</Background></Peak>"
                                "<Peak p=\"2\" d=\"3.34\"><Height>2176</Height><Background>120</Background>"
                                "<Extra>e</Extra></Peak></PeakSearch>");
    const ResultList list = ListOfResults(peaks);
    EXPECT_EQ(Headings(list), QStringList({"p", "(hkl)", "d   ", "Height", "% ", "BG", ""}));
    ASSERT_EQ(list.Rows.size(), 2u);
    EXPECT_EQ(list.Rows[0], QStringList({"1", "1 0 0", "4.26", "1234", "56.7", "100", " "}));
    // Extra has no column from the first peak, so its value lands in the last, hidden one.
    EXPECT_EQ(list.Rows[1], QStringList({"2", " ", "3.34", "2176", " ", "120", "e"}));
    EXPECT_TRUE(list.Columns.back().Hidden);
    // The text form leaves the hidden column out, so its heading line ends with BG and no tab
    // follows.
    EXPECT_EQ(ResultListText("Peaks", list).split("\r\n").at(1), "p\t(hkl)\td   \tHeight\t% \tBG");
    EXPECT_EQ(ResultListTitle("PeakSearch"), "Peak Search");
}

TEST(XmlBrowserLists, AreLaidOutByTheirFirstRow)
{
    // A listing leaves out what a card does not have, as the first card's RIR here; what only a later row has goes
    // to the hidden last column, the row's last such value there.
    const ResultList phases = ListOfResults(
        Parse("<PhaseListing><Phase id=\"Quartz\"><Formula>Si O2</Formula><Card>46-1045</Card></Phase>"
              "<Phase id=\"Corundum\" Date=\"today\"><Formula>Al2 O3</Formula><RIR>1.00</RIR><Card>10-0173</Card>"
              "</Phase></PhaseListing>"));
    EXPECT_EQ(Headings(phases), QStringList({"id", "Formula", "Card", ""}));
    ASSERT_EQ(phases.Rows.size(), 2u);
    EXPECT_EQ(phases.Rows[0], QStringList({"Quartz", "Si O2", "46-1045", " "}));
    // Date and RIR are both unknown to the first row. They share the hidden cell, where 1.00
    // replaces "today".
    EXPECT_EQ(phases.Rows[1], QStringList({"Corundum", "Al2 O3", "10-0173", "1.00"}));

    // Each child of the first row has a column, also one of a name that came before in it: the value goes to the
    // first column of its name.
    const ResultList twice = ListOfResults(
        Parse("<Reflections><Reflection><hkl>1 0 0</hkl><hkl>0 1 0</hkl><d>3.1</d></Reflection></Reflections>"));
    EXPECT_EQ(Headings(twice), QStringList({"hkl", "hkl", "d  ", ""}));
    // The second hkl value overwrites "1 0 0" in the first hkl column, and the second hkl column
    // stays blank.
    EXPECT_EQ(twice.Rows.at(0), QStringList({"0 1 0", " ", "3.1", " "}));
}

TEST(XmlBrowserLists, ShowTheValueOfEachPhaseInItsOwnColumn)
{
    // A compact identification gives each peak a value for each phase with a line there, marked by the phase's id; a
    // comparison one for each other pattern. Each is shown, under its phase, and none of one phase under another.
    const ResultList compact = ListOfResults(Parse(
        "<Peak-ID-Compact><Peak n=\"1\" d=\"3.48\"><Height>31.2%</Height>"
        "<Delta-2T id=\"Corundum\">-0.010 (61.2%)</Delta-2T></Peak>"
        "<Peak n=\"2\" d=\"3.15\"><Height>100.0%</Height><Delta-2T id=\"Fluorite\">-0.008 (89.0%)</Delta-2T></Peak>"
        "<Peak n=\"3\" d=\"2.60\"><Height>29.0%</Height><Delta-2T id=\"Zincite\">0.002 (41.3%)</Delta-2T>"
        "<Delta-2T id=\"Corundum\">0.030 (1.2%)</Delta-2T></Peak>"
        "<Peak n=\"4\" d=\"1.30\"><Height>0.9%</Height></Peak></Peak-ID-Compact>"));
    // Columns with an id are gathered from all rows, not just the first: Fluorite first occurs in
    // the second peak and Zincite in the third. The n attribute gets no column.
    EXPECT_EQ(Headings(compact),
              QStringList({"d", "Height", "Delta-2T Corundum", "Delta-2T Fluorite", "Delta-2T Zincite", ""}));
    ASSERT_EQ(compact.Rows.size(), 4u);
    EXPECT_EQ(compact.Rows[0], QStringList({"3.48", "31.2%", "-0.010 (61.2%)", " ", " ", " "}));
    EXPECT_EQ(compact.Rows[1], QStringList({"3.15", "100.0%", " ", "-0.008 (89.0%)", " ", " "}));
    // In the document Zincite comes before Corundum in this peak, so the cells must be filled by
    // id and not by position.
    EXPECT_EQ(compact.Rows[2], QStringList({"2.60", "29.0%", "0.030 (1.2%)", " ", "0.002 (41.3%)", " "}));
    EXPECT_EQ(compact.Rows[3], QStringList({"1.30", "0.9%", " ", " ", " ", " "}));

    // One other pattern keeps the plain heading; values of the same name without an id are as before.
    const ResultList comparison = ListOfResults(
        Parse("<PeakComparison><Peak d=\"3.13\"><Delta-2T id=\"b.xy\">0.041</Delta-2T></Peak></PeakComparison>"));
    EXPECT_EQ(Headings(comparison), QStringList({"d", "Delta-2T", ""}));
    EXPECT_EQ(comparison.Rows[0], QStringList({"3.13", "0.041", " "}));
}

TEST(XmlBrowserLists, BuildsEachKindOfTable)
{
    const ResultList atoms = ListOfResults(
        Parse("<AsymmetryAtoms><Atom n=\"1\" id=\"abc\" h=\"2\"><Occupancy>0.5</Occupancy><Pos><x/><y/></Pos></Atom>"
              "<Atom n=\"2\" id=\"d\"><Occupancy>1</Occupancy></Atom></AsymmetryAtoms>"));
    // Neither the atom's number n nor Pos, which holds only empty elements, gets a column.
    EXPECT_EQ(Headings(atoms), QStringList({"id", "h", "Occ", ""}));
    // Alignment follows the kind of value: "abc" stays left, the number 2 goes right.
    EXPECT_FALSE(atoms.Columns[0].RightAligned);
    EXPECT_TRUE(atoms.Columns[1].RightAligned);
    EXPECT_EQ(atoms.Rows[1], QStringList({"d", " ", "1", " "}));

    const ResultList lines =
        ListOfResults(Parse("<d-I-List d=\"Nanometer\"><Peak d=\"0.4\">100</Peak><Peak>50</Peak></d-I-List>"));
    // The unit in the d heading comes from the list's own d attribute, and the text of each Peak
    // becomes its intensity.
    EXPECT_EQ(Headings(lines), QStringList({"d(nm)", "Intensity", ""}));
    EXPECT_EQ(lines.Rows[1], QStringList({" ", "50", " "}));

    const ResultList bonds = ListOfResults(
        Parse("<BondDistances><Distance From=\"Si\" To=\"O\">1.6</Distance><Distance From=\"O\">2</Distance>"
              "</BondDistances>"));
    // Bond tables have fixed headings and no hidden last column. A missing To is still filled with
    // a blank, so that the distance stays in the third column.
    EXPECT_EQ(Headings(bonds), QStringList({"From", "To", "Distance"}));
    EXPECT_EQ(bonds.Rows[1], QStringList({"O", " ", "2"}));
    // The angle headings do not depend on the attributes present: here there is only an A, and
    // From, To, To still appear.
    EXPECT_EQ(Headings(ListOfResults(Parse("<BondAngles><Angle A=\"a\">1</Angle></BondAngles>"))),
              QStringList({"From", "To", "To", "Angle"}));

    // Zero matters here: a test for numbers that took a result of 0 as a failed conversion would
    // align the first two as text.
    for (const char* align : {"0", "0.00", "-1.5"})
        EXPECT_TRUE(
            ListOfResults(ParseXml(QString("<Reflections><Reflection v=\"%1\"/></Reflections>").arg(align).toUtf8()))
                .Columns.front()
                .RightAligned)
            << align;
    // A list without rows has no first row to take columns from, and an element of an unknown name
    // gives no table even though it holds a Peak. Both come back empty, without an error.
    EXPECT_TRUE(ListOfResults(Parse("<Reflections/>")).Columns.empty());
    EXPECT_TRUE(ListOfResults(Parse("<Other><Peak/></Other>")).Columns.empty());
}

} // namespace kelo
