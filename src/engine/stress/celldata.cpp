#include "engine/stress/celldata.h"

#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/model/macros.h"
#include "engine/model/reflections.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/stress/strings.h"
#include "numlib/figureorder.h"
#include "numlib/maths/scalar.h"
#include "numlib/maths/weightedfit.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr int PointFields = 14;
constexpr int ReservedLong = 960;
constexpr double RangeMargin = 0.1; // of the X range, on each side

QString Numbers(std::initializer_list<Numeric> values)
{
    QString text;
    for (const Numeric& value : values)
        text += PrintNum(value);
    return text;
}

int Flag(bool value)
{
    return value ? 1 : 0;
}

/// One decimal, as the axis texts have it.
double OneDecimal(double value)
{
    return Val(FormatNum(value, 1));
}

void ExtendYRange(CellGraphAxis& side, double value)
{
    side.Min = float(std::min(double(side.Min), value));
    side.Max = float(std::max(double(side.Max), value));
}

std::vector<CellDataRec*> ShownPoints()
{
    std::vector<CellDataRec*> shown;
    for (CellDataRec& point : CellData.All())
        if (point.Shown)
            shown.push_back(&point);
    return shown;
}

QStringList PointLine(const CellDataRec& p)
{
    QString line;
    for (const Numeric value :
         {Numeric(Flag(p.Shown)), Numeric(p.XValue), Numeric(p.Abc[0]), Numeric(p.AbcEsd[0]), Numeric(p.Abc[1]),
          Numeric(p.AbcEsd[1]), Numeric(p.Abc[2]), Numeric(p.AbcEsd[2]), Numeric(p.Volume), Numeric(p.Density),
          Numeric(p.FitEsd), Numeric(p.Delta2T), Numeric(p.DeltaD), Numeric(p.FomN)})
        line += PrintNum(value) + '\t';
    // A line of its own in the name, as a pattern's title may hold, would end the point's line early.
    QString name = p.FileName;
    name.replace(u'\r', u' ').replace(u'\n', u' ');
    return {line + name + '\t' + PrintNum(p.CellSystem).trimmed()};
}

/// A figure of a point as the file holds it: one number, or none (0) where the field is blank or holds the "?" of a
/// figure that was no number when it was written; nothing for a text that only begins with a number, as "4,1569" in
/// another locale's digits, whose leading digits are no figure of the point.
std::optional<double> StoredFigure(const QString& field)
{
    const QString text = field.trimmed();
    return text.isEmpty() || text == u'?' ? std::optional(0.0) : ParseNumber(text);
}

/// The point of a line, or nothing where the line holds fewer fields than a point; `unreadable` is set where one of
/// its figures is no number.
std::optional<CellDataRec> ParsePointLine(const QString& line, bool& unreadable)
{
    unreadable = false;
    const QStringList fields = line.split('\t');
    if (fields.size() <= PointFields)
        return std::nullopt;
    std::array<double, PointFields> n{};
    for (int i = 0; i < PointFields; ++i) {
        const std::optional<double> figure = StoredFigure(fields[i]);
        if (!figure) {
            unreadable = true;
            return std::nullopt;
        }
        n[i] = *figure;
    }
    CellDataRec p;
    p.Shown = Scalar::Nearest(n[0]) != 0;
    p.XValue = float(n[1]);
    for (int j = 0; j < 3; ++j) {
        p.Abc[j] = n[2 + 2 * j] > 1.0 ? float(n[2 + 2 * j]) : 0;
        p.AbcEsd[j] = n[3 + 2 * j] > 0 ? float(n[3 + 2 * j]) : 0;
    }
    p.Volume = n[8] > 10.0 ? float(n[8]) : 0;
    p.Density = n[9] > 0.5 ? float(n[9]) : 0;
    const auto positive = [](double value) { return value > 0 ? float(value) : 0; };
    p.FitEsd = positive(n[10]);
    p.Delta2T = positive(n[11]);
    p.DeltaD = positive(n[12]);
    p.FomN = positive(n[13]);
    const QStringList rest = fields.mid(PointFields);
    p.FileName = rest.size() > 1 ? rest.mid(0, rest.size() - 1).join('\t').trimmed() : rest.value(0).trimmed();
    p.CellSystem = rest.size() > 1 ? Scalar::Nearest(Val(rest.last())) : int(Cell.CrystalSystem);
    return p;
}

