#include "engine/refdb/import/listimport.h"

#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/refdb/import/strings.h"
#include "engine/refdb/overlaystore.h"
#include "numlib/sorts.h"
#include "platform/codec.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/plaintext.h"
#include "platform/textfile.h"

#include <QRegularExpression>

namespace kelo {
namespace {

constexpr int FullScale = 10000;
constexpr double LargestD = 1000;
constexpr int LargestIndex = 99;
constexpr int ShortestLine = 3;

/// Whether a text of the description is a number, of a line or of lines, rather than a keyword.
bool IsDigits(const QString& text)
{
    return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c.isDigit(); });
}

/// Finds one line of a data set: by a keyword in it, or by its number.
class LineKey {
public:
    /// The key is read as the lines are: a keyword copied from the file matches whatever its blanks and dashes are.
    explicit LineKey(const QString& text)
        : m_word(PlainTypesetText(text).trimmed()), m_number(IsDigits(m_word) ? m_word.toInt() : 0)
    {
    }

    bool Pending() const { return !m_word.isEmpty(); }
    bool IsNumber() const { return m_number > 0; }

    /// If this is the line: what follows the keyword in it. The key then looks no further.
    std::optional<QString> Take(const QString& line, int lineNumber)
    {
        const qsizetype at = line.indexOf(m_word, 0, Qt::CaseInsensitive);
        if (!Pending() || (IsNumber() ? lineNumber != m_number : at < 0))
            return {};
        const qsizetype length = std::exchange(m_word, {}).size();
        return IsNumber() ? line : line.mid(at + length);
    }

private:
    QString m_word;
    int m_number;
};

QString Cut(const QString& line, ListFieldPlace place, int fieldsOn = 0)
{
    return line.mid(place.Position - 1 + fieldsOn * place.Width, place.Width).trimmed();
}

/// The number that a field begins with. A blank ends it: another program's columns may stand closer than the widths
/// that the description gives them, and the digits of the next column are not part of this number.
double FieldNumber(const QString& field)
{
    const QString text = field.trimmed();
    return Val(QStringView(text).first(std::ranges::find_if(text, [](QChar c) { return c.isSpace(); }) - text.begin()));
}

/// Whether a number separates its thousands by commas, "1,000" or "1,234.5", or by points, "1.000" or "1.234,5".
bool HasThousands(const QString& number, QChar separator = u',')
{
    static const QRegularExpression commas(R"(\A[-+]?\d{1,3}(,\d{3})+(\.\d*)?(?![\d,.]))");
    static const QRegularExpression points(R"(\A[-+]?\d{1,3}(\.\d{3})+(,\d*)?(?![\d,.]))");
    return (separator == u',' ? commas : points).match(number).hasMatch();
}

/// How a line writes its decimals, as its angle shows: a position has no thousands.
enum class DecimalSign { Unknown, Point, Comma };

DecimalSign SignOf(const QString& angleField)
{
    const QString angle = angleField.trimmed().section(u' ', 0, 0);
    return angle.contains(u'.') ? DecimalSign::Point : angle.contains(u',') ? DecimalSign::Comma : DecimalSign::Unknown;
}

/// A position or an intensity may be written with a decimal comma where the list does not separate its items by
/// commas. Where the angle writes its decimals with a point, a comma before three digits separates thousands: "1,000";
/// where it writes them with a comma, a point does: "1.000".
double DecimalNumber(const QString& field, DecimalSign sign = DecimalSign::Unknown)
{
    QString text = field.trimmed();
    if (sign == DecimalSign::Point && HasThousands(text))
        text.remove(u',');
    else if (sign == DecimalSign::Comma && HasThousands(text, u'.'))
        text.remove(u'.');
    if (const qsizetype comma = text.indexOf(u','); comma > 0 && !text.left(comma).contains(u'.'))
        text[comma] = u'.';
    return FieldNumber(text);
}

