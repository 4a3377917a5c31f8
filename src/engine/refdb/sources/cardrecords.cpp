/*
 * Turns the 80-column records of one card into a SourceCard. ParseCardRecords collects the lines
 * and references in passes of their own, then hands each record to TakeRecord, which chooses by
 * the letter in column 80, and settles the name last. Many fields keep the first value that they
 * get, so the order of the records decides which one wins.
 */
#include "engine/refdb/sources/cardrecords.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/refdb/databasetexts.h"
#include "platform/convert.h"
#include "platform/numberparse.h"

namespace kelo {
namespace {

void TakeCell(const CardRecord& record, ReferencePattern& pattern)
{
    CardSummary& summary = pattern.Summary;
    summary.Edge = {record.Number(1, 9), record.Number(10, 18), record.Number(19, 27)};
    summary.Angle = {record.Number(28, 35), record.Number(36, 43), record.Number(44, 51)};
    summary.System = SystemName(record.Text(79, 79));
    if (summary.Edge[0] > 0)
        summary = WithAllConstants(summary);
    // This assignment replaces all flags, so a crystal-data card is left out to keep the flag that
    // marks its kind of number.
    if (record.View(72, 72) == u"D" && !pattern.Id.IsCrystalData())
        pattern.Id.Flags = CardId::Deleted;
}

/// The authors' record ("3") comes first, and the editors' ("4") fills its gaps.
void TakeSymmetry(const CardRecord& record, CardSummary& summary)
{
    // A symbol that an earlier record gave is kept, as SetSGSymbol is not called again.
    if (SGSymbolText(summary).isEmpty())
        SetSGSymbol(summary, record.Text(1, 8));
    FillIfEmpty(summary.SGNumber, Narrow<std::uint8_t>(record.Whole(12, 14)));
    FillIfEmpty(summary.Z, record.Number(20, 25));
    // The density of columns 38 to 43 replaces an earlier one, while that of 30 to 35 only fills a
    // gap: 2.65 in the first and 2.60 in the second give 2.65.
    if (const float calculated = record.Number(38, 43); calculated > 0)
        summary.Density = calculated;
    FillIfEmpty(summary.Density, record.Number(30, 35));
    if (record.Kind() == '4')
        summary.Volume = record.Number(61, 69);
}

/// A word is "m" and a mineral class, or begins like the name of a subfile.
void TakeClasses(const CardRecord& record, SourceCard& card)
{
    for (const QString& word : record.Text(25, 52).split(u' ', Qt::SkipEmptyParts)) {
        // The test is for a small "m" only, so a word with a capital "M" is compared with the
        // subfile names.
        if (word.startsWith(u'm')) {
            FillIfEmpty(card.MineralClass, word.mid(1, 3));
            card.Pattern.MineralGroup = 1;
            continue;
        }
        // Three letters are compared and the loop does not end at a match, so one word can set the
        // bits of several subfiles.
        for (int subfile = int(Subfile::Cements); subfile <= SubfileCount; ++subfile)
            if (word.startsWith(SubfileName(Subfile(subfile)).left(3), Qt::CaseInsensitive))
                card.Pattern.Summary.SubfileBits |= SubfileBit(Subfile(subfile));
    }
}

/// The first mineral name, else the first name.
QString NameIn(const QStringList& records, ReferencePattern& pattern)
{
    QString name;
    for (const QString& text : records) {
        const CardRecord record(text);
        if (record.Kind() == '6' && record.View(69, 69) == u"M") {
            pattern.MineralGroup = 1;
            return record.Text(1, 67);
        }
        if (record.Kind() == '6')
            FillIfEmpty(name, record.Text(1, 67));
    }
    return name;
}

// An empty code counts as the primary reference.
int ReferenceKind(QStringView code)
{
    if (code == u"UC" || code == u"ST")
        return int(LitRefKind::Structure);
    return code.isEmpty() || code == u"PD" || code == u"JC" || code == u"CD" ? int(LitRefKind::Primary)
                                                                             : OtherReference;
}

std::vector<LitRef> ReferencesIn(const QStringList& records)
{
    std::vector<LitRef> references;
    bool continued = false;
    for (const QString& text : records) {
        const CardRecord record(text);
        if (record.Kind() != '9')
            continue;
        // A continuation adds to the authors alone; year, kind and CODEN stay those of the first
        // record. The flag is set only after a "9" record has been taken, so there is a reference
        // at the back to add to.
        if (continued)
            references.back().Authors += ' ' + record.Text(22, 67);
        else
            references.push_back(
                {record.Text(22, 67), ReferenceKind(record.View(68, 69)), record.Whole(17, 20), record.Text(1, 6)});
        continued = record.View(70, 70) == u"C";
    }
    return references;
}

// Records of kinds "6", "9" and "I" are read by NameIn, ReferencesIn and ParseCardLines, and pass
// through here without effect.
void TakeRecord(const CardRecord& record, SourceCard& card)
{
    ReferencePattern& pattern = card.Pattern;
    switch (record.Kind()) {
    case '1':
        TakeCell(record, pattern);
        break;
    case '3':
    case '4':
        TakeSymmetry(record, pattern.Summary);
        break;
    case '5':
        TakeClasses(record, card);
        break;
    case '7':
        FillIfEmpty(pattern.Formula, PlainText(record.Text(1, 67)));
        break;
    case 'A':
        pattern.Summary.Atoms = record.Number(3, 9);
        break;
    case 'B':
        if (record.View(68, 69) == u"CL")
            pattern.Chemistry.ColorBits |= ColorBitsOf(record.Text(1, 67));
        break;
    case 'G':
        pattern.Summary.Source = SourceCode(record.Text(1, 1));
        pattern.Summary.RIR = record.Number(5, 10);
        pattern.Summary.ClassBits = ClassBitsOf(record.View(25, 25));
        break;
    }
}

} // namespace

// The record must have at least 78 characters. Blanks count as zeros, so " 5 490" in columns 73 to
// 78 gives 50490, number 490 of set 5; any other character that is no digit, or a number of 0
// within the set, gives 0.
int KeyOfRecord(QByteArrayView record)
{
    int key = 0;
    for (const char digit : record.sliced(72, 6)) {
        if (digit != ' ' && (digit < '0' || digit > '9'))
            return 0;
        key = key * 10 + (digit == ' ' ? 0 : digit - '0');
    }
    return key % NumbersPerSet == 0 ? 0 : key;
}

std::vector<LineRec> ParseCardLines(const QStringList& records)
{
    constexpr int GroupWidth = 23;
    std::vector<LineRec> lines;
    for (const QString& text : records) {
        // An "I" record holds three groups, from columns 1, 24 and 47; for other kinds the
        // condition fails at once.
        for (int start = 0; CardRecord(text).Kind() == 'I' && start < 3 * GroupWidth; start += GroupWidth) {
            // Columns count anew in each group, so column 24 of the record is column 1 of the
            // second.
            const CardRecord group(QStringView(text).mid(start, GroupWidth));
            LineRec line{.D = group.Number(1, 7),
                         .Intensity = group.Whole(8, 10),
                         .H = group.Whole(12, 14),
                         .K = group.Whole(15, 17),
                         .L = group.Whole(18, 20)};
            if (line.Intensity == 1 && group.View(11, 11) == u"L") // "less than"
                line.Intensity = 0;
            // Blank groups have no d value and are skipped, and lines beyond MaxCardLines are
            // dropped.
            if (line.D > 0 && lines.size() < MaxCardLines)
                lines.push_back(line);
        }
    }
    return lines;
}

SourceCard ParseCardRecords(const QStringList& records, CardId id)
{
    // The source stays unknown unless a "G" record names one.
    SourceCard card{.Pattern = {.Id = id, .Summary = {.Source = DataSource::Unknown}, .Lines = ParseCardLines(records)},
                    .References = ReferencesIn(records)};
    for (const QString& text : records)
        TakeRecord(CardRecord(text), card);
    card.Pattern.Name = PlainText(NameIn(records, card.Pattern));
    return card;
}

} // namespace kelo
