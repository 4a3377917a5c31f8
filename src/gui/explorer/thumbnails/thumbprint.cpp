// The thumbnails as printed pages: each pattern is read again and its curve drawn in a box of the page grid, with a
// label line and, as the print options ask, its scan settings, date, peak-to-noise ratio, printed note and 2-theta
// axis.

#include "gui/explorer/thumbnails/thumbprint.h"

#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/explorer/thumbpage.h"
#include "engine/graphics/axes/axisticks.h"
#include "engine/model/openoptions.h"
#include "engine/model/prefs.h"
#include "engine/model/printlayout.h"
#include "engine/patternio/patternfile.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/page/reportpage.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/work/patternnotes.h"
#include "engine/surface/typeface.h"
#include "gui/explorer/thumbnails/strings.h"
#include "numlib/plot/curve.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/restext.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kelo {
namespace {

// Each value is a bit of its own, so that OpenOptions.PageIDFlags can hold any mix in one number:
// 21 is 1 + 4 + 16, the name, the settings and the axis. A new value must be the next free power
// of two.
enum LabelBit { NameBit = 1, IdBit = 2, SettingsBit = 4, DateBit = 8, AxisBit = 16, NoteBit = 32, InsideBit = 64 };

// Twips.
constexpr double LeastSettingsWidth = 3000, LeastAxisWidth = 2400;
constexpr double MajorTick = 60, MinorTick = 30;
constexpr double AxisPoints = 6;
// At 5 rows the labels still have 6 points; from 6 rows on they have 0.83 of that, 4.98 points.
constexpr int ManyRows = 5; // more, and the axis labels are smaller

/// None checked prints them all.
bool NoneChecked(const std::vector<bool>& checked)
{
    // An empty list counts as none checked too, so a caller may pass no marks at all to print
    // everything.
    return std::none_of(checked.begin(), checked.end(), [](bool on) { return on; });
}

/// The name in brackets, the scan ID and the scan settings in angle brackets, whichever are wanted and fit.
QString ThumbLabel(const ReportPage& page, const QString& path, const StoredScan& file, int& flags, double width)
{
    const Pattern& scan = file.Scan;
    // At most three rounds: a label that is too wide loses the settings first, then the scan ID,
    // and what is left after that is returned whatever its width.
    for (;;) {
        QString text = flags & IdBit ? scan.Title.trimmed() : QString();
        if (flags & SettingsBit) {
            const QString settings = FileScanLine(scan, file.Wavelength, {.Label = false, .Date = false});
            text += (text.isEmpty() ? "<" : ", <") + settings + '>';
        }
        // A label that would be empty gets the name even when NameBit is off, so no box stays
        // without one.
        if (text.isEmpty() || flags & NameBit)
            text = '[' + FilePart(path) + "] " + text;
        if (page.TextWidth(text) <= width || !(flags & (IdBit | SettingsBit)))
            return text.trimmed();
        // What is dropped for one stays dropped for the rest of the run.
        flags &= flags & SettingsBit ? ~SettingsBit : ~IdBit;
    }
}

void PrintNote(const ReportPage& page, const QString& path, const QRectF& box, bool inside, double lineHeight)
{
    const std::optional<PatternNotesRec> notes = ReadNoteFile(ThumbNoteFile(path));
    // NotePart chooses which half of the note is printed: 1 the printed one, any other value the
    // private one.
    const QString text = notes ? (OpenOptions.NotePart == 1 ? notes->Printed : notes->Private) : QString();
    if (text.trimmed().isEmpty())
        return;
    // Two thirds of the box, but no less than 1500 twips: a box of 3600 gives 2400, while one of
    // 1800 would give 1200 and gets 1500.
    const double width = std::clamp(box.width() * 2 / 3, 1500.0, box.width() - 60);
    double y = box.top() + 15 + (inside ? lineHeight : 0);
    const QStringList lines = page.WrapNote(text, width).mid(0, 16);
    for (const QString& line : lines) {
        // Stops at the first line that would come closer than 15 twips to the bottom of the box;
        // the rest of the note is left out.
        if (y > box.bottom() - lineHeight - 15)
            break;
        // An empty line of the note takes half a line, which keeps paragraphs apart at little cost
        // in height.
        if (line.trimmed().isEmpty()) {
            y += lineHeight / 2;
            continue;
        }
        page.PrintAt({box.left(), y, box.width() - 30, lineHeight}, line.trimmed(),
                     {.Alignment = Align::Right, .Scale = 0.9});
        y += lineHeight;
    }
}

/// Ticks up from the bottom of the box, and the labels of the major ones below it, as many as have room.
void PrintAngleAxis(const ReportPage& page, const QRectF& box, const Pattern& scan, double scale)
{
    const double from = scan.StartAngle;
    const double to = scan.EndAngle;
    // Written so that a range of zero length, which would divide by zero below, is turned away
    // along with a reversed one and with angles that are not numbers.
    if (!(to > from))
        return;
    // A scan from 10 to 70 degrees in a box of 3600 twips has 60 twips per degree, so the tick at
    // 40 stands 1800 from the left edge.
    const double twipsPerDegree = box.width() / (to - from);
    const Font font{.Points = AxisPoints * scale};
    std::vector<AxisTick> ticks = XTickSteps(XUnit::TwoTheta, from, to);
    // Must have the font that the labels are printed in, as the room they need depends on it. A
    // tick without a label is still drawn.
    ThinLabels(ticks, twipsPerDegree, font);
    const Pen pen{.Color = PrintTextColor()};
    const double height = PlotTextHeight(font) * 1.2;
    for (const AxisTick& tick : ticks) {
        if (tick.Value < from || tick.Value > to)
            continue;
        const double x = box.left() + (tick.Value - from) * twipsPerDegree;
        page.Sheet().PlotLine({x, box.bottom()}, {x, box.bottom() - (tick.Major ? MajorTick : MinorTick)}, pen);
        if (!tick.Label.isEmpty()) {
            const double width = PlotTextWidth(tick.Label, font) + 30;
            // The scale is relative to the face of the page, which DrawThumbnailPages has set to
            // the letters of the grid; dividing by it keeps the axis letters at their own size.
            page.PrintAt({x - width / 2, box.bottom() + 15, width, height}, tick.Label,
                         {.Alignment = Align::Centre, .Scale = font.Points / page.Face.Points});
        }
    }
}

} // namespace