/// A caption such as "2Theta d(A) I", "2-Theta" or "2θ" is no line of the list: a word that begins with a whole number
/// is no position, nor is the number of a footnote, "1)". A position with decimals keeps a unit written on to it:
/// "3.345A", and a star that marks it as doubtful or not indexed does not hide it: "*3.345"; a star before a blank
/// begins a note, "* 3 lines not indexed". Nothing where the field holds no number.
std::optional<double> AngleNumber(const QString& field)
{
    static const QRegularExpression word(R"(\A[-+]?\d+(-?\p{L}|\)))");
    QString text = field.trimmed();
    const bool marked = text.startsWith(u'*');
    while (text.startsWith(u'*'))
        text.remove(0, 1);
    if (!StartsWithNumber(text) || word.match(text).hasMatch() || (marked && text.front().isSpace()))
        return {};
    return DecimalNumber(text);
}

/// Indices may stand in brackets: "(1 1 0)" or "[2 0 0]".
double IndexNumber(const QString& field)
{
    QString text = field.trimmed();
    while (!text.isEmpty() && (text.front() == u'(' || text.front() == u'[' || text.front() == u'{'))
        text.remove(0, 1);
    return FieldNumber(text);
}

bool HasKeyword(const QString& line, const QString& keyword)
{
    const QString key = PlainTypesetText(keyword).trimmed();
    return !key.isEmpty() && line.contains(key, Qt::CaseInsensitive);
}

/// A line as the file has it, before its intensity is scaled.
struct ForeignLine {
    double D = 0;
    double Intensity = 100;
    bool IntensityRead = true; // false where its intensity field holds no number
    bool AngleRead = true;     // false where its angle field holds no number: a caption or a note
    std::array<int, 3> Hkl{};
};

/// The values of a line's fields: the angle, the intensity, h, k and l.
struct LineFields {
    std::array<double, 5> Values{};
    bool AngleRead = false;
    bool IntensityRead = false;
};

/// Where blanks separate the items of a line, its commas need not be separators. The angle shows which sign the line
/// writes its decimals with, for a position has no thousands:
/// - with a point, a comma in a number such as "1,000" separates thousands and goes: "3.345 1,000 1 0 0";
/// - without, each comma is a decimal comma, and a point in a number such as "1.000" separates thousands:
///   "1,234 100 1 0 0", "3,345 1.000 1 0 0". This holds only where the blanks alone give the line the columns that the
///   description reads, every comma stands between two digits and no item holds two.
/// Otherwise the commas stay separators: "30,100 1 0 0" keeps its comma, which gives the angle its column.
QString WithDecimalPoints(const QString& line, const DIListDesc& description)
{
    const QStringList items = line.split(u' ', Qt::SkipEmptyParts);
    const int columns =
        std::max({2, description.Angles.Position, description.INTOK ? description.Intensity.Position : 0,
                  description.HKLOK ? description.Indices.Position + 2 : 0});
    if (items.size() < columns || !line.contains(u',') || line.contains(u'\t') || description.Angles.Position < 1)
        return line;
    if (items[description.Angles.Position - 1].contains(u'.')) {
        const bool thousands =
            std::ranges::all_of(items, [](const QString& item) { return !item.contains(u',') || HasThousands(item); });
        return thousands ? QString(line).remove(u',') : line;
    }
    const auto betweenDigits = [&](qsizetype at) {
        return at > 0 && at + 1 < line.size() && line[at - 1].isDigit() && line[at + 1].isDigit();
    };
    bool decimal = std::ranges::all_of(items, [](const QString& item) {
        return item.count(u',') < 2 && (!item.contains(u'.') || (!item.contains(u',') && HasThousands(item, u'.')));
    });
    for (qsizetype at = line.indexOf(u','); decimal && at >= 0; at = line.indexOf(u',', at + 1))
        decimal = betweenDigits(at);
    return decimal ? QString(line).remove(u'.').replace(u',', u'.') : line;
}

