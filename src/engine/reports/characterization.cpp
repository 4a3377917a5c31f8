/*
 * Lists the peaks measured over the patterns of a macro run, as text for saving and for printing.
 * CharacterizationText reads the fitted profiles or painted ranges, brings both into the common
 * form Measured, and lays them out in columns of fixed width, one line or one block to a pattern.
 * DrawCharacterization later takes that text apart again, so the two share a layout: the column
 * captions come first, then an empty line, and a line ending in a colon is a caption.
 */
#include "engine/reports/characterization.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/functions.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/core/windows.h"
#include "engine/fitting/macroresults.h"
#include "engine/model/anodes.h"
#include "engine/model/macros.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/macroranges.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/peakcolumns.h"
#include "engine/reports/strings.h"
#include "engine/reports/xml/fitcontent.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/surface/typeface.h"
#include "numlib/fit/calcfit.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

/// A fitted profile or a painted range.
struct Measured {
    QString Label;
    float Area = 0; // as it is listed
    int Height = 0;
    int Background = 0;
    float Angle = 0;
    float D = 0; // of the angle at its pattern's wavelength; 0 for an angle outside 0 to 180
    float Fwhm = 0;
    int Size = 0;
    bool Peak = true; // false of a profile that came to nothing, or a painted range with nothing above its base line,
                      // whose width and size mean nothing
};

struct MeasuredPattern {
    QString Caption;
    std::vector<Measured> Items;
};

using Patterns = std::vector<MeasuredPattern>;

// The cell is given the whole pattern besides the item, because a percentage is taken of the
// pattern's largest value.
struct TextColumn {
    int Item; // a CharItem
    QString Caption;
    int Width;
    std::function<QString(const Measured& item, const MeasuredPattern& pattern)> Cell;
};

// Three digits, the point, the decimals and a blank before: 7 at two decimals, as for " 123.45".
int AngleWidth()
{
    return Prefs.DecimalPlaces.TwoTheta + 5;
}

// Both ends are padded alike, so the labels of painted ranges line up.
QString RangeText(float from, float to)
{
    return SpInAngles(PadLeft(Format2Theta(from), AngleWidth()) + '-' + PadLeft(Format2Theta(to), AngleWidth()));
}

// The sum of counts times the step when areas are normalized: 5000 counts at a step of 0.02 are
// listed as 100.
float ListedArea(int counts, const PatternRec& scan)
{
    return float(counts) * (HasPeakOption(PeakOption::NormalizeAreas) ? scan.StepSize : 1);
}

Measured Measure(const QString& number, const FitProfileRec& profile, const PatternRec& scan)
{
    // The integral breadth, from which the size is computed, while the listed width is the FWHM.
    // An area of 5000 at a step of 0.02 and a height of 200 gives 0.5. Without a height it stays
    // 0, and so does the size.
    const float breadth =
        profile.TopCounts > 0 ? float(profile.AreaCounts) * scan.StepSize / float(profile.TopCounts) : 0;
    FitProfileRec gross = profile; // the file holds the height above the background
    gross.TopCounts += profile.BackCounts;
    // The values go in by position, so they must keep the order of the fields in Measured.
    return {ResTextSub(Str::FittedProfile, number) + '>',
            ListedArea(profile.AreaCounts, scan),
            profile.TopCounts,
            profile.BackCounts,
            profile.TwoTheta,
            TwoThetaToD(profile.TwoTheta),
            SkewedPeakValue(SkewedValue::Width, profile),
            breadth > 0 ? CrystalliteSize(breadth, SkewedPeakValue(SkewedValue::Position, profile)) : 0,
            Contributes(gross)};
}

/// A range with nothing above its base line has a height of 0 and no centroid: the figures that it holds are those of
/// a measurement before.
Measured Measure(const QString& number, const PaintRec& paint, const PatternRec& scan)
{
    const bool measured = IsMeasured(paint);
    // Width and size are passed on even when nothing was measured; Peak is then false, and their
    // cells show dashes. The background is the mean of the counts at the two ends.
    return {ResTextSub(Str::RangeNumber, number) + RangeText(paint.LeftAngle, paint.RightAngle),
            ListedArea(paint.PaintArea, scan),
            measured ? paint.PaintHeight : 0,
            ClampToInt((paint.LeftCounts + paint.RightCounts) / 2),
            measured ? paint.CentroidAngle : 0,
            measured ? TwoThetaToD(paint.CentroidAngle) : 0,
            paint.PaintFwhm,
            paint.CrystalSize,
            measured};
}

