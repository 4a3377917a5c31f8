#include "engine/stress/latticefiles.h"

#include "engine/core/changes.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/status.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/fitwindows.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/presets.h"
#include "engine/services/files/textreports.h"
#include "engine/services/formats/checks.h"
#include "engine/stress/lattice.h"
#include "engine/stress/strings.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "numlib/maths/scalar.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <utility>

namespace kelo {
namespace {

constexpr auto Tag = "R5";
constexpr qsizetype PresetBytes = 320;
constexpr float SamePeak = 0.05F;       // degrees: a candidate this near a row is that row
constexpr float FarthestRelocation = 1; // degrees
constexpr float LowestAngle = 0.001F;
constexpr float HighestAngle = 179;
constexpr float IndexLimit = 50; // of a whole Miller index, as the window takes one

/// A row that a file may hold: an empty one, or a position on the circle with whole indices below the limit.
bool IsSoundRow(const LatticeRowRec& row)
{
    const auto index = [](float value) { return std::abs(std::nearbyint(value)) < IndexLimit; };
    const bool position = row.TwoTheta == 0 || (row.TwoTheta > 0 && row.TwoTheta < 180);
    return position && index(row.H) && index(row.K) && index(row.L);
}

/// A damaged file's rows that no peak could have are left out, and the others close up.
void DropUnsoundRows(LatticeRec& lattice)
{
    auto& rows = lattice.Rows;
    const auto end = std::stable_partition(rows.begin(), rows.end(), IsSoundRow);
    std::fill(end, rows.end(), LatticeRowRec{});
}

bool HasIndices(const Miller& hkl)
{
    return hkl.H != 0 || hkl.K != 0 || hkl.L != 0;
}

Miller IndicesOf(const LatticeRowRec& row)
{
    return {Scalar::Nearest(row.H), Scalar::Nearest(row.K), Scalar::Nearest(row.L)};
}

bool SameDirection(const Miller& a, const Miller& b)
{
    return a.H * b.K - b.H * a.K == 0 && a.H * b.L - b.H * a.L == 0 && a.K * b.L - b.K * a.L == 0;
}

int FilledRows()
{
    int filled = 0;
    while (filled < LatticeRows && LatticeSet.Rows[filled].TwoTheta != 0)
        ++filled;
    return filled;
}

struct Candidate {
    float TwoTheta = 0;
    float Variance = 0;
    Miller Hkl;
    int Phase = 0; // the overlay whose line gave the indices; 0 for none
};

/// The candidate nearest to each line within the error window: a line is one peak's, and gives its indices to that
/// peak alone. A weak peak beside a line, of another wavelength or phase, takes nothing from it. The lines are those
/// of the selected overlay, or the rows as they stood, whose indices stay with their peak when it comes back a little
/// moved.
std::vector<const LineRec*> ClaimedLines(const std::vector<Candidate>& candidates, const std::vector<LineRec>& lines)
{
    std::vector<const LineRec*> claimed(candidates.size(), nullptr);
    // A peak found again by the search, beside its fitted profile, is that profile's.
    std::vector<bool> repeated(candidates.size(), false);
    for (std::size_t i = 0; i < candidates.size(); ++i)
        for (std::size_t j = 0; j < i && !repeated[i]; ++j)
            repeated[i] = std::abs(candidates[i].TwoTheta - candidates[j].TwoTheta) < SamePeak;
    for (const LineRec& line : lines) {
        std::optional<std::size_t> nearest;
        float best = LatticeSet.ErrWindow;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (repeated[i])
                continue;
            const float distance = std::abs(candidates[i].TwoTheta + PlotState.ZeroShift - line.TwoTheta);
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
        if (!nearest)
            continue;
        // Of two lines nearest to one peak, the nearer gives its indices; the first of equals.
        const LineRec*& taken = claimed[*nearest];
        const float t = candidates[*nearest].TwoTheta + PlotState.ZeroShift;
        if (!taken || best < std::abs(t - taken->TwoTheta))
            taken = &line;
    }
    return claimed;
}

/// The rows that have indices, as lines to claim.
std::vector<LineRec> StoredLines()
{
    std::vector<LineRec> lines;
    for (const LatticeRowRec& row : LatticeSet.Rows) {
        const Miller hkl = IndicesOf(row);
        if (row.TwoTheta > 0 && HasIndices(hkl))
            lines.push_back({.TwoTheta = row.TwoTheta, .H = hkl.H, .K = hkl.K, .L = hkl.L});
    }
    return lines;
}

struct StandardMatch {
    float Line = 0;      // the standard's calculated 2-theta; 0 for none
    float Tolerance = 0; // degrees
    float Nearest = 0;   // the distance of the nearest candidate so far
};

void AddLatticePeak(const Candidate& candidate, const LineRec* line, const LineRec* stored, bool haveLines,
                    StandardMatch& standard, int& filled)
{
    const float t = candidate.TwoTheta + PlotState.ZeroShift;
    if (t < LowestAngle || t > HighestAngle)
        return;
    // The nearest candidate is the standard's line; any other within its tolerance, such as the same peak of the
    // search beside its fitted profile, is no row either.
    if (standard.Line != 0 && std::abs(standard.Line - t) < standard.Tolerance) {
        if (std::abs(standard.Line - t) < standard.Nearest) {
            LatticeSet.StdObs = t;
            LatticeSet.StdVar = candidate.Variance;
            standard.Nearest = std::abs(standard.Line - t);
        }
        return;
    }
    if (filled >= LatticeRows)
        return;
    for (int row = 0; row < filled; ++row)
        if (std::abs(LatticeSet.Rows[row].TwoTheta - t) < SamePeak)
            return;
    const Miller hkl = line ? line->Hkl() : candidate.Hkl;
    // With the phase's lines at hand, a peak that is none of them, and was given no indices or those of another
    // phase's line, is not the phase's: its indices would index this cell by another's line.
    const bool otherPhase = candidate.Phase != 0 && candidate.Phase != OverlayIndex && RefOverlay.Has(candidate.Phase);
    if (haveLines && (!HasIndices(hkl) || (!line && otherPhase)))
        return;
    if (!LatticeSet.HigherOrders && line) {
        for (int row = 0; row < filled; ++row)
            if (SameDirection(hkl, IndicesOf(LatticeSet.Rows[row])))
                return;
    }
    LatticeRowRec& row = LatticeSet.Rows[filled++];
    row.Typed = false;
    row.TwoTheta = t;
    row.TwoThetaVar = candidate.Variance;
    const Miller own = HasIndices(hkl) ? hkl : stored ? stored->Hkl() : Miller{};
    std::tie(row.H, row.K, row.L) = std::tuple(float(own.H), float(own.K), float(own.L));
}

/// The rows that the user typed.
std::vector<LatticeRowRec> TypedRows()
{
    std::vector<LatticeRowRec> typed;
    for (const LatticeRowRec& row : LatticeSet.Rows) {
        if (row.Typed && row.TwoTheta > 0 && row.TwoTheta < 180)
            typed.push_back(row);
    }
    return typed;
}

/// The typed rows take the first rows, so that peaks enough to fill the table leave them their place; a peak at the
/// angle of one is that row. Returns how many rows they fill.
int KeepTypedRows(const std::vector<LatticeRowRec>& typed)
{
    int filled = 0;
    for (const LatticeRowRec& row : typed)
        LatticeSet.Rows[filled++] = row;
    return filled;
}

/// Empties every row whose indices are those of an earlier row, or a multiple of them, and closes the gaps.
void DropHigherOrders()
{
    std::vector<LatticeRowRec> kept;
    for (const LatticeRowRec& row : LatticeSet.Rows) {
        if (row.TwoTheta == 0)
            continue;
        const bool parallel = std::ranges::any_of(
            kept, [&](const LatticeRowRec& earlier) { return SameDirection(IndicesOf(row), IndicesOf(earlier)); });
        if (!parallel)
            kept.push_back(row);
    }
    for (int i = 0; i < LatticeRows; ++i)
        LatticeSet.Rows[i] = i < CountOf(kept) ? kept[i] : LatticeRowRec{};
}

int CellTypeOf(CardSystem system)
{
    switch (system) {
    case CardSystem::Triclinic:
        return 5;
    case CardSystem::Monoclinic:
        return 4;
    case CardSystem::Orthorhombic:
        return 3;
    case CardSystem::Tetragonal:
        return 2;
    case CardSystem::Hexagonal:
    case CardSystem::Rhombohedral:
        return 1;
    default:
        return 0;
    }
}

/// The rows' peaks in a fresh search of the current pattern, as its peak list.
void RelocatePeaks()
{
    // Whoever shows the rows fills them from the peaks as the search replaces them: the file's rows are kept apart
    // until their peaks are found.
    const LatticeRec loaded = LatticeSet;
    ClearPeakList();
    PeakFind(false);
    LatticeSet = loaded;
    std::vector<PeakRec> found(PeakList.begin(), PeakList.end());
    std::ranges::sort(found, {}, &PeakRec::TwoTheta);
    std::vector<PeakRec> taken;
    std::size_t from = 0;
    for (const LatticeRowRec& row : LatticeSet.Rows) {
        if (row.TwoTheta == 0)
            break;
        std::optional<std::size_t> best;
        float bestDistance = std::min(LatticeSet.ErrWindow, FarthestRelocation);
        for (std::size_t i = from; i < found.size(); ++i) {
            // A row stands where the zero shift puts its peak.
            const float offset = found[i].TwoTheta + PlotState.ZeroShift - row.TwoTheta;
            const float distance = std::abs(offset);
            if (offset > bestDistance)
                break;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        if (best) {
            taken.push_back(found[*best]);
            from = *best;
        }
    }
    PeakList.Assign(taken);
    Notify(Changed::Peaks);
}

/// With the texts of this window's ESD choice.
class LatticeEsd {
public:
    LatticeEsd() : m_hide(FitSetup.HideEsd, LatticeSet.HideEsd) {}

private:
    QScopedValueRollback<bool> m_hide;
};

bool HasB()
{
    return LatticeSet.CellType > 2;
}

bool HasC()
{
    return LatticeSet.CellType > 0;
}

bool Oblique()
{
    return LatticeSet.CellType > 3;
}

QString SystemName()
{
    return LatticeSystemNames().value(LatticeSet.CellType);
}

QStringList MeanTexts()
{
    const LatticeMeans means = LatticeAverages();
    QStringList texts;
    for (int i = 0; i < 3; ++i)
        texts << (means.Count[i] > 0 ? LatticeEsdText(means.Value[i], means.Variance[i]) : QString());
    return texts;
}

QStringList AngleTexts()
{
    return {FormatNum(LatticeSet.Alpha, 2), FormatNum(LatticeSet.Beta, 2), FormatNum(LatticeSet.Gamma, 2)};
}

void AddLatticeXml(XmlNode& root, const QString& preset)
{
    XmlNode& pattern = XmlAddPattern(root, XmlSafeName("Calculate Lattice"), FilledRows());
    pattern.SetAttr("System", SystemName());
    if (!preset.trimmed().isEmpty())
        pattern.Add("Preset", preset.trimmed());
    const QStringList means = MeanTexts();
    const QStringList angles = AngleTexts();
    const QStringList names{"a", "b", "c"};
    for (int i = 0; i < 3; ++i)
        if (!means[i].isEmpty())
            pattern.Add(names[i], means[i]).SetAttr("unit", "Angstrom");
    const QStringList angleNames{"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i)
        pattern.Add(angleNames[i], angles[i]).SetAttr("unit", "(deg)");
    pattern.Add("ErrorWindow", FormatNum(LatticeSet.ErrWindow, 2)).SetAttr("unit", "Two-Theta");
    pattern.Add("PeakLocation", LatticeSet.Rows[0].TwoThetaVar != 0 ? "Fitted Peaks" : "Marked Peaks");
    for (const QString& doubt : LatticeDoubts(LatticeAverages()))
        pattern.Add("Note", doubt);
    if (LatticeSet.StdObs > 0 && LatticeSet.StdObs < 180) {
        XmlNode& standard = pattern.Add("InternalStandard");
        standard.SetAttr("d", FormatDSpacing(LatticeSet.StdD));
        XmlSetAngle(standard, "Calc-2T", Format2Theta(StandardTwoTheta(false)));
        XmlSetAngle(standard, "Obsv-2T", StandardObservedText());
        XmlSetAngle(standard, "Delta-2T", Format2Theta(LatticeSet.StdObs - StandardTwoTheta(false)));
    }
    const Table table = LatticeTable();
    for (int row = 1; row <= table.RowCount(); ++row) {
        const QStringList& cells = table.Row(row).Cells;
        const LatticeRowRec& record = LatticeSet.Rows[row - 1];
        if (!HasIndices(IndicesOf(record)))
            continue;
        XmlNode& peak = pattern.Add("Peak");
        peak.SetAttr("n", QString::number(row));
        peak.SetAttr("hkl", cells[2] + " " + cells[3] + " " + cells[4]);
        XmlSetAngle(peak, "Angle", cells[0]);
        peak.Add("d", cells[1]).SetAttr("unit", XmlUnitName(Prefs.DSpacingUnit));
        // The table has a column only for each constant that the system leaves free; a row's other ones are empty.
        const QStringList own{cells[5], HasB() ? cells[6] : QString(), HasC() ? cells.back() : QString()};
        for (int axis = 0; axis < 3; ++axis)
            peak.Add(names[axis], own[axis]).SetAttr("unit", "Angstrom");
    }
}

} // namespace

void Xfer(Codec& c, LatticeRowRec& r)
{
    c.I16(r.Direct).F32(r.TwoTheta, r.TwoThetaVar, r.H, r.K, r.L, r.A, r.B, r.C, r.AVar, r.BVar, r.CVar);
}

void Xfer(Codec& c, LatticeRec& s)
{
    c.I16(s.CellType, s.UseInternal, s.HideEsd, s.HigherOrders).Pad(4);
    c.F32(s.StdD, s.StdObs, s.StdVar, s.ErrWindow, s.Alpha, s.Beta, s.Gamma).Record(s.Rows);
}

void ClampLatticeSet(LatticeRec& s)
{
    if (s.CellType < 0 || s.CellType > 5)
        s.CellType = 0;
    // A window that the window could not be set to, as 0 from an older file, would match no peak to any row.
    if (!(s.ErrWindow >= 0.1F && s.ErrWindow <= 5))
        s.ErrWindow = 1;
}

std::optional<QStringList> ReadLatticePreset(const QString& path)
{
    QStringList said;
    const bool read = ReadInput("p6c", path, [&said](const QString& found) {
        Codec c(ReadBytes(found));
        LatticeRec lattice;
        c.Tag(Tag).Record(lattice).Tag(Tag);
        Require(c, c.Bytes().size() == PresetBytes);
        const LatticeRec stored = lattice;
        ClampLatticeSet(lattice);
        DropUnsoundRows(lattice);
        // The constants are calculated as the window can be set, which is not as the preset asks.
        const QString file = FilePart(found);
        if (lattice.CellType != stored.CellType)
            said << ResTextSub(Str::PresetCellTypeUnknown, file, NumText(stored.CellType));
        // A window of 0 is that of an older file, which had none.
        if (lattice.ErrWindow != stored.ErrWindow && stored.ErrWindow != 0)
            said << ResTextSub(Str::PresetErrorWindowOut, file, NumText(stored.ErrWindow), NumText(lattice.ErrWindow));
        if (const auto dropped = std::ranges::count_if(stored.Rows, std::not_fn(IsSoundRow)); dropped > 0)
            said << ResTextSub(Str::PresetRowsUnsound, file, NumText(int(dropped)));
        if (!said.isEmpty())
            ShowStatus(Status::Logged, said.join("  "));
        LatticeSet = lattice;
        RelocatePeaks();
        CollectLatticePeaks();
        Notify(Changed::Settings);
    });
    return read ? std::optional(said) : std::nullopt;
}

bool WriteLatticePreset(const QString& path)
{
    return WritePreset(path, [] { return Codec().Tag(Tag).Record(LatticeSet).Tag(Tag).Bytes(); });
}

void CollectLatticePeaks()
{
    const float line = StandardTwoTheta(true);
    StandardMatch standard{line, CalibSet.ErrorWindow, CalibSet.ErrorWindow};
    LatticeSet.StdObs = LatticeSet.StdVar = 0;
    const std::vector<LineRec> stored = StoredLines();
    const std::vector<LatticeRowRec> typed = TypedRows();
    std::vector<LineRec> lines;
    if (RefOverlay.Has(OverlayIndex) && RefOverlay[OverlayIndex].HasHKL && !RefOverlay[OverlayIndex].Lines.empty()) {
        const NumberedList<LineRec> list =
            BuildLineList(RefOverlay[OverlayIndex], CurrentScan.StartAngle, CurrentScan.EndAngle);
        lines.assign(list.begin(), list.end());
    }
    // The hexagonal terms take indices on hexagonal axes: those of the overlay's lines, and those that its lines gave
    // the profiles and peaks, which a row takes where no line is left for it.
    const bool rhombohedral = !lines.empty() && OnRhombohedralAxes(RefOverlay[OverlayIndex]);
    const auto taken = [rhombohedral](const Miller& hkl, int phase) {
        return rhombohedral && phase == OverlayIndex ? HexagonalIndices(hkl) : hkl;
    };
    for (LineRec& line : lines) {
        const Miller hkl = taken(line.Hkl(), OverlayIndex);
        std::tie(line.H, line.K, line.L) = std::tuple(hkl.H, hkl.K, hkl.L);
    }

    std::vector<Candidate> candidates;
    for (const FitProfileRec& p : FitProfile) {
        if (2 * std::sqrt(double(p.TopCounts)) + p.BackCounts < p.TopCounts)
            candidates.push_back({FitSetup.Centroids ? SkewedPeakValue(SkewedValue::Position, p) : p.TwoTheta,
                                  p.Esd[EsdTwoTheta], taken({p.H, p.K, p.L}, p.Phase), p.Phase});
    }
    for (const PeakRec& peak : PeaksNotKept()) {
        if (2 * std::sqrt(double(peak.Height)) + peak.Background < peak.Height && peak.Tag == 0)
            candidates.push_back({peak.TwoTheta, 0, taken({peak.H, peak.K, peak.L}, peak.LinePhase), peak.LinePhase});
    }
    const std::vector<const LineRec*> claimed = ClaimedLines(candidates, lines);
    const std::vector<const LineRec*> kept = ClaimedLines(candidates, stored);
    int filled = KeepTypedRows(typed);
    for (std::size_t i = 0; i < candidates.size(); ++i)
        AddLatticePeak(candidates[i], claimed[i], kept[i], !lines.empty(), standard, filled);
    std::stable_sort(LatticeSet.Rows.begin(), LatticeSet.Rows.begin() + filled,
                     [](const LatticeRowRec& a, const LatticeRowRec& b) { return a.TwoTheta < b.TwoTheta; });
    if (!lines.empty())
        LatticeSet.CellType = CellTypeOf(RefOverlay[OverlayIndex].System);
    for (int row = filled; row < LatticeRows; ++row)
        LatticeSet.Rows[row].TwoTheta = LatticeSet.Rows[row].TwoThetaVar = 0;
    if (lines.empty() && !LatticeSet.HigherOrders)
        DropHigherOrders();
}

bool FitLatticePeaks()
{
    const int filled = FilledRows();
    if (filled == 0 || ScanCount() == 0)
        return false;
    if (!HasBackground())
        ResampleBackground();
    const Pattern& scan = CurrentScan;
    const int points = scan.NumPoints();
    const int width = Scalar::Nearest(2 * PeakHeader.BGRange / scan.StepSize + 1);
    // The lowest count within `width` points from `start` (from 1) on, going by `direction`; the first one wins.
    const auto lowest = [&](int start, int direction) {
        int best = std::clamp(start, 1, points);
        for (int k = 0, point = best; k < width && point >= 1 && point <= points; ++k, point += direction)
            if (scan.Counts[point - 1] < scan.Counts[best - 1])
                best = point;
        return scan.AngleAt(best - 1);
    };
    const float low = LatticeSet.Rows[0].TwoTheta - PlotState.ZeroShift;
    const float high = LatticeSet.Rows[filled - 1].TwoTheta - PlotState.ZeroShift;
    const float from = lowest(Scalar::Nearest((low - scan.StartAngle) / scan.StepSize - 1), -1);
    const float to = lowest(Scalar::Nearest((high - scan.StartAngle) / scan.StepSize + 2), 1);
    SetZoomFitRange(from, to);
    // Whoever shows the rows takes them anew from the profiles at every step of the fit; a weak profile that wanders
    // off its peak would take its row, and the indices, with it. The rows are those of the fitted profiles once the
    // fit has ended, found from the rows as they stood before it.
    const std::array<LatticeRowRec, LatticeRows> rows = LatticeSet.Rows;
    FitAllProfiles(true);
    LatticeSet.Rows = rows;
    CollectLatticePeaks();
    return true;
}

Table LatticeTable()
{
    const LatticeEsd esd;
    Table table;
    table.Title = Str::LatticeTitle;
    table.Columns = {{"2-Theta"}, {DUnitLabel(true)}, {"h"}, {"k"}, {"l"}, {"a-Axis"}};
    if (HasB())
        table.Columns.push_back({"b-Axis"});
    if (HasC())
        table.Columns.push_back({"c-Axis"});
    for (const LatticeRowRec& row : LatticeSet.Rows) {
        if (row.TwoTheta <= 0 || row.TwoTheta >= 180)
            break;
        const Miller hkl = IndicesOf(row);
        const bool indexed = HasIndices(hkl);
        const auto own = [&](float value, float variance, bool shown) {
            return shown && value > 0 && !Oblique() ? LatticeEsdText(value, variance) : QString();
        };
        QStringList cells{TwoThetaEsdText(row.TwoTheta, row.TwoThetaVar), DEsdText(row.TwoTheta, row.TwoThetaVar),
                          indexed ? QString::number(hkl.H) : QString(),   indexed ? QString::number(hkl.K) : QString(),
                          indexed ? QString::number(hkl.L) : QString(),   own(row.A, row.AVar, true)};
        if (HasB())
            cells << own(row.B, row.BVar, true);
        if (HasC())
            cells << own(row.C, row.CVar, true);
        table.AddRow(cells);
    }
    return table;
}

QString LatticeMeansLine()
{
    const QStringList means = MeanTexts();
    QStringList shown;
    for (const QString& mean : means)
        if (!mean.isEmpty())
            shown << mean;
    QString line = "Average Lattice Constants = " + shown.join(" x ");
    if (Oblique())
        line += " <" + AngleTexts().join(" x ") + ">";
    return line;
}

QString StandardObservedText()
{
    if (!(LatticeSet.StdObs > 0 && LatticeSet.StdObs < 180))
        return {};
    const LatticeEsd esd;
    return TwoThetaEsdText(LatticeSet.StdObs, LatticeSet.StdVar);
}

QString IntStdLine()
{
    const QString observed = StandardObservedText();
    if (observed.isEmpty())
        return {};
    const float calculated = StandardTwoTheta(false);
    return "Internal Standard = " + FormatDSpacing(LatticeSet.StdD) + DUnitLabel(false) + "/" +
           Format2Theta(calculated) + "__" + observed + "__Delta-2T=" + Format2Theta(LatticeSet.StdObs - calculated);
}

QString LatticeProcedure(const QString& preset)
{
    const QString name = preset.trimmed();
    return (name.isEmpty() ? GetResText(Str::NewLatticeCalculation) : name) + SpInBrackets(SystemName());
}

namespace {

QStringList ColumnCaptions(const Table& table)
{
    QStringList captions;
    for (const TableColumn& column : table.Columns)
        captions << column.Caption;
    return captions;
}

} // namespace

bool SaveLatticeReport(const QString& path, const QString& preset)
{
    if (IsXmlFile(path))
        return WriteIntoXml(path, [&preset](XmlNode& root) { AddLatticeXml(root, preset); });
    const Table table = LatticeTable();
    const int width = LatticeSet.HideEsd ? 10 : 18;
    QStringList body{"PROC: " + LatticeProcedure(preset), ""};
    if (const QString standard = IntStdLine(); !standard.isEmpty())
        body << standard << "";
    // The heading is laid out as the rows are, so that each caption stands over its values.
    const auto line = [width](const QStringList& cells) {
        QString text = AlignText(cells[0], width - 1) + " " + AlignText(cells[1], width - 1) + " " +
                       PadLeft(cells[2], 4) + PadLeft(cells[3], 4) + PadLeft(cells[4], 4) + " ";
        for (int column = 5; column < int(cells.size()); ++column)
            text += AlignText(cells[column], width - 2) + "  ";
        return text.trimmed();
    };
    body << line(ColumnCaptions(table));
    for (const TableRow& row : table.Rows)
        body << line(row.Cells);
    body << "" << LatticeMeansLine() << LatticeDoubts(LatticeAverages());
    return SaveReport(path, Str::LatticeTitle, body);
}

QString LatticeClipboardText()
{
    const Table table = LatticeTable();
    QStringList lines{GetResText(Str::LatticeTitle) + SpInBrackets(SystemName())};
    lines << ColumnCaptions(table).join('\t');
    for (const TableRow& row : table.Rows)
        lines << row.Cells.join('\t');
    const QStringList means = MeanTexts();
    QString average = "Average Lattice Constants =\t\t\t\t\t" + means[0];
    if (HasB())
        average += "\t" + means[1];
    if (HasC())
        average += "\t" + means[2];
    if (Oblique())
        average += "\t" + AngleTexts().join('\t');
    lines << average;
    if (const QString standard = IntStdLine(); !standard.isEmpty())
        lines << QStringList{"Internal Standard", FormatDSpacing(LatticeSet.StdD),
                             Format2Theta(StandardTwoTheta(false)), StandardObservedText(),
                             Format2Theta(LatticeSet.StdObs - StandardTwoTheta(false))}
                     .join('\t');
    // What the window says against its constants goes with them, as in the report.
    lines << LatticeDoubts(LatticeAverages());
    return lines.join("\r\n");
}

} // namespace kelo