/// A line whose items semicolons or bars separate, as spreadsheets and databases write them where the decimal sign is
/// a comma, reads as one that tabs separate: its commas are no separators. "3,3434;100;1;0;1" is d 3.3434, not 3 with
/// an intensity of 3434, and so is "3,3434|100|1|0|1". As with a comma, a semicolon or a bar separates items only where
/// it comes before the first blank of the line; in "3.345 100 ; strong" and "1.234 100 | 1 0 0" the blanks separate
/// them.
QString WithTabs(const QString& line)
{
    if (line.contains(u'\t'))
        return line;
    const qsizetype blank = line.indexOf(u' ');
    QString tabbed = line;
    for (const QChar separator : {u';', u'|'})
        if (const qsizetype at = line.indexOf(separator); at >= 0 && (blank < 0 || at < blank))
            tabbed.replace(separator, u'\t');
    return tabbed;
}

/// The next item of a line, as NextListItem takes it; but where tabs separate the items, the word that follows the
/// last tab keeps its only comma, as the items before it do: a decimal comma, "25,7183\t6545,5", or one of thousands,
/// "3.345\t12,345". A word of several, "1,1,0", is still cut at each, down to its last item.
QString NextColumnItem(QString& rest, bool afterLastTab)
{
    const QString word = rest.section(u' ', 0, 0);
    if (!afterLastTab || word.count(u',') != 1 || word.contains(u'|'))
        return NextListItem(rest);
    rest = rest.mid(word.size()).trimmed();
    return word;
}

/// The columns of a line: its items, but the indices take three columns whatever items they stand in. Printed in
/// narrow columns, they run together where one is negative: "1-1 0" is 1, -1 and 0.
QStringList ColumnsOf(const QStringList& items, const DIListDesc& description)
{
    static const QRegularExpression sign(R"((?<=\d)(?=[-+]))");
    QStringList columns;
    for (qsizetype at = 0; at < items.size(); ++at) {
        if (!description.HKLOK || columns.size() + 1 != description.Indices.Position) {
            columns << items[at];
            continue;
        }
        QStringList indices;
        for (; indices.size() < 3 && at < items.size(); ++at)
            indices += items[at].split(sign);
        columns += indices.mid(0, 3);
        --at;
    }
    return columns;
}

/// In column mode a line is first made into items: semicolons that separate them read as tabs (`WithTabs`), decimal
/// commas and thousands are made plain where blanks separate them (`WithDecimalPoints`), and indices that run together
/// are split into their three columns (`ColumnsOf`). The items are then taken from the left: each column is the angle,
/// the intensity or the first of the indices, in that order of precedence, and the indices take the two columns after
/// theirs too. A field whose column another field took reads 0. The intensity is read with the decimal sign of the
/// angle (`DecimalNumber`).
LineFields ColumnFields(const QString& text, const DIListDesc& description)
{
    LineFields fields;
    auto& [angle, intensity, h, k, l] = fields.Values;
    QStringList items;
    const QString line = WithDecimalPoints(WithTabs(text.trimmed()), description);
    bool tabsAhead = line.contains(u'\t');
    for (QString rest = line; !rest.isEmpty();) {
        const bool afterLastTab = tabsAhead && !rest.contains(u'\t');
        tabsAhead = tabsAhead && !afterLastTab;
        items << NextColumnItem(rest, afterLastTab);
    }
    const QStringList columns = ColumnsOf(items, description);
    const auto item = [&](int column) { return columns.value(column - 1); };
    const DecimalSign sign = SignOf(item(description.Angles.Position));
    int expected = 1 + int(description.INTOK) + int(description.HKLOK);
    for (int column = 1; expected > 0 && column <= columns.size(); ++column) {
        if (column == description.Angles.Position) {
            const std::optional<double> read = AngleNumber(item(column));
            angle = read.value_or(0);
            fields.AngleRead = read.has_value();
        } else if (description.INTOK && column == description.Intensity.Position) {
            intensity = DecimalNumber(item(column), sign);
            fields.IntensityRead = StartsWithNumber(item(column));
        } else if (description.HKLOK && column == description.Indices.Position) {
            h = IndexNumber(item(column));
            k = IndexNumber(item(column + 1));
            l = IndexNumber(item(column + 2));
            column += 2;
        } else {
            continue;
        }
        --expected;
    }
    return fields;
}