/// Everything that a set holds; a read fills one and commits it whole.
struct CellDataSet {
    CellGraphRec Graph;
    std::vector<CellDataRec> Points;
    QStringList Unread; // point lines with a figure that is no number, which are left out
};

void TakeMisc(QString values, CellGraphRec& g)
{
    const auto integer = [&] { return Scalar::Nearest(NextListVal(values)); };
    const auto single = [&] { return float(NextListVal(values)); };
    g.ListAboveGraph = integer() != 0;
    g.X.Lock = integer() != 0;
    g.TitleFontSize = integer();
    g.SymbolSize = integer();
    g.DecimalX = integer() != 0;
    integer(); // reserved
    g.NameColumnWidth = integer();
    g.ListWidth = integer();
    g.ListHeight = integer();
    g.TitleColor = ColorRef(qint64(NextListVal(values)));
    integer(); // the fore- and background colours, which the graph does not use
    integer();
    // One at a time: the arguments of a call may be taken in any order.
    const auto take = [&](CellGraphAxis& axis) {
        axis.Min = single();
        axis.Max = single();
        axis.Inc = single();
    };
    take(g.X);
    for (CellGraphAxis& side : g.Y) {
        side.Lock = integer() != 0;
        take(side);
    }
}

void TakePlot(QString values, CellGraphSeries& s)
{
    const auto integer = [&] { return Scalar::Nearest(NextListVal(values)); };
    s.Plotted = integer() != 0;
    s.FitKind = CellGraphFit(std::clamp(integer(), 0, 2));
    s.Symbol = std::clamp(integer(), 0, 9);
    s.LineStyle = std::clamp(integer(), 0, 5);
    s.YSide = integer() == 1 ? 1 : 0;
    s.ErrorBars = integer() != 0;
    s.Weighted = integer() != 0;
    integer(); // reserved
    s.Color = ColorRef(qint64(NextListVal(values)));
}

CellDataSet ReadSet(const QString& path)
{
    CellDataSet set{CellGraphSet, {}};
    int plots = 0;
    bool data = false;
    for (const QString& line : ReadLines(path)) {
        const QString key = line.left(5).toLower();
        const QString value = line.size() > 5 ? line.mid(5).trimmed() : QString();
        if (key == "iden=") {
            set.Graph.Title = value;
        } else if (key == "axis=") {
            set.Graph.XTitle = value;
        } else if (key == "misc=") {
            TakeMisc(value, set.Graph);
        } else if (key == "plot=") {
            if (plots < CellSeriesCount)
                TakePlot(value, set.Graph.Series[plots++]);
        } else if (key == "data=") {
            data = true;
        } else if (data && !line.trimmed().isEmpty()) {
            bool unreadable = false;
            if (const auto point = ParsePointLine(line, unreadable))
                set.Points.push_back(*point);
            if (unreadable)
                set.Unread << line;
            if (CountOf(set.Points) >= MaxCellPoints)
                break;
        }
    }
    return set;
}

void ClampGraphLayout(CellGraphRec& g)
{
    g.NameColumnWidth = std::clamp(g.NameColumnWidth, 1500, 9000);
    g.ListWidth = std::clamp(g.ListWidth, 600, 9000);
    g.ListHeight = std::clamp(g.ListHeight, 600, 6000);
    if (g.SymbolSize < 1 || g.SymbolSize > 9)
        g.SymbolSize = 3;
    g.TitleFontSize = std::clamp(g.TitleFontSize, 6, 50);
}

