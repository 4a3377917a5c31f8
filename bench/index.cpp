// Times the index builder on a data file made up from the starter database.

#include "engine/refdb/builder/indexbuilder.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/retrieval/literature.h"
#include "engine/refdb/retrieval/typedentry.h"
#include "engine/refdb/sources/cardrecords.h"
#include "engine/workspace/retrieval/cardtable.h"
#include "engine/workspace/retrieval/retrievals.h"
#include "platform/fileerror.h"
#include "platform/places.h"
#include "verb.h"

#include <QTemporaryDir>

#include <cstdio>

namespace kelo {
namespace {

// Formats each starter pattern once as fixed-width card records, then repeats those samples under
// new card numbers until the data file holds as many cards as asked for. The file is written
// before any clock starts; the index build, the table load, the retrievals and the listing are
// then timed in that order, each working on what the earlier steps left in the shared index and
// filter state. Lines past this count are dropped from a card, which caps it at 15 line records of
// three groups.
constexpr std::size_t LinesPerCard = 45;

/// The records of a card, in which the number is still blank.
QByteArray RecordsOf(const ReferencePattern& pattern)
{
    QByteArray records;
    // Pads or cuts the text so that the kind always lands in the last column of the record.
    const auto add = [&](char kind, const QString& text) {
        records += text.toLatin1().leftJustified(RecordLength - 1, ' ', true) + kind;
    };
    const CardSummary& s = pattern.Summary;
    add('1', QString::asprintf("%9.4f%9.4f%9.4f%8.3f%8.3f%8.3f", s.Edge[0], s.Edge[1], s.Edge[2], s.Angle[0],
                               s.Angle[1], s.Angle[2]));
    add('3', QString::asprintf("%-8.8s   %3d%29.3f", s.SGSymbol.data(), s.SGNumber, s.Density));
    add('6', pattern.Name.leftJustified(68) + (pattern.MineralGroup > 0 ? "M" : ""));
    add('7', pattern.Formula);
    add('9', "JOURNL  12  345 1999 Tarn, J., Vesk, K.");
    add('G', QString::asprintf("C   %6.2f", s.RIR));

    QString groups;
    // Each group is 23 characters wide, 7 + 3 + 1 + 9 + 3, so three fill the 69 cut off below; an
    // intensity above 999 would widen its field and shift every group after it.
    for (const LineRec& line : pattern.Lines | std::views::take(LinesPerCard))
        groups +=
            QString::asprintf("%7.4f%3d %3d%3d%3d   ", line.D, std::min(line.Intensity, 999), line.H, line.K, line.L);
    for (constexpr int threeGroups = 69; !groups.isEmpty(); groups.remove(0, threeGroups))
        add('I', groups.left(threeGroups));
    return records;
}

void WriteDataFile(const QString& path, int cards)
{
    QByteArrayList samples;
    for (const ReferencePattern& pattern : ReadPatternTable(ShippedFile("references/starter.tsv"), StarterSet))
        samples << RecordsOf(pattern);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ThrowWriteError(file, path);
    for (int card = 0; card < cards; ++card) {
        // Set and card both count from 1: card 0 becomes 010001, and card ListLimit starts the
        // next set as 020001.
        const QByteArray number = QString::asprintf("%02d%04d", 1 + card / ListLimit, 1 + card % ListLimit).toLatin1();
        QByteArray records = samples[card % samples.size()];
        // The number overwrites as many characters as it has, so record lengths hold and the next
        // offset stays right; the shared sample keeps its blanks, as `records` is a copy.
        for (qsizetype at = 72; at < records.size(); at += RecordLength)
            records.replace(at, number.size(), number);
        if (file.write(records) != records.size())
            ThrowWriteError(file, path);
    }
}

void TimeRetrieval(const char* what, auto&& retrieve)
{
    // Emptied outside the timed call, so the count printed is of this retrieval alone.
    PhaseIdList.Clear();
    const double time = Milliseconds([&] { Retrieve(retrieve); });
    std::printf("%s\t%.0f ms, %d cards\n", what, time, PhaseIdList.Count());
}

void TimeRetrievals()
{
    constexpr int Oxygen = 8, Silicon = 14;
    ChemFilter.State[Oxygen] = ChemFilter.State[Silicon] = ElemState::Required;
    RangeFilter = {.CellRange = {{{7.9F, 8.0F}, {4.9F, 5.0F}, {5.7F, 5.8F}}}, .TopLines = {332, 336, 420, 430}};
    TimeRetrieval("by name", [] { return FindByName("quartz"); });
    TimeRetrieval("by mineral", [] { return RetrieveEntry("quartz"); });
    // Chosen again here, so that the set is looked up among the inorganics whatever the retrievals
    // before it left current.
    RefDbOptions.CurrentRefDB = FindDBOfKind(int(Subfile::Inorganics)).value_or(0);
    TimeRetrieval("by set", [] { return RetrieveEntry("set 40"); });
    TimeRetrieval("by chemistry", [] { return SearchByCell(ChemistryTest::Elements); });
    TimeRetrieval("by cell", [] { return SearchByTop3(SummaryTest::UnitCell); });
    // Raised only after the cell search, which thus runs before the line filter is switched on
    // here.
    TopLinesOn = true;
    TimeRetrieval("by lines", [] { return SearchByTop3(SummaryTest::Miscellaneous); });
    // Every card carries the same literature record with this surname, so the name singles out no
    // smaller group.
    LitRefAuthor = "vesk";
    TimeRetrieval("by author", [] { return FindByLiterature(DataFileKind::Powder); });
    TimeRetrieval("all", ListAllCards);
    RefDbOptions.PartialList = false;
    std::printf("list\t%.0f ms\n", Milliseconds([] { TabulateCards(CardListPlace::Window); }));
}

int Run(const QStringList& arguments)
{
    // Text that is no number reads as 0 and is raised to 1; the upper bound keeps the set number
    // at 89 or below, within its two digits.
    const int cards = std::clamp(arguments.value(0, "500000").toInt(), 1, 89 * ListLimit);
    const QTemporaryDir folder;
    // Must precede the build, so that the index goes to the temporary folder, which is deleted
    // when `folder` leaves scope.
    RefDbPaths.IndexFolder = folder.filePath("index");
    const IndexJob job{IndexSource::PdfDataFile,
                       folder.filePath("cards.dat"),
                       {Subfile::Inorganics, Subfile::Organics, Subfile::Minerals}};
    WriteDataFile(job.Path, cards);

    IndexOutcome outcome;
    std::printf("index\t%.0f ms\n", Milliseconds([&] { outcome = BuildIndex(job); }));
    std::printf("cards\t%d, and %d rejected\n", outcome.Cards, outcome.Rejected);
    std::printf("table\t%.1f ms\n", Milliseconds(LoadPDFIndex));
    RefDbOptions.CurrentRefDB = FindDBOfKind(int(Subfile::Inorganics)).value_or(0);
    TimeRetrievals();
    return outcome.Done ? 0 : 1;
}

const Verb verb{"index", "[CARDS]", Run};

} // namespace
} // namespace kelo