LineFields CharacterFields(const QString& text, const DIListDesc& description)
{
    const QString angleField = Cut(text, description.Angles);
    const QString intensity = Cut(text, description.Intensity);
    const std::optional<double> angle = AngleNumber(angleField);
    LineFields fields{.Values = {angle.value_or(0), DecimalNumber(intensity, SignOf(angleField))},
                      .AngleRead = angle.has_value(),
                      .IntensityRead = StartsWithNumber(intensity)};
    for (int axis = 0; axis < 3; ++axis)
        fields.Values[2 + std::size_t(axis)] = IndexNumber(Cut(text, description.Indices, axis));
    return fields;
}

ForeignLine ParseLine(const QString& text, const DIListDesc& description)
{
    const LineFields fields =
        description.CColumn ? ColumnFields(text, description) : CharacterFields(text, description);
    const double angle = fields.Values[0];
    ForeignLine line{.D = description.Dsp2TH ? TwoThetaToD(angle) : angle, .AngleRead = fields.AngleRead};
    if (description.INTOK) {
        line.Intensity = fields.Values[1];
        line.IntensityRead = fields.IntensityRead;
    }
    for (int axis = 0; description.HKLOK && axis < 3; ++axis) {
        line.Hkl[axis] = ToInt(fields.Values[2 + std::size_t(axis)]);
        // A caption or a note is no line of the list, whatever numbers stand in its columns of indices.
        if (line.AngleRead && std::abs(line.Hkl[axis]) > LargestIndex)
            ThrowBadData();
    }
    return line;
}

/// Neighbours of equal d become one, which has the indices of the stronger and, where the list gives intensities,
/// the sum of theirs. Lines without are all equally strong, the merged ones too.
void AddOrMerge(std::vector<ForeignLine>& lines, const ForeignLine& next, bool intensities)
{
    if (lines.empty() || lines.back().D != next.D)
        return lines.push_back(next);
    if (next.Intensity > lines.back().Intensity)
        lines.back().Hkl = next.Hkl;
    if (intensities)
        lines.back().Intensity += next.Intensity;
}

std::vector<LineRec> Normalised(const std::vector<ForeignLine>& foreign, float cutoff)
{
    double strongest = 100;
    for (const ForeignLine& line : foreign)
        strongest = std::max(strongest, line.Intensity);

    // A line that the cut-off keeps has an intensity, however weak: one of none would be lost from a d-I file.
    std::vector<LineRec> lines;
    for (const auto& [d, intensity, intensityRead, angleRead, hkl] : foreign)
        if (const double scaled = intensity * FullScale / strongest; scaled > cutoff * FullScale / 100)
            lines.push_back(
                {.D = float(d), .Intensity = std::max(ToInt(scaled), 1), .H = hkl[0], .K = hkl[1], .L = hkl[2]});
    SortLine(LineOrder::FallingD, lines);
    return lines;
}

/// Takes one data set after another from a text.
class SetReader {
public:
    /// The text as the file has it, and as it is read (PlainTypesetText).
    SetReader(const QStringList& text, const QStringList& plain, const DIListDesc& description)
        : m_original(text), m_text(plain), m_description(description)
    {
    }

    /// Nothing for a set of a single line or none, which is not overlaid.
    std::optional<OverlayRec> Next()
    {
        const qsizetype first = m_next;
        m_unreadIntensities = 0;
        OverlayRec set{.ScaleBase = FullScale};
        set.Lines = Normalised(ReadList(ReadHead(set.Name)), m_description.Cutoff);
        set.HasHKL = std::ranges::any_of(set.Lines, [](const LineRec& line) { return line.Hkl() != Miller{}; });
        m_ended = m_ended || m_next == first || m_next >= m_text.size();
        return set.LineCount() > 1 ? std::optional(set) : std::nullopt;
    }