/// The key by which a point is a pattern's: its name in any case; a "\\" without a title after it is no part of it.
QString PatternKey(const QString& name)
{
    return (name.endsWith(u'\\') ? name.chopped(1) : name).toLower();
}

/// The current pattern's cell, once a save has put it among the points, is that point: shown beside it, the pattern
/// would count twice in the graph, its ranges and its fits.
void HideSavedCurrentCell()
{
    CellDataRec& current = CellData[0];
    if (!current.Shown)
        return;
    // A set keeps its figures to seven digits.
    const auto same = [](float a, float b) { return std::abs(a - b) <= 1e-6F * std::max(std::abs(a), std::abs(b)); };
    const auto figures = [](const CellDataRec& p) {
        return std::array{p.Abc[0], p.Abc[1],  p.Abc[2], p.AbcEsd[0], p.AbcEsd[1], p.AbcEsd[2],
                          p.Volume, p.Density, p.FitEsd, p.Delta2T,   p.DeltaD,    p.FomN};
    };
    const auto saved = [&](const CellDataRec& p) {
        return PatternKey(p.FileName) == PatternKey(current.FileName) && p.CellSystem == current.CellSystem &&
               std::ranges::equal(figures(p), figures(current), same);
    };
    if (std::ranges::any_of(CellData.Items(), saved))
        current.Shown = false;
}

void Refresh()
{
    GetXRange();
    GetYRange();
    Notify(Changed::Cell);
}

} // namespace

std::optional<double> SeriesValue(const CellDataRec& p, int series)
{
    // A point stores a figure that it lacks as 0, as a density without a formula: it has no value to plot, to widen
    // an axis with or to fit.
    const auto figure = [](float value) { return value > 0 ? std::optional<double>(value) : std::nullopt; };
    switch (series) {
    case 0:
    case 1:
    case 2:
        return figure(p.Abc[series]);
    case 3:
        return p.Abc[0] > 0 && p.Abc[2] > 0 ? std::optional<double>(p.Abc[2] / p.Abc[0]) : std::nullopt;
    case 4:
        return figure(p.Volume);
    case 5:
        return figure(p.Density);
    default:
        return std::nullopt;
    }
}

double SeriesEsd(const CellDataRec& p, int series)
{
    if (series < 3)
        return p.AbcEsd[series];
    const double sa = p.AbcEsd[0];
    if (sa <= 0 || p.Abc[0] == 0)
        return 0;
    const double sb = p.AbcEsd[1] != 0 ? p.AbcEsd[1] : sa;
    const double sc = p.AbcEsd[2] != 0 ? p.AbcEsd[2] : sa;
    const auto relative = [](double s, float v) { return v != 0 ? Scalar::Square(s / v) : 0; };
    const double volume =
        p.Volume * std::sqrt(relative(sa, p.Abc[0]) + relative(sb, p.Abc[1]) + relative(sc, p.Abc[2]));
    switch (series) {
    case 3:
        return p.Abc[2] / p.Abc[0] * std::sqrt(relative(sa, p.Abc[0]) + relative(sc, p.Abc[2]));
    case 4:
        return volume;
    case 5:
        return p.Density > 0 && p.Volume > 0 ? p.Density * volume / p.Volume : 0;
    default:
        return 0;
    }
}

QString SeriesName(int series)
{
    static const QStringList names{"a", "b", "c", "c/a", Str::VolumeColumn, Str::Density};
    return names.value(series);
}

int ShownCellPoints()
{
    return CountOf(ShownPoints());
}

