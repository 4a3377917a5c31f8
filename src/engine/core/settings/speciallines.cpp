/*
 * Builds the settings lines that a plain row of numbers or a single text cannot express: numbered
 * records, dates, fields split by a bar or by fixed width, and a list that grows as it is read.
 * Each function pairs a writer, which returns the lines for a key, with a reader, which is handed
 * one line at a time and stores it in the global records. The two must be changed together, since
 * the reader relies on the writer's order and separators.
 */
#include "engine/core/settings/speciallines.h"

#include "engine/core/activitylog.h"
#include "engine/core/datetext.h"
#include "engine/model/cellgraph.h"
#include "engine/model/openoptions.h"
#include "engine/model/printlayout.h"
#include "engine/model/savedranges.h"
#include "platform/convert.h"
#include "platform/dates.h"
#include "platform/numberparse.h"
#include "platform/paths.h"

namespace kelo {
namespace {

struct RecordValues {
    SettingList Numbers;
    // Has to come last, because it takes whatever the numbers leave over and may itself contain
    // spaces.
    QString* Tail = nullptr; // a text that ends the line
};

// Describe must return settings bound to the record it is handed, not to a copy, as the same
// function serves for writing and for reading. Records must outlive the line.
template <class Records, class Describe>
SettingsLine NumberedLines(const char* key, Records& records, Describe describe)
{
    const auto write = [&records, describe] {
        QStringList lines;
        for (auto& record : records) {
            const RecordValues values = describe(record);
            // The count of lines so far is the record's number, so numbering starts at 0.
            lines << PrintNum(lines.size()) + values.Numbers.Text() + (values.Tail ? *values.Tail : QString());
        }
        return lines;
    };
    const auto read = [&records, describe](const QString& line) {
        QString rest = line.trimmed();
        const auto number = ParseNumber(NextListItem(rest));
        // A missing number or one outside the records drops the line; with four records, 0 to 3
        // are accepted.
        if (!number || *number < 0 || *number > CountOf(records) - 1)
            return;
        const RecordValues values = describe(records.at(ToInt(*number)));
        values.Numbers.Take(rest);
        if (values.Tail)
            *values.Tail = rest;
    };
    return {key, write, read};
}

// The question mark holds the place of a missing date, so a range with just an end date still
// reads back as two items.
QString StoredDate(QDate date)
{
    return date.isValid() ? DateText(date.startOfDay()) : "?";
}

/// The stored dates, in the order they were written, which the system's date order may since have changed.
std::array<QDate, 2> DatesFromStored(const QString& text)
{
    const QStringList dates = text.split(u' ', Qt::SkipEmptyParts);
    // One order is worked out from both dates and applied to both, so the two can't be read
    // differently.
    const DateOrder order = WrittenDateOrder(dates);
    return {ParseDate(dates.value(0), order).date(), ParseDate(dates.value(1), order).date()};
}

SettingList RangeValues(SavedRange& range)
{
    return SettingList::Of(Single(range.From), Single(range.To));
}

} // namespace

SettingsLine FolderLine(const char* key, QString& folder, TextTest accepts)
{
    SettingsLine line = Text(key, folder);
    line.Read = [&folder, accepts](const QString& text) {
        const QString path = ForwardSlashes(text.trimmed());
        // A refused path leaves the folder as it was. The test sees the path before AddSlash is
        // applied.
        if (!path.isEmpty() && accepts(path))
            folder = AddSlash(path);
    };
    return line;
}

SettingsLine DateFilterLine(const char* key)
{
    const Setting filterOn = Check(OpenOptions.DateFilterOn);
    const auto write = [filterOn] {
        const auto [from, to] = OpenOptions.DateRange;
        return QStringList{filterOn.Text() +
                           (from.isNull() && to.isNull() ? "" : StoredDate(from) + u' ' + StoredDate(to))};
    };
    const auto read = [filterOn](const QString& line) {
        QString rest = line.trimmed();
        filterOn.Take(rest);
        // Without a space there is no pair of dates, and the range stays unchanged.
        if (rest.contains(u' '))
            OpenOptions.DateRange = DatesFromStored(rest);
    };
    return {key, write, read};
}

SettingsLine FindSpecLine(const char* key)
{
    const auto write = [] { return QStringList{u' ' + FindSpec.Folder + u'|' + FindSpec.Mask + u'|' + FindSpec.Text}; };
    const auto read = [](const QString& line) {
        const QString text = line.trimmed();
        if (text.contains(u'|'))
            FindSpec.Folder = text.section(u'|', 0, 0);
        // The text comes last and runs to the end, so it may contain bars: a|b|c|d gives the text
        // c|d. With a single bar, just the folder is replaced.
        if (text.count(u'|') >= 2) {
            FindSpec.Mask = text.section(u'|', 1, 1);
            FindSpec.Text = text.section(u'|', 2);
        }
    };
    return {key, write, read};
}

SettingsLine PartyLine(const char* key, ReportPartyRec& party)
{
    constexpr int length = ReportPartyRec::FieldLength;
    const std::array fields{&party.Name, &party.Voice, &party.Fax, &party.EMail};
    const auto write = [fields] {
        QString line = " ";
        // Padding and cutting to the same length puts field n, from 0, at 1 + n * length, where
        // the reader looks for it.
        for (const QString* field : fields)
            line += OnOneLine(*field).leftJustified(length, u' ', true);
        return QStringList{line};
    };
    const auto read = [fields](const QString& line) {
        int position = line.startsWith(u' ') ? 1 : 0;
        for (QString* field : fields)
            *field = line.mid(std::exchange(position, position + length), length).trimmed();
    };
    return {key, write, read};
}

// The name ends the line, so a font such as Times New Roman keeps its spaces.
SettingsLine FontLines(const char* key)
{
    return NumberedLines(key, FontSet, [](PageFont& font) {
        return RecordValues{
            SettingList::Of(Flag(font.Bold), Flag(font.Italic), Flag(font.Underline), Int(font.Charset)), &font.Name};
    });
}

SettingsLine GraphSeriesLines(const char* key)
{
    return NumberedLines(key, CellGraphSet.Series, [](CellGraphSeries& series) {
        return RecordValues{SettingList::Of(Check(series.Plotted), Choice(series.FitKind, CellGraphFit::Parabolic),
                                            Int(series.Symbol).Within(0, 9), Int(series.LineStyle).Within(0, 5),
                                            Int(series.YSide).Within(0, 1), Check(series.ErrorBars),
                                            Check(series.Weighted), Kept(0), Bits(series.Color))};
    });
}

SettingsLine SavedRangeLines(const char* key)
{
    const auto write = [] {
        QStringList lines;
        for (SavedRange& range : SavedRanges)
            lines << RangeValues(range).Text();
        return lines;
    };
    // Taken by value because Take uses up the text.
    const auto read = [](QString line) {
        SavedRange range;
        RangeValues(range).Take(line);
        // Ranges no wider than 0.1, reversed ones and those beyond the maximum are dropped. Others
        // are appended to what is already there.
        if (range.To > range.From + 0.1f && SavedRanges.Count() < MaxSavedRanges)
            SavedRanges.push_back(range);
    };
    return {key, write, read};
}

} // namespace kelo