// The type of the records picks the Measure to call. Records count from 1, and so do the numbers
// in the labels. The anode object must live until the last record is measured, since the
// d-spacings and sizes are computed in those calls.
template <class Record>
Patterns MeasureAll(const std::vector<MacroResult<Record>>& results)
{
    Patterns patterns;
    for (const auto& [scan, records] : results) {
        // Its d-spacings and sizes are those of its own wavelength, not of the pattern loaded now: a run may hold
        // patterns of several anodes.
        const PatternAnodeInUse anode(scan);
        patterns.push_back({InBracketsSp(scan.FileName) + scan.Title.trimmed(), {}});
        for (int number = 1; number <= records.Count(); ++number)
            patterns.back().Items.push_back(Measure(Format(number, "00"), records[number], scan));
    }
    return patterns;
}

// Takes a member pointer or a function. It starts from 0, so it gives 0 for no items and for
// values that are all negative.
template <class Value>
float Largest(std::span<const MeasuredPattern> patterns, Value value)
{
    float largest = 0;
    for (const MeasuredPattern& pattern : patterns) {
        for (const Measured& item : pattern.Items)
            largest = std::max(largest, float(std::invoke(value, item)));
    }
    return largest;
}

/// For the digits before the point of that value, and a blank.
int DigitsWidth(float largest)
{
    // For 12345 the logarithm is 4.09, which gives 6: five digits and the blank. A value below 1
    // still gets one digit.
    return TruncToInt(std::max(Log10(largest), 0.0F)) + 2;
}

// At two decimals the width is 8, for "100.00%" and a blank. The value must be a member pointer
// here, as the cell reads it from the item directly.
template <class Value>
TextColumn PercentColumn(int item, const QString& caption, Value value)
{
    const int decimals = Prefs.DecimalPlaces.Intensity;
    return {item, caption, std::max(decimals > 0 ? decimals + 4 : 3, 5) + 2,
            [=](const Measured& one, const MeasuredPattern& all) {
                // The largest of this pattern alone, so every pattern with a positive value has
                // its own 100%. Without one, 0 is shown and nothing is divided by zero.
                const float largest = Largest({&all, 1}, value);
                return FormatCounts(largest > 0 ? 100 * float(one.*value) / largest : 0) + '%';
            }};
}

// Gives the angle or the d-spacing, as the options ask. A location of 0 means none and is shown as
// dashes, two fewer than the column is wide.
TextColumn LocationColumn(const Patterns& patterns)
{
    if (!PeakCharOptions.CharDSpacing)
        return {CharItem::Location, Str::TwoTheta, AngleWidth(), [](const Measured& item, auto&) {
                    return item.Angle > 0 ? Format2Theta(item.Angle) : QString(AngleWidth() - 2, '-');
                }};
    const float widest = Largest(patterns, &Measured::D);
    // A largest spacing of 12.3 at four decimals gives 3 + 2 + 4 = 9, which leaves two blanks
    // before the number. Without any spacing the width is 5 and the decimals.
    const int width = (widest > 0 ? DigitsWidth(widest) + 2 : 5) + Prefs.DecimalPlaces.DSpacing;
    return {CharItem::Location, DUnitLabel(true), width,
            [=](const Measured& item, auto&) { return item.D > 0 ? FormatDSpacing(item.D) : QString(width - 2, '-'); }};
}

