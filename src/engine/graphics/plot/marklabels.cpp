#include "engine/graphics/plot/marklabels.h"

#include <algorithm>
#include <optional>

namespace kelo {
namespace {

constexpr double Edge = 30;    // kept free inside the plot's frame
constexpr double Spacing = 30; // between labels
constexpr int MostLifts = 3;

class Placer {
public:
    Placer(const QRectF& room, std::vector<QRectF> taken) : m_room(room), m_taken(std::move(taken)) {}

    std::optional<QRectF> Place(const MarkLabel& label)
    {
        QRectF over = TextBounds({}, label.Text, label.Style);
        over.moveCenter(label.Mark);
        over.moveBottom(label.Mark.y() - label.Gap);

        const auto place = over.top() < m_room.top() ? Beside(over, label) : Above(over, label.Style.Angle != 0);
        if (place)
            m_taken.push_back(place->adjusted(-Spacing, 0, Spacing, 0));
        return place;
    }

private:
    /// For a mark that leaves no room above it.
    std::optional<QRectF> Beside(QRectF rect, const MarkLabel& label) const
    {
        rect.moveTop(m_room.top());
        const double shift = rect.width() / 2 + 2 * Spacing;
        const double firstSide = label.Style.Angle > 0 ? -1 : 1;
        for (int row = 0; row <= MostLifts; ++row) {
            for (const double side : {firstSide, -firstSide}) {
                if (const QRectF moved = rect.translated(side * shift, row * rect.height()); IsFree(moved))
                    return moved;
            }
        }
        return {};
    }

    std::optional<QRectF> Above(QRectF rect, bool turned) const
    {
        rect.moveLeft(std::max(m_room.left(), std::min(rect.left(), m_room.right() - rect.width())));
        for (int lift = 0; lift <= (turned ? 1 : MostLifts); ++lift) {
            const QRectF* blocker = Blocker(rect);
            if (!blocker)
                return IsFree(rect) ? std::optional(rect) : std::nullopt;

            // A small step aside still leaves no doubt which mark is meant.
            const bool toRight = rect.center().x() > blocker->center().x();
            const double step = toRight ? blocker->right() - rect.left() + 1 : blocker->left() - rect.right() - 1;
            if (std::abs(step) <= rect.width() * (turned ? 0.6 : 0.3) && IsFree(rect.translated(step, 0)))
                return rect.translated(step, 0);
            rect.moveBottom(blocker->top() - (turned ? 2 * Spacing : 1));
        }
        return {};
    }

    const QRectF* Blocker(const QRectF& rect) const
    {
        const auto found = std::ranges::find_if(m_taken, [&](const QRectF& each) { return each.intersects(rect); });
        return found == m_taken.end() ? nullptr : &*found;
    }

    bool IsFree(const QRectF& rect) const { return m_room.adjusted(-1, -1, 1, 1).contains(rect) && !Blocker(rect); }

    QRectF m_room;
    std::vector<QRectF> m_taken;
};

} // namespace

void MarkLabels::Add(MarkLabel label)
{
    if (!label.Text.isEmpty())
        m_labels.push_back(std::move(label));
}

void MarkLabels::Draw(Surface& surface, const QRectF& box) const
{
    std::vector<MarkLabel> tallestFirst = m_labels;
    std::ranges::stable_sort(tallestFirst, {}, [](const MarkLabel& label) { return label.Mark.y(); });

    Placer placer(box.adjusted(Edge, Edge, -Edge, 0), m_reserved);
    for (const MarkLabel& label : tallestFirst) {
        if (const auto place = placer.Place(label))
            surface.PlotTextOut(place->center(), label.Text, label.Style.AnchoredAt(Qt::AlignCenter));
    }
}

} // namespace kelo