QString ThumbNoteFile(const QString& pattern)
{
    const QString beside = SetFileExt(pattern, "not");
    // The two parts are joined as they are, so WorkFolder has to end with a separator.
    const QString inWorkFolder = WorkFolder + FilePart(beside);
    return !FileExists(beside) && FileExists(inWorkFolder) ? inWorkFolder : beside;
}

QString CommonFolder(const PatternSources& files)
{
    // The test for an empty list must come first, as front() may not be called on one; the result
    // is then an empty text.
    const QString folder = files.empty() ? QString() : FolderPart(files.front().Path);
    const bool shared =
        std::ranges::all_of(files, [&](const PatternSource& file) { return SamePath(FolderPart(file.Path), folder); });
    return shared ? folder : QString();
}

void PrintThumbnails(const PatternSources& files, const std::vector<bool>& checked, const StopPrinting& stop)
{
    const QString folder = CommonFolder(files);
    const QString title = ResTextNum(Str::ThumbnailsInFolder, double(files.size())) +
                          (folder.isEmpty() ? QString() : " [" + folder + ']');
    int unread = 0;
    // The pages are drawn inside PrintReport, through the lambda, which hands the number of unread
    // patterns out by reference. When PrintReport returns false, nothing is said about them.
    const bool printed =
        PrintReport({title, "nal"}, [&](ReportPage& page) { unread = DrawThumbnailPages(page, files, checked, stop); });
    if (printed && unread > 0) {
        const auto asked =
            NoneChecked(checked) ? files.size() : std::size_t(std::count(checked.begin(), checked.end(), true));
        ShowStatus(Status::Held, ResTextSub(Str::ThumbnailsNotRead, NumText(unread), NumText(double(asked))));
    }
}

namespace {

/// The title bar at the top of each page, in the report's own letters: the count, and the folder of the thumbnails.
double PrintThumbnailsHead(ReportPage& page, const Font& face, const PatternSources& files)
{
    // From the second page on the page has the small letters of the cells, so the report's face is
    // put in for the bar and the other restored before returning.
    const Font cells = std::exchange(page.Face, face);
    const QString folder = CommonFolder(files);
    const double bottom = PrintTitleBar(page, ResTextNum(Str::ThumbnailsInFolder, double(files.size())),
                                        folder.isEmpty() ? QString("*.gip") : folder);
    page.Face = cells;
    return bottom;
}

} // namespace