std::vector<TextColumn> ChosenColumns(const Patterns& patterns, bool inPercent)
{
    // Measured over all patterns, so that the columns keep their places from block to block.
    const auto widthOf = [&](auto value, int least) { return std::max(DigitsWidth(Largest(patterns, value)), least); };
    // Areas can be negative; their size without the sign decides the width.
    const auto areaMagnitude = [](const Measured& item) { return std::abs(item.Area); };
    const int areaDecimal = HasPeakOption(PeakOption::NormalizeAreas) ? 2 : 0;
    std::vector<TextColumn> columns{
        {CharItem::Area, Str::Area, widthOf(areaMagnitude, 7) + areaDecimal,
         [](const Measured& item, auto&) { return FormatArea(true, item.Area); }},
        {CharItem::Height, Str::Height, widthOf(&Measured::Height, 7),
         [](const Measured& item, auto&) { return NumText(item.Height); }},
        {CharItem::Background, Str::Background, widthOf(&Measured::Background, 5),
         [](const Measured& item, auto&) { return NumText(item.Background); }},
        LocationColumn(patterns),
        {CharItem::Fwhm, Str::Fwhm, Prefs.DecimalPlaces.Fwhm + 4,
         [](const Measured& item, auto&) { return item.Peak ? FormatFWHM(item.Fwhm) : "---"; }},
        {CharItem::CrystalSize, SizeUnitCaption(true), CountOf(SizeUnitCaption(true)) + 1,
         [](const Measured& item, auto&) { return item.Peak ? FormatSize(item.Size) : "---"; }},
    };
    // Replaces the first two columns by index, so area and height must stay in front, and this
    // must come before the unwanted columns are removed.
    if (inPercent) {
        columns[0] = PercentColumn(CharItem::Area, Str::Area, &Measured::Area);
        columns[1] = PercentColumn(CharItem::Height, Str::Height, &Measured::Height);
    }
    // CharItems holds one bit for each column that is wanted.
    std::erase_if(columns, [](const TextColumn& column) { return !(PeakCharOptions.CharItems & column.Item); });
    // The columns follow one another without a blank between: a caption as wide as its column, such as "2-Theta" at
    // two decimals, would run into the one before it.
    for (TextColumn& column : columns)
        column.Width = std::max(column.Width, WideLen(column.Caption) + 1);
    return columns;
}

QString Captions(const std::vector<TextColumn>& columns)
{
    QString line;
    for (const TextColumn& column : columns)
        line += PadLeft(column.Caption, column.Width);
    return line;
}

QString Cells(const std::vector<TextColumn>& columns, const Measured& item, const MeasuredPattern& pattern)
{
    QString line;
    for (const TextColumn& column : columns)
        line += PadLeft(column.Cell(item, pattern), column.Width);
    return line;
}

// Shows the first item of each pattern only, so it suits runs where none has more. The caption
// column fits the longest caption, and is at least 20 wide.
QStringList OneLineEach(const Patterns& patterns)
{
    const std::vector<TextColumn> columns = ChosenColumns(patterns, false);
    int width = 20;
    for (const MeasuredPattern& pattern : patterns)
        width = std::max(width, WideLen(pattern.Caption) + 1);

    QStringList lines{PadEnd(GetResText(Str::FileName) + " & " + Str::ScanId, width) + Captions(columns), {}};
    for (const MeasuredPattern& pattern : patterns) {
        const QString cells = pattern.Items.empty() ? QString() : Cells(columns, pattern.Items[0], pattern);
        // The padding and the colon together make up the width of the heading, which keeps the
        // cells under their captions. A pattern without items ends with the colon.
        lines << PadEnd(pattern.Caption, width - 1) + ':' + cells;
    }
    if (!PeakCharOptions.CharProfileFit) {
        // A copy, so that reading the first range from it leaves the macro's own text as it is.
        QString ranges = MacroOptions.RangeSpec;
        const RangeToken range = NextRangeToken(ranges);
        lines << QString() << Str::RangeToCharacterize + RangeText(range.From, range.To);
    }
    return lines;
}

// Labels are indented by two and padded to the longest one. The line of captions gets the same
// padding, with or without a word in it, so that it stays above its columns.
QStringList OneBlockEach(const Patterns& patterns)
{
    const std::vector<TextColumn> columns = ChosenColumns(patterns, PeakCharOptions.CharPercent);
    const int width = ToInt(Largest(patterns, [](const Measured& item) { return WideLen(item.Label); }));
    const auto labelled = [=](const QString& label) { return "  " + PadEnd(label, width); };

    QStringList lines{labelled(PeakCharOptions.CharProfileFit ? Str::ProfileItem : QString()) + Captions(columns), {}};
    for (const MeasuredPattern& pattern : patterns) {
        lines << pattern.Caption + ':';
        for (const Measured& item : pattern.Items)
            lines << labelled(item.Label) + Cells(columns, item, pattern);
        lines << QString();
    }
    return lines;
}

