/*
 * These tests build a small reference index from scratch data or an in-memory SQL database, turn
 * an entry into a FormattedCard, and check what the text, line table, export, overlay and print
 * functions make of it. An index has to be built before FormatCard can find a card by its id,
 * whereas FormatOverlayCard reads a card from the shared RefOverlay, at position 1 here. Overlays
 * and Prefs are program-wide state, so the order of loading, calculating and replacing within a
 * test matters.
 */
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/model/anodes.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/refdb/builder/indexbuilder.h"
#include "engine/refdb/card/cardspacings.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/samplecards.h"
#include "engine/refdb/sources/relational.h"
#include "engine/reports/card/cardexport.h"
#include "engine/reports/card/cardlinetable.h"
#include "engine/reports/card/printedcard.h"
#include "engine/xmlfiles/document.h"
#include "platform/textfile.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"

#include <QSqlQuery>

namespace kelo {
namespace {

// Positions in AnodeTable, whose wavelength turns a d-spacing into an angle.
constexpr int Copper = 0;
constexpr int Molybdenum = 1;

/// Calcite, with every kind of record, and urea with next to none.
void InstallDataFile()
{
    // The first two digits and the last four make the id {5, 586}, printed as 05-0586.
    const char* number = "050586";
    const QByteArrayList more{
        DataRecord(number, '4', {{1, "P1"}, {30, "2.710"}, {51, "100.09"}, {61, "367.78"}}),
        DataRecord(number, '9', {{1, "JOURNA"}, {7, "12"}, {11, "345"}, {22, "Orl, P."}, {68, "ST"}}),
        DataRecord(number, 'A', {{1, "hR"}, {3, "10.00"}}), DataRecord(number, 'B', {{1, "Run at T=25 C. Pure."}}),
        DataRecord(number, 'F', {{1, "CuKa"}, {23, "Ni"}, {41, "F"}, {43, "114.6"}, {50, "Si"}, {57, "I"}})};
    // Records are padded to 80 columns and follow one another without line breaks, so the padding
    // alone separates them. The text for JOURNA mentions JOURNB, yet the card is expected to print
    // it as it stands.
    WriteScratch("codens.dat", QByteArray("JOURNA Formerly JOURNB and others").leftJustified(80, ' ') +
                                   QByteArray("JOURNB Second").leftJustified(80, ' '));
    WriteScratch("Minerals.def", QByteArray("CAL   Calcite").leftJustified(32, ' '));
    LoadPDFIndex();
    const QString path = WriteScratch("cards.dat", (MineralCard(number) + more + OrganicCard("080822")).join());
    // ASSERT_TRUE returns from the function it stands in and so needs a void one. A failure here
    // ends this helper, not the calling test. Both subfiles are indexed because urea is looked up
    // as well as calcite.
    ASSERT_TRUE(BuildIndex({IndexSource::PdfDataFile, path, {Subfile::Inorganics, Subfile::Organics}}).Done);
}

FormattedCard Calcite(int anode = Copper)
{
    InstallDataFile();
    return FormatCard({.Id = {5, 586}}, anode).value();
}

TEST(CardText, AgreesWithTheDataFile)
{
    const FormattedCard card = Calcite();
    EXPECT_EQ(CardHeaderLine(card), "PDF#05-0586: QM=Star(S); d=Gandolfi(114.6mm); I=Diffractometer");
    // The angles follow from the outermost lines: 1.5406 / (2 x 3.86) = 0.1996, whose arcsine
    // doubled is 23.022 degrees. A value the card lacks, such as the melting point, keeps its
    // label with nothing after it, and the comment is broken after its first sentence.
    EXPECT_EQ(BuildCardText(card).join('\n').toStdString(),
              "Calcite\n"
              "Ca C O3\tColorless, white\n"
              "Radiation=CuKa\tLambda=1.5406\tFilter=Ni\n"
              "Calibration=Internal(Si)\t2T=23.022-31.418\tI/Ic(RIR)=2.00\n"
              "Ref: Tarn, J., Vesk, K.\n"
              "Second (1953)\n"
              "Rhombohedral - (Unknown),  R-3c (167)\tZ=6\tmp=\n"
              "CELL: 4.989 x 4.989 x 17.062 <90.0 x 90.0 x 120.0>\tP.S=hR10 (?)\n"
              "Density(c)=2.711\tDensity(m)=2.710\tMwt=100.09\tVol=367.78\t\n"
              "Ref: Orl, P.\n"
              "Formerly JOURNB and others, v12 p345\n"
              "Strong Lines: 3.04/X  3.86/1\n"
              "NOTE:  Run at T=25 C.\n"
              "Pure.");
    EXPECT_EQ(CardLineTable(card).Row(3).Cells[3], "<1");

    // The journal list may also hold one record a line.
    WriteScratch("codens.dat", QByteArray("JOURNA Formerly JOURNB and others").leftJustified(80, ' ') + "\r\n" +
                                   QByteArray("JOURNB Second").leftJustified(80, ' ') + "\r\n");
    // The first card was formatted before the file was overwritten, so its text is the yardstick
    // for the layout with line breaks.
    EXPECT_EQ(BuildCardText(FormatCard({.Id = {5, 586}}, Copper).value()), BuildCardText(card));

    const FormattedCard urea = FormatCard({.Id = {8, 822}}, Copper).value();
    EXPECT_EQ(CardHeaderLine(urea), "PDF#08-0822(Deleted): QM=(Unknown); d=(Unknown); I=(Unknown)");
    // Joining the two strings checks both at once: the name is Urea and the quality mark is empty.
    EXPECT_EQ(urea.Text.CardName + urea.Quality.Mark, "Urea");
}

TEST(CardText, ComesFromTheTablesOfARelationalDatabase)
{
    {
        // An in-memory SQLite database belongs to its connection and vanishes when that closes.
        // The connection stays registered under its name after this handle goes out of scope, and
        // BuildIndex gets that name in place of a file path.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "RDB-Cards");
        database.setDatabaseName(":memory:");
        ASSERT_TRUE(database.open());
        for (const char* statement :
             {"create table tbl_Cellpar (IDNUM, XTSLSYS, DBCODE, A, B, C, ALPHA, BETA, GAMMA, SPGR, UCSOURCE, DM, DX)",
              "insert into tbl_Cellpar values ('P050586', 'C', 'D', 5.4309, null, null, null, null, null, 'Fd-3m', "
              "'P', null, 2.329)",
              "create table tbl_Compound_Name (IDNUM, CompoundName)",
              "insert into tbl_Compound_Name values ('P050586', 'Silicon')",
              "create table tbl_Chemical_Formula (IDNUM, ChemicalFormula)",
              "insert into tbl_Chemical_Formula values ('P050586', 'Si')",
              "create table tbl_LitRef_Primary_Reference (IDNUM, Coden, Vol, Page, Year, Author)",
              "insert into tbl_LitRef_Primary_Reference values ('P050586', 'JOURNA', 13, null, 1976, 'Tarn')",
              "create table tbl_LitRef_PF_ST (IDNUM, CAS, Coden, Vol, Page, Year, Author)",
              "insert into tbl_LitRef_PF_ST values ('P050586', '7440-21-3', null, null, null, null, null)",
              "create table tbl_LitRef_Codens_Lookup (Coden, Journal)",
              "insert into tbl_LitRef_Codens_Lookup values ('JOURNA', 'First')"})
            ASSERT_TRUE(QSqlQuery(database).exec(statement)) << statement;
    }
    LoadPDFIndex();
    ASSERT_TRUE(BuildIndex({IndexSource::Relational, "RDB-Cards", {Subfile::Inorganics}}).Done);

    const FormattedCard card = FormatCard({.Id = {5, 586}}, Copper).value();
    const QStringList text = BuildCardText(card);
    EXPECT_EQ(CardTitle(card), "PDF#05-0586(RDB)(Deleted)");
    // The null page is left out of the first reference, and the second, which has a CAS number but
    // no journal or author, becomes Ibid.
    EXPECT_EQ(text[0] + '|' + text[5] + '|' + text[9], "Silicon|First, v13 (1976)|Ref: Ibid.");
    EXPECT_EQ(text[6], "Cubic - Powder Diffraction,  Fd-3m\tZ=\tmp=");
    // The row gives just one edge, 5.4309; for a cubic cell the other edges are copied from it and
    // the angles become 90.
    EXPECT_EQ(card.Text.CellText, "CELL: 5.4309 x 5.4309 x 5.4309 <90.0 x 90.0 x 90.0>");
    EXPECT_EQ(card.Text.CASText, "CAS#7440-21-3");
    const QString path = Scratch() + "/silicon.xml";
    ASSERT_TRUE(SaveCard(path, card));
    EXPECT_EQ(OpenXmlDocument(path).value().Find("Card")->TextOf("CAS-Number"), "7440-21-3");
    CloseReferenceDb();
}

TEST(CardExport, KeepsOneWholeCardInAnXmlDocument)
{
    const FormattedCard card = Calcite();
    const QString path = Scratch() + "/cards.xml";
    // Saving twice to one path must replace the card already there, not add a second one.
    ASSERT_TRUE(SaveCard(path, card) && SaveCard(path, card));

    const XmlNode root = OpenXmlDocument(path).value();
    ASSERT_EQ(root.All("Card").size(), 1U);
    const XmlNode& saved = *root.Find("Card");
    EXPECT_EQ(saved.Attr("PDF"), "05-0586");
    // The export keeps the comment in one piece, unlike the card text, which splits it into two
    // lines.
    EXPECT_EQ(saved.TextOf("Comment"), "Run at T=25 C. Pure.");
    EXPECT_EQ(saved.Find("UnitCell")->ValueOf("Gamma"), 120);
    EXPECT_EQ(saved.Find("d-I-List")->Attr("id"), "Calcite, Ca C O3");

    // The same call writes plain text here, as the file extension picks the format.
    ASSERT_TRUE(SaveCard(Scratch() + "/card.txt", card));
    const QStringList lines = ReadLines(Scratch() + "/card.txt");
    EXPECT_EQ(lines.first(), CardHeaderLine(card));
    EXPECT_TRUE(lines.last().trimmed().startsWith("31.418")) << qPrintable(lines.last());
    // A missing folder is not created; the save reports failure.
    EXPECT_FALSE(SaveCard(Scratch() + "/none/card.txt", card));
}

TEST(CardSpacings, UseTheCardsAnodeAndReachTheOverlayInAnyOrder)
{
    InstallDataFile();
    ASSERT_TRUE(LoadOverlayCard({.Id = {5, 586}}));
    FormattedCard card = FormatOverlayCard(1, Molybdenum);
    ReplaceOverlayDSpacings(card);
    // No spacings have been calculated yet, so the overlay keeps its measured 3.86.
    EXPECT_FLOAT_EQ(RefOverlay[1].Lines[0].D, 3.86F);

    ASSERT_TRUE(CalcCardSpacings(card));
    ASSERT_TRUE(SortCardLines(card, LineOrder::FallingIntensity));
    const Table table = CardLineTable(card);
    // The differences are measured minus calculated: 3.035 - 3.0355 = -0.0005, and likewise for
    // the angle, which is that of molybdenum radiation.
    EXPECT_EQ(table.Row(1).Cells.last(4), (QStringList{"3.0355", "-0.0005", "13.419", "0.002"}));
    EXPECT_EQ(table.Row(3).Cells.last(), " ");

    // The card is now sorted by intensity while the overlay still has its own order, so each
    // spacing must find its own line and not go by position. The third line has no calculated
    // value and keeps 2.845.
    ReplaceOverlayDSpacings(card);
    EXPECT_NEAR(RefOverlay[1].Lines[0].D, 3.8545, 1e-4);
    EXPECT_NEAR(RefOverlay[1].Lines[1].D, 3.0355, 1e-4);
    EXPECT_FLOAT_EQ(RefOverlay[1].Lines[2].D, 2.845F);
}

TEST(CardText, TheRangeOfAnglesIsThatOfTheLinesInReach)
{
    AddOverlay({.Name = "Fine lines",
                .Lines = {{.D = 3, .Intensity = 100}, {.D = 1, .Intensity = 50}, {.D = 0.7F, .Intensity = 20}},
                .ScaleBase = 100});
    // Bragg's law: the sine of half the angle is wavelength / 2d. For copper and d = 0.7 that is
    // 1.5406 / 1.4 = 1.10, which no angle has, so the range ends at d = 1. The shorter molybdenum
    // wavelength reaches all three lines.
    const auto angleOf = [](float d, int anode) {
        return Format2Theta(SinToTwoTheta(AnodeTable[anode].KAlpha1 / 2 / d));
    };
    EXPECT_EQ(FormatOverlayCard(1, Copper).Text.TwoThetaRange, angleOf(3, Copper) + '-' + angleOf(1, Copper));
    EXPECT_EQ(FormatOverlayCard(1, Molybdenum).Text.TwoThetaRange,
              angleOf(3, Molybdenum) + '-' + angleOf(0.7F, Molybdenum));

    // A line out of reach has no variable-slit intensity, and leaves the strongest of those in reach at 100 %.
    RefOverlay[1].Lines[2].Intensity = 60;
    Prefs.OverlayVariableSlit = true;
    const FormattedCard card = FormatOverlayCard(1, Copper);
    EXPECT_EQ(card.Text.StrongLines, "1.00/X  3.00/7");
    const Table table = CardLineTable(card);
    // The figures match weighting by the sine of half the angle: 100 x 0.257 = 25.7 and 50 x 0.770
    // = 38.5, so the second line becomes 100 and the first 67. In the strong lines, 67 is
    // shortened to 7 and 100 to X.
    EXPECT_EQ(table.Row(1).Cells[3] + ' ' + table.Row(2).Cells[3] + ' ' + table.Row(3).Cells[3], "67.0 100.0 <1");
    Prefs.OverlayVariableSlit = false;

    RefOverlay[1].Lines = {{.D = 0.7F, .Intensity = 100}};
    EXPECT_EQ(FormatOverlayCard(1, Copper).Text.TwoThetaRange, "") << "no line lies at 180 degrees";
}

TEST(PrintedCard, HasEveryLineOnceHoweverManyPagesThatTakes)
{
    FormattedCard card = Calcite();
    // The card is captured by reference, so a later call draws whatever lines it holds by then.
    // Each page yields one list of its texts.
    const auto texts = [&] {
        QList<QStringList> pages;
        for (const auto& sheet :
             RecordReport([&](ReportPage& page) { DrawPrintedCard(page, card, SimulatedPattern::With); }))
            pages << sheet.Texts();
        return pages;
    };
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(texts()[0].count("1/(2d)"), 2);
    EXPECT_EQ(texts()[0].filter("Simulation Parameters: Fixed-Slit").size(), 1);
    {
        const ScopedPdfPrinter printer("card");
        EXPECT_TRUE(PrintPDFCard(card, SimulatedPattern::With));
        EXPECT_EQ(printer.Pages(), 1);
    }

    card.Lines.assign(400, card.Lines[1]);
    const QList<QStringList> pages = texts();
    EXPECT_GT(pages.size(), 1);
    EXPECT_FALSE(pages[0].contains("1/(2d)"));
    // Counting over all pages joined together shows that page breaks neither drop nor repeat a
    // line; count matches whole strings, so 3.04 among the strong lines does not add to it.
    EXPECT_EQ(std::accumulate(pages.begin(), pages.end(), QStringList()).count("3.0350"), 400);
}

} // namespace
} // namespace kelo