// Lays out the grid once from the first page, then reads, places and draws one pattern at a time,
// so only one is held in memory by this loop.
int DrawThumbnailPages(ReportPage& page, const PatternSources& files, const std::vector<bool>& checked,
                       const StopPrinting& stop)
{
    const bool all = NoneChecked(checked);
    const bool landscape = Prefs.ReportOrientation == PageOrientation::Landscape;
    const ThumbPageGrid grid = ThumbGrid(OpenOptions.PageColsIndex, OpenOptions.PageRowsIndex, landscape);
    // A copy: what is dropped below for lack of room is dropped for this run only, and the stored
    // options stay as they are.
    int flags = OpenOptions.PageIDFlags;
    const QRectF area = page.Area();
    // Has to be taken before the letters are made smaller, as the heads of later pages need it.
    const Font face = page.Face;
    const double top = PrintThumbnailsHead(page, face, files);
    // The smaller the cells, the smaller the letters.
    page.Face.Points = grid.FontSize;
    const bool inside = flags & InsideBit;
    // With an axis the columns stand further apart, because its end labels are centred on the
    // edges of the box and reach beyond them.
    const double gap = flags & AxisBit ? 210 : inside ? 30 : 120;
    // An area of 10800 twips with 4 columns and a gap of 120 gives cells of 2610: too narrow for
    // the settings, wide enough for the axis.
    const double cellW = (area.width() - (grid.Columns - 1) * gap) / grid.Columns;
    if (cellW < LeastSettingsWidth)
        flags &= ~SettingsBit;
    if (cellW < LeastAxisWidth)
        flags &= ~AxisBit;
    const double axisScale = grid.Rows > ManyRows ? 0.83 : 1;
    // The height between two rows: 240 for a label above the box, and 150 for an axis below it.
    // With the label inside, the axis alone takes 250.
    const double band = (inside ? 0 : 240) + (flags & AxisBit ? std::round(axisScale * (inside ? 250 : 150)) : 0);
    // One band more than the gaps between rows is taken off, for the label of the first row and
    // the axis of the last. With 14000 twips below the head, 4 rows and a band of 390, a cell is
    // 3110 high.
    const double cellH = (area.bottom() - top - band - (grid.Rows - 1) * band) / grid.Rows;
    const double lineHeight = page.ReportLineHeight(ReportLine::Note);
    int placed = 0;
    int unread = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        QCoreApplication::processEvents();
        if (stop && stop())
            break;
        // The marks are looked at only when at least one is set; the list must then have an entry
        // for each file.
        if (!all && !checked[i])
            continue;
        const PatternFile file = ReadPatternFile(files[i].Path);
        if (!file) {
            ++unread;
            continue; // no gap: the next one takes the cell
        }
        const ThumbCell cell = CellOf(placed, int(i), grid);
        // Being back at the first cell means that the page is full. As this is asked only once a
        // further pattern has been read, no empty page can follow the last one.
        if (placed > 0 && cell.Column == 0 && cell.Row == 0) {
            page.NewPrintPage();
            PrintThumbnailsHead(page, face, files);
        }
        ++placed;
        const Pattern& scan = file.Scans.front().Scan;
        const QRectF box(area.left() + cell.Column * (cellW + gap),
                         top + (inside ? 0 : 240) + cell.Row * (cellH + band), cellW, cellH);
        page.Sheet().FrameRect(box, {.Color = PrintTextColor()});

        // Outside, the label ends exactly at the top edge of the box, within the 240 twips kept
        // free there.
        const double labelY = inside ? box.top() + 15 : box.top() - lineHeight;
        // The peak-to-noise ratio goes on the label line where the box has letters inside, else into its corner.
        const bool ratioOnLabel = inside || flags & NoteBit;
        QString right;
        if (OpenOptions.ShowPeakNoise && ratioOnLabel)
            right = ThumbnailPN(files[i].Path);
        else if (OpenOptions.ShowPeakNoise)
            page.PrintAt({box.left(), box.top() + 15, box.width() - 30, lineHeight}, ThumbnailPN(files[i].Path),
                         {.Alignment = Align::Right});
        if (flags & DateBit)
            right += (right.isEmpty() ? "" : ", ") + DateTimeText(QFileInfo(files[i].Path).lastModified());
        // Measured before the label, which gets only the width that is left. In a box of 3600 with
        // 1200 of text on the right, the label box is 2280 wide and ThumbLabel may fill 2220.
        const double rightWidth = right.isEmpty() ? 0 : page.TextWidth(right) + 60;
        const QRectF labelBox(box.left() + 30, labelY, box.width() - 60 - rightWidth, lineHeight);
        // A name that does not fit even alone is printed whole in smaller letters: cut, it could name another file.
        const QString label =
            ThumbLabel(page, files[i].Path, file.Scans.front(), flags, box.width() - 120 - rightWidth);
        page.PrintAt(labelBox, label, {.Scale = page.ScaleToFit(label, labelBox.width())});
        if (!right.isEmpty())
            page.PrintAt({box.left(), labelY, box.width() - 30, lineHeight}, right, {.Alignment = Align::Right});
        // Comes before the curve, which is therefore drawn over the note where they meet.
        if (flags & NoteBit)
            PrintNote(page, files[i].Path, box, inside, lineHeight);

        // A view, not a copy, of the counts held by file, which lives until the end of this round.
        const std::span<const int> counts(scan.Counts.data(), scan.Counts.size());
        // The curve is computed for a box of this size with its corner at zero; the loop below
        // moves it to its place on the page.
        const std::vector<PlotPoint> points = CalcIcon(int(cellW), int(cellH), scan.MaxCount, counts);
        std::vector<QPointF> curve;
        for (const PlotPoint& point : points)
            curve.emplace_back(box.left() + point.X, box.top() + point.Y);
        page.Sheet().PlotPolyline(
            curve, {.Color = PrintTextColor(), .Width = double(PrintLayout.PrintLineWidth[PrintPen::Scan])});
        if (flags & AxisBit)
            PrintAngleAxis(page, box, scan, axisScale);
    }
    // After a stop this counts only the patterns reached by then.
    return unread;
}

} // namespace kelo
