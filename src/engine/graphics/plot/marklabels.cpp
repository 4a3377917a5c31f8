#include "engine/graphics/plot/marklabels.h"

#include <algorithm>
#include <optional>

namespace kelo {
namespace {

constexpr double Edge = 30;    // kept free inside the plot's frame
constexpr double Spacing = 30; // between labels, and between a label and a mark

struct Candidate {
    QRectF Box;
    double Cost = 0; // how much it strays from the place right above its mark
    bool Beside = false;
};

/// The box of a label right above its mark.
QRectF AboveMark(const MarkLabel& label)
{
    QRectF above = TextBounds({}, label.Text, label.Style);
    above.moveCenter(label.Mark);
    above.moveBottom(label.Mark.y() - label.Gap);
    return above;
}

double LineOf(const MarkLabel& label, const QRectF& box)
{
    return label.Style.Angle != 0 ? box.width() : box.height();
}

/// Beside the tip, from `top` down: for a mark that reaches the top of the plot, stands close to a taller one or has
/// its tip under something else.
void AddBeside(std::vector<Candidate>& candidates, const MarkLabel& label, double top, double cost)
{
    QRectF beside = AboveMark(label);
    const double line = LineOf(label, beside);
    beside.moveTop(std::max(beside.top() + line / 2, top));
    const double aside = (beside.width() / 2 + 2 * Spacing) * (label.Style.Angle > 0 ? -1 : 1);
    for (int drop = 0; drop <= 2; ++drop) {
        candidates.push_back({beside.translated(aside, drop * line), cost + drop, true});
        candidates.push_back({beside.translated(-aside, drop * line), cost + 0.1 + drop, true});
    }
}

/// The places at which a label still plainly belongs to its mark, the best one first.
std::vector<Candidate> CandidatesFor(const MarkLabel& label, const QRectF& room)
{
    constexpr int HalfLinesUp = 6;
    const QRectF above = AboveMark(label);
    const double line = LineOf(label, above);

    std::vector<Candidate> candidates;
    for (int lift = 0; lift <= HalfLinesUp; ++lift) {
        for (const double shift : {0.0, -0.2, 0.2, -0.45, 0.45})
            candidates.push_back(
                {above.translated(shift * above.width(), -lift * line / 2), 0.3 * lift + 2 * std::abs(shift)});
    }
    AddBeside(candidates, label, room.top(), 1.5);
    return candidates;
}

/// A label keeps the others a little away along its line, and a fraction of a line above and below it.
QRectF WithGap(const QRectF& box, bool turned)
{
    constexpr double LineFraction = 0.2;
    const double along = 2 * Spacing;
    const double across = LineFraction * (turned ? box.width() : box.height());
    return turned ? box.adjusted(-across, -along, across, along) : box.adjusted(-along, -across, along, across);
}

class Placer {
public:
    Placer(const QRectF& room, const std::vector<QRectF>& reserved, std::vector<QPointF> marks)
        : m_room(room), m_reserved(reserved), m_taken(reserved), m_marks(std::move(marks))
    {
        std::ranges::sort(m_marks, {}, &QPointF::x);
    }

    std::optional<QRectF> Place(const MarkLabel& label)
    {
        constexpr double CrossingCost = 4;
        constexpr double BelowCoverCost = 2;
        std::vector<Candidate> candidates = CandidatesFor(label, m_room);
        for (const QRectF& cover : m_reserved) {
            if (cover.contains(label.Mark))
                AddBeside(candidates, label, cover.bottom() + Spacing, BelowCoverCost);
        }
        std::optional<Candidate> best;
        for (Candidate& candidate : candidates) {
            if ((best && candidate.Cost >= best->Cost) || !IsFree(candidate.Box))
                continue;
            if (CrossesMark(candidate.Box)) {
                if (candidate.Beside)
                    continue; // it would seem to name that other mark
                candidate.Cost += CrossingCost;
            }
            if (!best || candidate.Cost < best->Cost)
                best = candidate;
        }
        if (!best)
            return {};
        m_taken.push_back(WithGap(best->Box, label.Style.Angle != 0));
        return best->Box;
    }

private:
    bool IsFree(const QRectF& box) const
    {
        return m_room.adjusted(0, -1, 0, 0).contains(box) &&
               std::ranges::none_of(m_taken, [&box](const QRectF& each) { return each.intersects(box); });
    }

    bool CrossesMark(const QRectF& box) const
    {
        const auto first = std::ranges::lower_bound(m_marks, box.left() - Spacing, {}, &QPointF::x);
        const auto end = std::ranges::upper_bound(m_marks, box.right() + Spacing, {}, &QPointF::x);
        return std::any_of(first, end, [&box](QPointF top) { return top.y() < box.bottom() - 1; });
    }

    QRectF m_room;
    const std::vector<QRectF>& m_reserved;
    std::vector<QRectF> m_taken;
    std::vector<QPointF> m_marks;
};

} // namespace

void MarkLabels::Add(MarkLabel label)
{
    m_marks.push_back(label.Mark);
    if (!label.Text.isEmpty())
        m_labels.push_back(std::move(label));
}

void MarkLabels::Draw(Surface& surface, const QRectF& box) const
{
    std::vector<MarkLabel> tallestFirst = m_labels;
    std::ranges::stable_sort(tallestFirst, {}, [](const MarkLabel& label) { return label.Mark.y(); });

    Placer placer(box.adjusted(Edge, Edge, -Edge, 0), m_reserved, m_marks);
    for (const MarkLabel& label : tallestFirst) {
        if (const auto place = placer.Place(label))
            surface.PlotTextOut(place->center(), label.Text, label.Style.AnchoredAt(Qt::AlignCenter));
    }
}

} // namespace kelo
