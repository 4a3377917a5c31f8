#include "engine/reports/similarfilesreport.h"

#include "engine/core/datetext.h"
#include "engine/model/prefs.h"
#include "engine/reports/strings.h"
#include "engine/reports/tabulator.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/textreports.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {
namespace {

/// A file found by its peak locations, or listed for its keyword where too few peaks matched, was not compared peak by
/// peak: an fm of 0 would call its peaks those of the pattern, and counts of 0 would say none failed to match.
QString CountedFigure(const PeakComparison& comparison, const QString& figure)
{
    return comparison.Counted ? figure : QStringLiteral("---");
}

} // namespace

Table SimilarFilesTable(const FindSession& session, TableUse use)
{
    using Hit = const FindHit&;
    const std::vector<FindHit>& hits = session.Result.Hits;
    Tabulator<FindHit> table(Str::FindSimilarTitle, hits);
    table.Add(
        GetResText(Str::FileName) + AddParen(NumText(CountOf(hits))), [](Hit hit) { return hit.FileName; },
        Align::Left);
    if (use == TableUse::List || session.Scope == FindScope::Volume)
        table.Add(
            Str::Folder, [](Hit hit) { return hit.Folder; }, Align::Left);
    table.Add(
        Str::ScanId, [](Hit hit) { return hit.ScanId; }, Align::Left);
    // The fm of a file of the keyword alone marks it so.
    table.Add("fm", [](Hit hit) {
        const QString fm = FormatNum(hit.Comparison.Fm, 1);
        return hit.Comparison.Fm == KeywordOnlyFm ? fm : CountedFigure(hit.Comparison, fm);
    });
    table.Add("n0", [](Hit hit) { return CountedFigure(hit.Comparison, NumText(hit.Comparison.N0)); });
    table.Add("n1", [](Hit hit) { return CountedFigure(hit.Comparison, NumText(hit.Comparison.N1)); });
    table.Add("n2", [](Hit hit) { return CountedFigure(hit.Comparison, NumText(hit.Comparison.N2)); });
    table.Add(
        Str::Date, [](Hit hit) { return DateText(hit.Stamp); }, Align::Left);
    return table.Result();
}

QString MismatchLine(const QString& label, std::span<const PeakPair> peaks)
{
    QString line = "  " + GetResText(Str::Mismatch) + " (" + label + "):";
    for (const PeakPair& peak : peaks)
        line += " " + FormatFixed(peak.Angle / 100.0, 2) + "(" + NumText(peak.Pct) + ")";
    return line;
}

QStringList SimilarFilesLines(const FindSession& session, bool withMismatches)
{
    const QStringList rows = TableLines(SimilarFilesTable(session));
    QStringList lines{"", rows.value(0)};
    for (int hit = 1; hit < rows.size(); ++hit) {
        lines << rows[hit];
        const PeakComparison& c = session.Result.Hits[static_cast<std::size_t>(hit - 1)].Comparison;
        if (!withMismatches || c.N0 <= 0)
            continue;
        if (!c.UnmatchedReference.empty())
            lines << MismatchLine("n1", c.UnmatchedReference);
        if (!c.UnmatchedCandidate.empty())
            lines << MismatchLine("n2", c.UnmatchedCandidate);
    }
    // What the rows leave out or are not, as hits of another anode, which the window says under its status line.
    const QStringList doubts = HitDoubts(session.Result);
    if (!doubts.isEmpty())
        lines << "" << doubts;
    return lines;
}

bool SaveSimilarFiles(const QString& path, const FindSession& session, bool withMismatches)
{
    return session.HasHits() && SaveReport(path, Str::FindSimilarTitle, SimilarFilesLines(session, withMismatches));
}

void CopySimilarFiles(const FindSession& session)
{
    if (!session.HasHits())
        return;
    const QStringList note =
        QStringList{GetResText(Str::CurrentPattern) + " [" + PatternFilePath() + "]"} + HitDoubts(session.Result);
    CopyListToClipboard(SimilarFilesTable(session), {.Note = note.join(u'\n')});
}

TableReport SimilarFilesPages(const FindSession& session)
{
    TableReport report{.Title = Str::FindSimilarTitle,
                       .Tag = "sfp",
                       .Body = SimilarFilesTable(session, TableUse::Page),
                       .Subtitle = PatternFilePath()};
    for (const QString& doubt : HitDoubts(session.Result))
        report.Remarks.push_back({doubt});
    return report;
}

bool PrintSimilarFiles(const FindSession& session, PrinterDialog dialog)
{
    if (!session.HasHits() || !PrinterSetup(dialog, Prefs.ReportOrientation))
        return false;
    return PrintTable(SimilarFilesPages(session));
}

} // namespace kelo
