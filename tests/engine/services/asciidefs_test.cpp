// Definition files of foreign text patterns: the text form and the two older binary forms.

#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/model/asciidefs.h"
#include "engine/model/openoptions.h"
#include "engine/services/asciidefs/asciidefeditor.h"
#include "engine/services/asciidefs/asciideffile.h"
#include "support/binarylayout.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// A definition that differs from the defaults in every field that each form holds.
AsciiDefRec Sample()
{
    AsciiDefRec d;
    d.XUnit = AsciiUnit::InverseD;
    d.RightJustify = true;
    d.VariableSteps = true;
    d.Delimiter = AsciiDelimiter::Comma;
    d.Items[ScanIdItem] = {true, 3, 40, "Sample:"};
    d.Items[StartAngleItem] = {true, 2, 6, "Start"};
    d.Items[AnodeItem] = {true, 1, 2, "\"Co\""};
    d.PointsPerLine = 4;
    d.DataCol = 12;
    d.DataWidth = 9;
    d.AngleOn = false;
    d.AngleCol = 3;
    d.AngleWidth = 10;
    d.IntensityFactor = 2.5f;
    d.AngleFactor = 0.5f;
    d.FixedStep = 0.02f;
    d.DataBegin = "[Data]";
    d.DataEnd = "END";
    d.FileMask = "*.csv";
    return d;
}

AsciiDefRec Read(const QByteArray& content)
{
    AsciiDefRec read;
    EXPECT_TRUE(ReadAsciiDef(false, WriteScratch("a.aff", content), read));
    return read;
}

TEST(AsciiDefFile, TheTwoBinaryFormsAreReadFieldByField)
{
    const AsciiDefRec sample = Sample();
    Bytes g4(437);
    g4.Text(0, "G4").Put<qint16>(2, {2, 1, 1, 3});
    g4.Put<qint16>(10, {1, 1, 0, 0, 0, 1, 0, 0, 0})
        .Put<qint16>(28, {3, 2, 1, 1, 1, 1, 1, 1, 1})
        .Put<qint16>(46, {40, 6, 8, 8, 8, 2, 8, 8, 8});
    g4.Put<qint16>(64, {4, 12, 9}).Put<qint16>(70, {0, 3, 10}).Put<float>(76, {2.5f, 0.5f, 0.02f});
    for (int item = 0; item < AsciiItemCount; ++item)
        g4.Text(88 + 32 * item, "2");
    g4.Text(88, "Sample:").Text(88 + 32, "Start").Text(88 + 5 * 32, "\"Co\"");
    g4.Text(376, "[Data]").Text(408, "END").Text(432, "*.csv");
    EXPECT_EQ(Read(g4), sample);

    // The oldest form has neither a tag nor the step fields, and uses every item whose text is not blank.
    Bytes old(482);
    old.Text(71, "*.csv");
    for (int item = 0; item < AsciiItemCount; ++item)
        old.Put<qint16>(76 + 36 * item + 32, {1, 8});
    old.Text(76, "Sample:").Put<qint16>(76 + 32, {3, 40});
    old.Text(76 + 36, "Start").Put<qint16>(76 + 36 + 32, {2, 6});
    old.Text(76 + 5 * 36, "\"Co\"").Put<qint16>(76 + 5 * 36 + 32, {1, 2});
    old.Text(400, "[Data]").Text(432, "END");
    old.Put<qint16>(450, {4, 12, 9}).Put<qint16>(456, {0, 3, 10}).Put<qint16>(462, {1});
    old.Text(464, "^,").Put<float>(470, {2.5f, 0.5f, 1.6f});
    AsciiDefRec oldest = sample;
    oldest.VariableSteps = false;
    oldest.FixedStep = 0;
    for (int item = 0; item < AsciiItemCount; ++item) {
        if (!oldest.Items[item].ItemOn)
            oldest.Items[item] = {false, 1, 8, ""};
    }
    EXPECT_EQ(Read(old), oldest);
}

TEST(AsciiDefFile, TheTextFormIsReadWithAMarkOfItsEncodingAndItsShortLinesSkipped)
{
    const AsciiDefRec sample = Sample();
    ASSERT_TRUE(WriteAsciiDef(Scratch("mine.aff"), sample));
    const QByteArray text = BytesOf(Scratch("mine.aff"));
    EXPECT_TRUE(text.startsWith("G5: Import & Export of Foreign Ascii Pattern Files\r\nITEM= 0  1  3  40 Sample:"));
    EXPECT_EQ(Read(text), sample);

    // As a text editor may save it.
    EXPECT_EQ(Read("\xEF\xBB\xBF" + text), sample);
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    EXPECT_EQ(Read(utf16.encode(QString::fromLatin1(text))), sample);

    // A line of six characters or fewer, and an item that does not exist, change nothing.
    const QByteArray edited = QByteArray(text).replace("DATA=[Data]", "DATA=2\r\nXXXX=[Data]") +
                              "ITEM= 9  1  1  8 Nine\r\nITEM=-1  1  1  8 Minus\r\n";
    AsciiDefRec kept = sample;
    kept.DataBegin = "Before";
    AsciiDefRec read = kept;
    ASSERT_TRUE(ReadAsciiDef(false, WriteScratch("b.aff", edited), read));
    EXPECT_EQ(read, kept);

    // Nor does a line that ends before some of its numbers, as one written by hand: the fields behind it keep their
    // values, where they were read as 0.
    const qsizetype misc = text.indexOf("MISC=");
    const qsizetype miscEnd = text.indexOf("\r\n", misc);
    QList<QByteArray> numbers = text.mid(misc + 5, miscEnd - misc - 5).simplified().split(' ');
    ASSERT_EQ(numbers.size(), 13);
    AsciiDefRec shortMisc = sample;
    shortMisc.DataWidth = 7;
    shortMisc.AngleWidth = 5;
    shortMisc.FixedStep = 0.5F;
    read = shortMisc;
    const QByteArray cut = QByteArray(text).replace(misc + 5, miscEnd - misc - 5, " " + numbers.mid(0, 10).join(' '));
    ASSERT_TRUE(ReadAsciiDef(false, WriteScratch("c.aff", cut), read));
    EXPECT_EQ(read, shortMisc);
}

