// The texts of a card of the PDF data file or the crystal-data file.

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/refdb/card/cardfields.h"
#include "engine/refdb/card/strings.h"
#include "engine/refdb/sources/cardrecords.h"
#include "engine/refdb/sources/datafile.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {
namespace {

using Records = std::vector<CardRecord>;

// Keeps the order of the card, on which callers rely when they take the front record as the first
// of its kind.
Records OfKind(const QStringList& records, char kind)
{
    Records found;
    for (const QString& text : records)
        if (CardRecord(text).Kind() == kind)
            found.emplace_back(text);
    return found;
}

/// The record that begins with `key`, in a file of records of one length.
std::optional<QString> FindKeyedRecord(const QString& path, int length, const QString& key)
{
    const QByteArray bytes = ReadBytes(path);
    const QByteArray start = key.toLatin1();
    // Looks only at the beginnings of records, so a key that turns up in the middle of one is not
    // mistaken for a match.
    for (qsizetype at = 0; at < bytes.size(); at += length)
        if (QByteArrayView(bytes).sliced(at).startsWith(start))
            return FromAnsi(bytes.mid(at, length));
    return {};
}

/// `code` is "m" and three letters. It stands for itself when the list of classes is not there.
QString MineralClassName(const QString& code)
{
    constexpr int ClassRecordLength = 32;
    const QString path = FindFile(ReferenceDataFile(MineralClassFileName));
    // The "m" is dropped and the rest padded to three characters, so that "mAB" looks for "AB "
    // and does not hit the record of "ABC".
    const auto record =
        path.isEmpty() ? std::nullopt : FindKeyedRecord(path, ClassRecordLength, code.mid(1, 3).leftJustified(3));
    // The name begins at the seventh character of the record and ends at the first space after it.
    return record ? StripFormatCodes(record->mid(6).trimmed().section(' ', 0, 0)) : code;
}

// Empty when the record has no coden or the list does not know it, which TakeDataReference() takes
// as the sign of free text. If the list itself is missing, a message saying so stands in place of
// the citation.
QString LookupCodenJournal(const CardRecord& record)
{
    if (record.View(1, 1).isEmpty())
        return {};
    constexpr int CodenLength = 6;
    const QString path = ReferenceDataFile(CodenFileName);
    if (!FileExists(path))
        return ResTextSub(Str::FileMissing, path);
    const QStringList journals = ReadJournalRecords();
    // Padded to its full six characters, so that a short coden matches only itself and not a
    // longer one with the same beginning.
    const QString coden = record.Text(1, CodenLength).leftJustified(CodenLength);
    const auto journal = std::ranges::find_if(journals, [&](const QString& entry) { return entry.startsWith(coden); });
    if (journal == journals.end())
        return {};
    // In the list a journal's name follows its coden after one more character. In the card's
    // record the volume is in columns 7 to 10, the page in 11 to 15 and the year in 17 to 20,
    // counted from 1 with both ends included.
    return CitationText(
        {journal->mid(CodenLength + 1).trimmed(), record.Text(7, 10), record.Text(11, 15), record.Text(17, 20)});
}

void TakeCell(const CardRecord& record, FormattedCard& card)
{
    CardSummary& summary = card.Card.Summary;
    summary.Edge = {record.Number(1, 9), record.Number(10, 18), record.Number(19, 27)};
    summary.Angle = {record.Number(28, 35), record.Number(36, 43), record.Number(44, 51)};
    // Has to come before the system's text, which is made from it.
    summary.System = SystemName(record.Text(79, 79));
    card.Text.SystemText = CellType(summary.System) + " - " + DataKindName(record.Text(67, 67));
    card.Text.Deleted = record.View(72, 72) == u"D";
}

/// The authors' record comes first, and the editors' fills its gaps.
void TakeSymmetry(const Records& authors, const Records& editors, CardTextRec& text)
{
    int groupNumber = 0;
    for (const Records* records : {&authors, &editors}) {
        if (records->empty())
            continue;
        const CardRecord& record = records->front();
        // The first number that is not 0 stays, so the editors' number is used only when the
        // authors gave none.
        groupNumber = groupNumber != 0 ? groupNumber : record.Whole(12, 14);
        FillIfEmpty(text.SpaceGroup, record.Text(1, 8));
        FillIfEmpty(text.ZText, record.Text(20, 25));
        FillIfEmpty(text.DensityMeas, record.Text(30, 35));
        FillIfEmpty(text.DensityCalc, record.Text(38, 43));
    }
    // Added after both records have been read. Inside the loop, the number would make an empty
    // symbol look filled, and the editors' symbol would then be passed over.
    if (groupNumber != 0)
        text.SpaceGroup += AddParen(NumText(groupNumber));
    // These two are taken from the editors' record alone.
    if (!editors.empty()) {
        text.MolWeight = editors.front().Text(51, 58);
        text.VolumeText = editors.front().Text(61, 69);
    }
}

void TakeClass(const CardRecord& record, FormattedCard& card)
{
    if (const QString number = record.Text(54, 64); !number.isEmpty())
        card.Text.CASText = "CAS#:" + number;
    // A class that begins with "m" is a code to look up in the list of mineral classes; others are
    // shown as they stand.
    if (const QString kind = record.Text(25, 52); !kind.isEmpty())
        card.Text.ChemClass = Paren(kind.startsWith('m') ? MineralClassName(kind) : kind);
}

void TakeFormula(const CardRecord& record, FormattedCard& card)
{
    card.Text.Formula = record.Text(1, 67);
}

/// The mineral name, else the first one.
QString NameIn(const Records& names)
{
    // A name with "M" in column 69 is the mineral's, and goes before the others wherever it stands
    // among them.
    const auto mineral = std::ranges::find_if(names, [](const CardRecord& name) { return name.View(69, 69) == u"M"; });
    return names.empty() ? QString() : (mineral != names.end() ? *mineral : names.front()).Text(1, 67);
}

void TakeCellReference(const QString& authors, const QString& journal, CardTextRec& text)
{
    // The first reference for the cell wins. The lines may also have been filled by free text that
    // ran on from the data reference.
    if (!text.CellRefAuthors.isEmpty())
        return;
    // Without authors the journal moves up to their line and the citation stays empty, so that it
    // is not shown twice. Authors given as "ibid" get no citation either.
    text.CellRefAuthors = authors.isEmpty() ? journal : authors;
    if (!authors.isEmpty() && !authors.startsWith("ibid", Qt::CaseInsensitive))
        text.CellRefCitation = journal;
}

void TakeDataReference(const QString& authors, const QString& journal, CardTextRec& text)
{
    if (text.DataRefAuthors.isEmpty()) {
        text.DataRefAuthors = authors.isEmpty() ? journal : authors;
        text.DataRefCitation = authors.isEmpty() ? QString() : journal;
    } else if (journal.isEmpty()) { // free text, which runs on through the next empty lines of the card
        // Each further text goes to the first of these three lines that is still empty, and is
        // dropped when they are full. A second data reference that does have a journal is passed
        // over, since only the first is shown.
        const std::array lines{&text.DataRefCitation, &text.CellRefAuthors, &text.CellRefCitation};
        if (const auto line = std::ranges::find_if(lines, &QString::isEmpty); line != lines.end())
            **line = authors;
    }
}

void TakeReferences(const Records& records, CardTextRec& text)
{
    for (auto record = records.begin(); record != records.end(); ++record) {
        const CardRecord& first = *record;
        QString authors = first.Text(22, 67);
        // A "C" in column 70 says that the authors go on in the next record. This moves the outer
        // loop's iterator on, so that continuations are not read again as references of their own.
        // `first` stays at the head record, whose kind and journal hold for the whole reference.
        while (record->View(70, 70) == u"C" && record + 1 != records.end())
            authors += ' ' + (++record)->Text(22, 67);

        // UC and ST belong to the cell; PD, JC, CD and a blank belong to the data. References of
        // other kinds are left out, together with their continuations.
        const QStringView kind = first.View(68, 69);
        if (kind == u"UC" || kind == u"ST")
            TakeCellReference(authors, LookupCodenJournal(first), text);
        else if (kind.isEmpty() || kind == u"PD" || kind == u"JC" || kind == u"CD")
            TakeDataReference(authors, LookupCodenJournal(first), text);
    }
}

void TakePearsonSymbol(const CardRecord& record, FormattedCard& card)
{
    // The structure type stands alone if there are no letters, and else goes last in parentheses:
    // "cF", 8 and "C" make "cF8 (C)", and without a type "cF8 (?)".
    QString text = record.View(18, 67).isEmpty() ? "?" : record.Text(18, 67); // the structure type
    if (const QString letters = record.Text(1, 2); !letters.isEmpty()) {
        const QString remark = record.Text(11, 16);
        text = letters + NumText(record.Number(3, 9)) + (remark.isEmpty() ? "" : AddParen(remark)) + AddParen(text);
    }
    card.Text.PearsonText = StripFormatCodes(text);
}

// Called for each comment in the order of the card, as the texts build on one another. FZ replaces
// whatever has been gathered so far, while RM and plain comments are added to it. OP is left out.
void TakeComment(const CardRecord& record, CardTextRec& text)
{
    const QStringView kind = record.View(68, 69);
    const QString comment = record.Text(1, 67);
    if (kind == u"MP") {
        text.MeltingPoint = record.Text(1, 32);
    } else if (kind == u"CL") {
        text.ColorText = comment;
    } else if (kind == u"RM") {
        text.Comments += ' ' + (comment.startsWith("REM") ? comment.mid(3).trimmed() : comment);
    } else if (kind == u"FZ") {
        text.Comments = "FIZ=" + record.Text(1, 8) + ':';
    } else if (kind != u"OP") {
        // The label is put only before the first text, so a plain comment after an FZ or RM one
        // gets none.
        FillIfEmpty(text.Comments, Str::NoteLabel);
        if (const QString plain = StripFormatCodes(comment); !plain.isEmpty())
            text.Comments += ' ' + plain;
    }
}

void TakeInstrument(const CardRecord& record, FormattedCard& card)
{
    CardTextRec& text = card.Text;
    // A blank radiation or wavelength leaves the defaults of CardTextRec, "CuKa1" and "1.5406".
    // The filter and the method are overwritten in any case.
    if (!record.View(1, 5).isEmpty())
        text.Radiation = record.Text(1, 5);
    if (!record.View(7, 15).isEmpty())
        text.Lambda = record.Text(7, 15);
    text.FilterText = record.Text(23, 28);
    text.DMethodText = DSpacingMethodName(record.Text(41, 41));
    // Gives a text such as "Guinier(114.6mm)".
    if (const QString diameter = record.Text(43, 47); !diameter.isEmpty())
        text.DMethodText += Paren(diameter + "mm");
    if (const QString standard = record.Text(57, 57); !standard.isEmpty())
        text.Calibration = StandardName(standard) + Paren(record.Text(50, 55));
}

void TakeQuality(const CardRecord& record, FormattedCard& card)
{
    card.Text.IMethodText = IntensityMethodName(record.Text(1, 1));
    card.Text.IntensityType = IntensityTypeName(record.Text(3, 3));
    card.Text.RIRText = record.Text(5, 10);
    card.Quality = QualityOfCode(record.Text(25, 25));
    // The values go in the order of StatedMerit's members, which is not that of the columns: the
    // number of lines, in 46 to 47, comes before the mean error, in 40 to 44.
    card.Text.FOMText = MeritText(
        {record.Text(34, 38), record.Text(46, 47), record.Text(40, 44), record.Text(49, 51), record.Text(63, 64)});
}

void TakeStrongLines(const CardRecord& record, FormattedCard& card)
{
    // Replaces the list that was worked out from the card's lines. A card without such a record
    // keeps that one.
    card.Text.StrongLines = record.Text(3, 71);
}

} // namespace