/// What the printed pages are of: the run of the macro.
QString MacroSubtitle()
{
    return Str::TaskMacro + SpInBrackets(MacroOptions.Title);
}

} // namespace

QString CharacterizationText()
{
    const Patterns patterns =
        PeakCharOptions.CharProfileFit ? MeasureAll(ReadFitResults()) : MeasureAll(ReadPaintResults());
    // One pattern with two or more items is enough to put the whole run into blocks. Percentages
    // are offered there only, since a single item would be 100% of itself.
    const bool several =
        std::ranges::any_of(patterns, [](const MeasuredPattern& pattern) { return pattern.Items.size() > 1; });
    return (several ? OneBlockEach(patterns) : OneLineEach(patterns)).join('\n');
}

// An XML file is written from the macro's results and not from the text passed in; any other file
// gets the pattern title and then the text.
bool SaveCharacterization(const QString& path, const QString& text)
{
    if (IsXmlFile(path))
        return XmlSaveMacroResults(path);
    return WriteOutput(path, [&] { SaveLines(path, QStringList(PatternTitle()) + SplitLines(text)); });
}

void DrawCharacterization(ReportPage& page, const QString& text)
{
    constexpr double Indent = 90;
    const QStringList lines = SplitLines(text);

    // The columns need a fixed pitch, and shrink rather than lose their ends. A pattern's caption over its block of
    // rows, which ends with a colon, shrinks on its own: a long one leaves the rows their size.
    const auto isCaption = [](const QString& line) { return line.endsWith(u':'); };
    // A copy that serves for measuring in the fixed-pitch face, so the page keeps its own face for
    // the title bar.
    ReportPage typed = page;
    typed.Face.Family = "Courier New";
    const double room = Inset(page.Area(), Indent).width();
    const auto neededScale = [&](const QString& line, const Font& face) {
        return std::min(room / (1.02 * PlotTextWidth(line, face)), 1.0);
    };
    double scale = 1;
    for (const QString& line : lines) {
        // One scale for all rows, set by the widest, keeps the columns aligned. Empty lines are
        // passed over, having no width to divide by.
        if (!isCaption(line) && !line.isEmpty())
            scale = std::min(scale, neededScale(line, typed.Face));
    }
    const Font face{typed.Face.Points * scale, typed.Face.Family};
    const auto faceOf = [&](const QString& line) {
        // Measured in the face already shrunk, so a caption only gets smaller still if it does not
        // fit at the size of the rows.
        return isCaption(line) ? Font{face.Points * neededScale(line, face), face.Family} : face;
    };

    const double pitch = page.ReportLineHeight(ReportLine::Note);
    double y = 0;
    const auto print = [&](const QString& line) {
        page.Sheet().PlotTextOut({page.Area().left() + Indent, y}, line, {faceOf(line), PrintTextColor()});
        // The step down does not shrink with the type; an empty line takes half of it.
        y += line.isEmpty() ? pitch / 2 : pitch;
    };
    // Sets y from the title bar, so it serves for the first page and for each further one.
    const auto printHead = [&] {
        y = PrintTitleBar(page, Str::Characterization, MacroSubtitle()) + pitch / 2;
        print(lines.value(0));
        page.PrintRule(y, page.Area().left(), page.Area().right());
        print({});
    };
    printHead();
    // Starts at the third line: the captions are printed by the head, and a rule takes the place
    // of the empty line after them.
    for (const QString& line : lines.mid(2)) {
        // An empty line does not start a page, so the gap after a block is not carried over to the
        // top of the next.
        if (!line.isEmpty() && y + pitch > page.Area().bottom()) {
            page.NewPrintPage();
            printHead();
        }
        print(line);
    }
}

bool PrintCharacterization(const QString& text)
{
    // The pages hold every pattern of the run, and the current one is only its last.
    return PrintReport({.Title = Str::Characterization, .Tag = "mac", .Subject = MacroSubtitle()},
                       [&](ReportPage& page) { DrawCharacterization(page, text); });
}

void ShowCharacterizationResults()
{
    // Without a results file there is nothing to show, and the window stays closed.
    if (FileExists(MacroResultsFile()))
        ShowWindow(WindowId::xResult);
}

} // namespace kelo