void GetXRange()
{
    CellGraphAxis& x = CellGraphSet.X;
    if (x.Inc != 0 && x.Lock && x.Min < x.Max)
        return;
    // Without a shown point the axis is that of one point at 0, not the empty range from 1E38 down to -1E38, which
    // no entry of the attributes dialog could mend.
    const std::vector<CellDataRec*> shown = ShownPoints();
    double low = shown.empty() ? 0 : 1e38;
    double high = shown.empty() ? 0 : -1e38;
    for (const CellDataRec* point : shown) {
        low = std::min(low, double(point->XValue));
        high = std::max(high, double(point->XValue));
    }
    const double range = high - low;
    if (range > 0) {
        x.Min = float(low - RangeMargin * range);
        x.Max = float(high + RangeMargin * range);
        x.Inc = float(range / 2);
    } else {
        x.Min = float(low - 1);
        x.Max = float(high + 1);
        x.Inc = 1;
    }
}

void GetYRange()
{
    auto& sides = CellGraphSet.Y;
    for (CellGraphAxis& side : sides) {
        if (!(side.Min < side.Max && side.Inc != 0))
            side.Lock = false;
        if (!side.Lock) {
            side.Min = 1e38F;
            side.Max = 0;
        }
    }
    if (sides[0].Lock && sides[1].Lock)
        return;
    for (int k = 0; k < CellSeriesCount; ++k) {
        const CellGraphSeries& series = CellGraphSet.Series[k];
        CellGraphAxis& side = sides[series.YSide];
        if (!series.Plotted || side.Lock)
            continue;
        for (const CellDataRec* point : ShownPoints())
            if (const auto value = SeriesValue(*point, k))
                ExtendYRange(side, *value);
    }
    for (CellGraphAxis& side : sides) {
        if (side.Lock)
            continue;
        double low = side.Min;
        double high = side.Max;
        if (high >= low) {
            if (high == 0)
                high = 5;
            low = OneDecimal(0.8 * low);
            high = OneDecimal(1.2 * high);
            if (low == high) {
                low /= 2;
                high *= 2;
            }
            side.Min = float(low);
            side.Max = float(high);
            side.Inc = float(OneDecimal((high - low) / 2));
        } else {
            side.Min = 0;
            side.Max = 5;
            side.Inc = 1;
        }
    }
}

namespace {

int DistinctCount(std::vector<double> values)
{
    std::ranges::sort(values);
    return int(std::ranges::unique(values).begin() - values.begin());
}

/// The terms that a series' polynomial keeps with points at `distinct` X values: as many as it has, or fewer.
int KeptTerms(CellGraphFit kind, int distinct)
{
    return std::min(int(kind), distinct - 1) + 1;
}

} // namespace

bool FitSeries(int k)
{
    CellGraphSeries& series = CellGraphSet.Series[k];
    if (series.FitKind == CellGraphFit::None)
        return false;
    series.Coef = {};
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> w;
    for (CellDataRec* point : ShownPoints()) {
        const double sd = SeriesEsd(*point, k);
        const double spread = sd != 0 && series.Weighted ? sd : 1;
        const std::optional<double> value = SeriesValue(*point, k);
        point->FitY = float(value.value_or(0));
        point->FitVar = float(spread * spread);
        if (!value)
            continue;
        x.push_back(point->XValue);
        y.push_back(point->FitY);
        w.push_back(1 / double(point->FitVar));
    }
    // A polynomial needs as many distinct X as it has terms; with fewer, it loses its highest ones.
    const int count = DistinctCount(x);
    if (count == 0)
        return false;
    const int degree = KeptTerms(series.FitKind, count) - 1;
    const auto fit = FitWeightedPolynomial(x, y, w, degree);
    if (!fit)
        return false;
    for (int i = 0; i <= degree; ++i) {
        series.Coef[i] = float(fit->Coefficients[i]);
        series.Var[i] = float(fit->Variance(i, i));
    }
    return true;
}