TEST(AsciiDefFile, AFileOfEightyBytesOrLessIsMissing)
{
    const AsciiDefRec sample = Sample();
    for (const int size : {0, 80}) {
        const QString path = WriteScratch("short.aff", "G5: " + QByteArray(size - 4 > 0 ? size - 4 : 0, 'x'));
        AsciiDefRec read = sample;
        EXPECT_FALSE(ReadAsciiDef(false, path, read)) << size;
        EXPECT_EQ(read, sample);
        EXPECT_FALSE(ReadAsciiDef(true, path, read)) << size;
        EXPECT_EQ(read, AsciiDefRec());
    }
    AsciiDefRec read = sample;
    EXPECT_FALSE(ReadAsciiDef(false, Scratch("none.aff"), read));
    EXPECT_EQ(read, sample);
}

TEST(AsciiDefFile, OneThatIsThereButCannotBeReadIsNamedWhenTheProgramStarts)
{
    QByteArray unknownUnit;
    ASSERT_TRUE(WriteAsciiDef(Scratch("unit.aff"), {}));
    unknownUnit = BytesOf(Scratch("unit.aff")).replace("MISC= 0 ", "MISC= 7 ");
    const QByteArray damaged[]{Bytes(200).Text(0, "G4"), unknownUnit};
    for (const QByteArray& bytes : damaged) {
        const QString path = WriteScratch("both.aff", bytes);
        DefinitionFiles.Import = DefinitionFiles.Export = path;
        AsciiDefs = {Sample(), Sample()};
        User().Messages.clear();
        LoadAsciiDefs();
        EXPECT_EQ(AsciiDefs[AsciiImport], AsciiDefRec());
        EXPECT_EQ(AsciiDefs[AsciiExport], AsciiDefRec());
        ASSERT_EQ(User().Messages.size(), 1) << bytes.left(20).toStdString();
        EXPECT_TRUE(User().LastMessage().contains("Foreign Ascii Definition Cannot Be Read [" + path + ']'))
            << User().LastMessage().toStdString();
    }

    // One that is missing, or too short to count, is no news.
    DefinitionFiles.Import = Scratch("none.aff");
    DefinitionFiles.Export = WriteScratch("short.aff", QByteArray(80, 'x'));
    User().Messages.clear();
    LoadAsciiDefs();
    EXPECT_EQ(AsciiDefs[AsciiImport], AsciiDefRec());
    EXPECT_TRUE(User().Messages.isEmpty());
}

// The text after an item's numbers is its own, whatever separators or letters it holds.
TEST(AsciiDefFile, AKeywordReadsBackAsItWasSaved)
{
    for (const QString& keyword :
         {QString("Start\tAngle"), QString("2θ (Å)"), QString(",Start"), QString("12 34 | x")}) {
        AsciiDefRec saved = Sample();
        saved.Items[StartAngleItem].ItemFind = keyword;
        saved.DataBegin = keyword;
        ASSERT_TRUE(WriteAsciiDef(Scratch("keyword.aff"), saved));
        AsciiDefRec read;
        ASSERT_TRUE(ReadAsciiDef(false, Scratch("keyword.aff"), read));
        EXPECT_EQ(read, saved) << keyword.toStdString();
    }

    // Numbers that an editor parted with tabs.
    AsciiDefRec read;
    ASSERT_TRUE(ReadAsciiDef(
        false, WriteScratch("tabs.aff", "G5: x\r\nITEM=1\t1\t7\t12\tStart\r\n" + QByteArray(80, ' ')), read));
    EXPECT_EQ(read.Items[StartAngleItem], (AsciiItemRec{true, 7, 12, "Start"}));
}

// The saved definitions offered for a choice: those that read, and a word on the others, which are left out.
TEST(AsciiDefEditor, ListsTheSavedDefinitionsAndNamesThoseThatCannotBeRead)
{
    const QString folder = AllUsersDir;
    AllUsersDir = Scratch() + '/';
    AsciiDefRec comma;
    comma.FileMask = "*.csv";
    ASSERT_TRUE(WriteAsciiDef("comma.aff", comma));
    WriteScratch("unit.aff", BytesOf(Scratch("comma.aff")).replace("MISC= 0 ", "MISC= 7 "));
    WriteScratch("cut.aff", Bytes(200).Text(0, "G4"));

    const AsciiDefEditor editor(AsciiImport);
    ASSERT_EQ(editor.Entries().size(), 2) << editor.Entries().join(" | ").toStdString(); // and "Current Settings"
    EXPECT_TRUE(editor.Entries().front().startsWith("comma.aff <*.csv, "));
    const QString said = StatusLine().History.value(0);
    EXPECT_TRUE(said.startsWith("Foreign Ascii Definition Cannot Be Read [")) << said.toStdString();
    EXPECT_TRUE(said.contains(AsciiDefPath("unit.aff")) && said.contains(AsciiDefPath("cut.aff")))
        << said.toStdString();
    EXPECT_FALSE(said.contains("comma.aff")) << said.toStdString();
    AllUsersDir = folder;
}

} // namespace
} // namespace kelo