    /// Whether no set can follow: the text has ended, or it gave a list size below 1.
    bool Ended() const { return m_ended; }
    /// Whether the last set's list went on beyond the lines that a set can hold.
    bool WasCut() const { return m_cut; }
    /// The lines of the last set whose intensity could not be read.
    int UnreadIntensities() const { return m_unreadIntensities; }

    /// Passes over the lines that the description says follow each set. After a set that was overlaid the file must
    /// still hold them; after one that was not, they may be fewer. A set that ended where the next begins has none.
    void SkipAfterSet(bool overlaid)
    {
        if (m_atNextSet)
            return;
        m_next += LinesAfterSet();
        if (m_next > m_text.size() && overlaid)
            ThrowBadData();
        m_next = std::min(m_next, m_text.size());
    }

private:
    int LinesAfterSet() const { return ClampToInt(Val(m_description.ListEnd), 0); }

    /// Goes to the first line of the list, and returns how many lines that may have.
    int ReadHead(QString& name)
    {
        LineKey title(m_description.Title);
        LineKey size(m_description.ListSize);
        LineKey start(m_description.Listing);
        int limit = MaxCardLines;
        for (int number = 1; (title.Pending() || size.Pending() || start.Pending()) && m_next < m_text.size();
             ++number) {
            const QString& line = m_text[m_next++];
            // The name is the file's own, dashes and all.
            if (const auto rest = title.Take(line, number))
                name = Cut(m_original[m_next - 1].right(rest->size()), m_description.PIDNum);
            if (const auto rest = size.Take(line, number)) {
                limit = ClampToInt(FieldNumber(Cut(*rest, m_description.ListNum)), 0, limit);
                m_ended = limit < 1;
            }
            if (start.Take(line, number)) {
                m_next -= start.IsNumber() ? 1 : 0;
                break;
            }
        }
        return limit;
    }

    std::vector<ForeignLine> ReadList(int limit)
    {
        m_atNextSet = false;
        std::vector<ForeignLine> lines;
        int examined = 0;
        while (examined < limit && m_next < m_text.size()) {
            const auto text = ListLine(m_next++);
            if (!text)
                continue;
            if (EndsList(*text))
                break;
            // Without it the next set's lines would be taken for this set's.
            if (StartsNextSet(*text)) {
                m_atNextSet = true;
                --m_next;
                break;
            }
            // A caption or a note within the list is not one of the lines that its size counts.
            const ForeignLine line = ParseLine(*text, m_description);
            if (!line.AngleRead)
                continue;
            ++examined;
            // A line of the list whose intensity cannot be read is left out, and counted.
            if (IsKept(line) && !line.IntensityRead)
                ++m_unreadIntensities;
            else if (IsKept(line))
                AddOrMerge(lines, line, m_description.INTOK);
        }
        m_cut = examined == MaxCardLines && ListGoesOn();
        return lines;
    }

    /// The line as the list reads it; nothing for one that it passes over. Trailing blanks do not count towards the
    /// length of a line; leading ones do, and stay for the fields.
    std::optional<QString> ListLine(qsizetype at) const
    {
        QString text = m_text[at];
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (text.size() < ShortestLine || HasKeyword(text, m_description.Header))
            return {};
        return text;
    }

    /// A count of lines to skip, 0 too, is no keyword: "0" would end a list at its first line with a nought in it.
    bool EndsList(const QString& text) const
    {
        const QString end = m_description.ListEnd.trimmed();
        return LinesAfterSet() == 0 && !IsDigits(end) && HasKeyword(text, end);
    }

    /// In a file of several sets, the keyword of a phase identifier or of a list size begins the next set, and so
    /// does that of the list's start where neither is used.
    bool StartsNextSet(const QString& text) const
    {
        const auto keyword = [&](const QString& key) { return !LineKey(key).IsNumber() && HasKeyword(text, key); };
        const DIListDesc& d = m_description;
        const bool headed = !d.Title.trimmed().isEmpty() || !d.ListSize.trimmed().isEmpty();
        return d.MoreOK && (keyword(d.Title) || keyword(d.ListSize) || (!headed && keyword(d.Listing)));
    }