QStringList CellGraphDoubts()
{
    QStringList doubts;
    for (int k = 0; k < CellSeriesCount; ++k) {
        const CellGraphSeries& series = CellGraphSet.Series[k];
        if (!series.Plotted || series.FitKind == CellGraphFit::None)
            continue;
        std::vector<double> x;
        int withoutEsd = 0;
        for (const CellDataRec* point : ShownPoints()) {
            if (!SeriesValue(*point, k))
                continue;
            x.push_back(point->XValue);
            if (!(SeriesEsd(*point, k) > 0))
                ++withoutEsd;
        }
        const int distinct = DistinctCount(x);
        if (distinct == 0)
            continue;
        // A curve through as many X values as its terms meets the points, or their mean where they share an X: it
        // fits them whatever their trend.
        if (const int terms = KeptTerms(series.FitKind, distinct); terms == distinct)
            doubts << ResTextSub(Str::CurveMeetsEveryX, SeriesName(k), QString::number(distinct));
        // A point without a deviation takes the weight 1, where those of lattice constants known to 0.001 Å weigh a
        // million: the weighted curve passes it by as though it were not shown.
        if (series.Weighted && withoutEsd > 0 && withoutEsd < CountOf(x))
            doubts << ResTextSub(Str::PointsWithoutEsdInWeightedFit, SeriesName(k), QString::number(withoutEsd));
    }
    return doubts;
}

void SortCellsByColumn(int column)
{
    if (CellData.Count() < 2)
        return;
    const auto key = [column](const CellDataRec& p) -> double {
        switch (column) {
        case 0:
            return p.XValue;
        case 1:
        case 2:
        case 3:
            return p.Abc[column - 1];
        case 4:
            return SeriesValue(p, 3).value_or(0);
        case 5:
            return p.Volume;
        case 6:
            return p.Density;
        case 7:
            return p.FitEsd;
        case 8:
            return p.Delta2T;
        case 9:
            return p.DeltaD;
        default:
            return p.FomN;
        }
    };
    const std::span<CellDataRec> points = CellData.Items();
    // Points of equal value keep their order; one whose figure is not a number follows the others.
    if (column == 11) {
        std::ranges::stable_sort(points, [](const CellDataRec& a, const CellDataRec& b) {
            return QString::compare(a.FileName, b.FileName, Qt::CaseSensitive) < 0;
        });
    } else {
        for (CellDataRec& p : points)
            p.SortKey = float(key(p));
        std::ranges::stable_sort(points, RisesBefore<float>, &CellDataRec::SortKey);
    }
    Notify(Changed::Cell);
}

QString PointFigure(float value, const QString& text)
{
    // A set stores a figure that a point lacks as 0, and reads every 0 back as none.
    return value > 0 ? text : QStringLiteral(" ");
}

Table CellListTable()
{
    Table table;
    table.Title = CellGraphSet.Title;
    table.Columns = {{"@ X(i)", Align::Left},
                     {"a   "},
                     {"b   "},
                     {"c   "},
                     {"c/a "},
                     {Str::VolumeColumn},
                     {Str::Density},
                     {Str::FitEsdCaption},
                     {"<" + GetResText(Str::Delta) + ">"},
                     {"<" + GetResText(Str::DeltaD) + ">"},
                     {"F(N)"},
                     {Str::FileName, Align::Left}};
    for (const CellDataRec& p : CellData.All()) {
        const auto ratio = SeriesValue(p, 3);
        const auto figure = [](float value, const char* mask) { return PointFigure(value, Format(value, mask)); };
        TableRow& row = table.AddRow(
            {NumText(p.XValue), figure(p.Abc[0], "#0.0000"), figure(p.Abc[1], "#0.0000"), figure(p.Abc[2], "#0.0000"),
             ratio ? Format(*ratio, "#0.0000") : QString(" "), figure(p.Volume, "#0.00"), figure(p.Density, "#0.0000"),
             figure(p.FitEsd, "#0.0000"), figure(p.Delta2T, "#0.0000"), figure(p.DeltaD, "#0.00000"),
             PointFigure(p.FomN, FormatNum(p.FomN, 1)), p.FileName});
        row.Checked = p.Shown;
    }
    return table;
}