// Fills the card from its records, kind by kind, so `card.Records` and `card.Card.Id` must be set
// beforehand. A kind that the card lacks leaves its texts as they were, except for the name, which
// becomes empty.
void DataFileCardFields(FormattedCard& card)
{
    const auto all = [&](char kind) { return OfKind(card.Records, kind); };
    // For kinds of which only the first record counts; further ones are passed over.
    const auto takeFirst = [&](char kind, void (*take)(const CardRecord&, FormattedCard&)) {
        if (const Records records = all(kind); !records.empty())
            take(records.front(), card);
    };

    // What the index files said of the cell is dropped, so that it is not mixed with what the
    // records say.
    card.Card.Summary = {};
    if (card.Card.Id.IsCrystalData())
        card.Text.StrongLines = Str::NistCrystalData;

    takeFirst('1', TakeCell);
    TakeSymmetry(all('3'), all('4'), card.Text);
    takeFirst('5', TakeClass);
    card.Text.CardName = NameIn(all('6'));
    takeFirst('7', TakeFormula);
    TakeReferences(all('9'), card.Text);
    takeFirst('A', TakePearsonSymbol);
    for (const CardRecord& comment : all('B'))
        TakeComment(comment, card.Text);
    takeFirst('F', TakeInstrument);
    takeFirst('G', TakeQuality);
    takeFirst('+', TakeStrongLines);
}

} // namespace kelo