    static bool IsKept(const ForeignLine& line) { return line.D > 0 && line.D < LargestD; }

    /// Whether the line after the last that a list can hold is a line of the list too.
    bool ListGoesOn() const
    {
        for (qsizetype at = m_next; at < m_text.size(); ++at) {
            if (const auto text = ListLine(at)) {
                std::optional<ForeignLine> line;
                if (!EndsList(*text))
                    ErrorOf([&] { line = ParseLine(*text, m_description); });
                return line && IsKept(*line);
            }
        }
        return false;
    }

    const QStringList& m_original;
    const QStringList& m_text;
    const DIListDesc& m_description;
    qsizetype m_next = 0;
    bool m_ended = false;
    bool m_cut = false;
    bool m_atNextSet = false; // the last set ended at the line where the next begins
    int m_unreadIntensities = 0;
};

} // namespace

void ReadDILists(const QStringList& text, const DIListDesc& description, DIListsRead& read)
{
    if (description.Listing.trimmed().isEmpty() && description.Header.trimmed().isEmpty())
        ThrowBadData();

    QStringList plain;
    plain.reserve(text.size());
    for (const QString& line : text)
        plain << PlainTypesetText(line);

    std::vector<OverlayRec>& sets = read.Sets;
    const std::size_t before = sets.size();
    SetReader reader(text, plain, description);
    for (;;) {
        const auto set = reader.Next();
        // Lines left out for their intensities may be why a set has too few to be overlaid.
        read.UnreadIntensities += reader.UnreadIntensities();
        if (set) {
            sets.push_back(*set);
            read.CutSets += reader.WasCut() ? 1 : 0;
        }
        // A set of a single line is left out, and the sets after it are read all the same.
        if (!description.MoreOK || (!set && reader.Ended()))
            break;
        reader.SkipAfterSet(set.has_value());
    }
    if (sets.size() == before)
        ThrowBadData();
}

bool ImportDIList(const QString& path, const DIListDesc& description)
{
    const QString name = FilePart(path);
    DIListsRead read;
    ShowBusy(Status::Logged, ResTextSub(Str::Reading, name));
    const bool failed = ErrorOf([&] { ReadDILists(ReadLines(path), description, read); }).has_value();
    ShowIdle();
    if (failed)
        ShowMsg(ResTextSub(Str::UnableToRead, name), Msg::Information);
    if (read.CutSets > 0)
        ShowMsg(ResTextSub(Str::ListCut, name, NumText(MaxCardLines)), Msg::Information);
    if (read.UnreadIntensities > 0)
        ShowMsg(ResTextSub(Str::IntensitiesUnread, name, NumText(read.UnreadIntensities)), Msg::Information);

    // The sets read before a fault are overlaid all the same, and so are the lines of a list that a set can hold. A
    // set that the overlays have no room for is left out. In each case the import has not succeeded.
    bool allAdded = true;
    // Overlaid where no line of it can be drawn, a set would be added without a word of why nothing shows. The sets
    // of one file are named in one message.
    QStringList unreached;
    int unreachedLines = 0;
    for (OverlayRec& set : read.Sets) {
        set.FileName = name;
        set.Name = set.Name.isEmpty() ? name : set.Name;
        const bool inReach = std::ranges::any_of(set.Lines, [](const LineRec& line) { return line.D > HalfLambda(); });
        const QString setName = set.Name;
        const int lines = set.LineCount();
        const bool added = AddOverlay(std::move(set));
        if (added && !inReach) {
            unreached << setName;
            unreachedLines += lines;
        }
        allAdded = added && allAdded;
    }
    if (!unreached.isEmpty())
        ShowMsg(ResTextSub(Str::NoLineInReach, unreached.join(", "), NumText(unreachedLines)), Msg::Information);
    return allAdded && !failed && read.CutSets == 0;
}

} // namespace kelo