QString CellDataName(const QString& fileName, const QString& title)
{
    return title.isEmpty() ? fileName : fileName + u'\\' + title;
}

void MergeCurrentCell()
{
    const CellDataRec& current = CellData[0];
    for (CellDataRec& point : CellData.Items()) {
        if (PatternKey(point.FileName) == PatternKey(current.FileName)) {
            const float x = current.XValue == 0 ? point.XValue : current.XValue;
            point = current;
            point.XValue = x;
            return;
        }
    }
    std::vector<CellDataRec> points(CellData.begin(), CellData.end());
    points.insert(points.begin(), current);
    const CellDataRec first = current;
    CellData.Assign(points);
    CellData[0] = first;
}

QString CellDataPath(const QString& name)
{
    return DataFileName(name, "ucd");
}

void WriteCellDataFile(const QString& path)
{
    const CellGraphRec& g = CellGraphSet;
    QStringList lines{"iden= " + g.Title, "axis= " + g.XTitle};
    QString misc = "misc=" + Numbers({Flag(g.ListAboveGraph), Flag(g.X.Lock), g.TitleFontSize, g.SymbolSize,
                                      Flag(g.DecimalX), ReservedLong, g.NameColumnWidth, g.ListWidth, g.ListHeight,
                                      qint64(g.TitleColor), 0, qint64(Colors::White), g.X.Min, g.X.Max, g.X.Inc});
    for (const CellGraphAxis& side : g.Y)
        misc += Numbers({Flag(side.Lock), side.Min, side.Max, side.Inc});
    lines << misc;
    for (const CellGraphSeries& s : g.Series)
        lines << "plot=" + Numbers({Flag(s.Plotted), int(s.FitKind), s.Symbol, s.LineStyle, s.YSide, Flag(s.ErrorBars),
                                    Flag(s.Weighted), 0, qint64(s.Color), s.Coef[0], s.Var[0], s.Coef[1], s.Var[1],
                                    s.Coef[2], s.Var[2]});
    lines << "data=" + PrintNum(CellData.Count());
    for (const CellDataRec& point : CellData)
        lines << PointLine(point);
    lines << CellDataUnread;
    SaveLines(path, lines);
}

bool ReadCellDataFile(const QString& path)
{
    return ReadInput("ucd", path, [](const QString& found) {
        CellDataSet set = ReadSet(found);
        ClampGraphLayout(set.Graph);
        const CellDataRec current = CellData[0];
        CellGraphSet = set.Graph;
        CellData.Assign(set.Points);
        CellData[0] = current;
        CellDataUnread = set.Unread;
        CellDataFile = BaseName(found);
        Refresh();
        if (!set.Unread.isEmpty())
            ShowStatus(Status::Logged,
                       ResTextSub(Str::CellPointsNotNumbers, QString::number(set.Unread.size()), FilePart(found)));
    });
}

bool ChooseCellDataSet(const QString& name)
{
    bool chosen = true;
    if (name.isEmpty()) {
        if (!MacroRunning)
            CellDataFile.clear();
        CellDataUnread.clear();
        if (!CellData.Empty()) {
            const CellDataRec current = CellData[0];
            CellData.Clear();
            CellData[0] = current;
            CellGraphSet.X.Lock = CellGraphSet.Y[0].Lock = CellGraphSet.Y[1].Lock = false;
        }
    } else if (name != CellDataFile || MacroRunning) {
        chosen = ReadCellDataFile(CellDataPath(name));
    }
    HideSavedCurrentCell();
    Refresh();
    return chosen;
}

bool SaveCellDataSet()
{
    if (CellDataFile.isEmpty())
        return false;
    if (CellData[0].Shown)
        MergeCurrentCell();
    const QString path = CellDataPath(CellDataFile);
    const bool written = WriteOutput(path, [&] { WriteCellDataFile(path); });
    if (written)
        Notify(Changed::Presets | Changed::Cell);
    return written;
}

} // namespace kelo
