/*
 * Adds up the profiles of K-alpha-1 and, where the model has it, K-alpha-2, each made into a
 * Component first. CalcKPC sums the lines of a phase at one point, however far off they lie.
 * CalcLPC adds one line to a whole curve and stops on each side where it fades.
 */
#include "numlib/simulate/lineprofiles.h"

#include "numlib/maths/scalar.h"

namespace kelo {

namespace {

// One line of a doublet.
struct Component {
    int Point;
    double Offset;
    double Height;
    double K;

    double At(const LineProfileModel& model, int point) const
    {
        return CalcIPC(model.Shape, point * model.StepSize + Offset, Height, K);
    }
};

Component Ka1Of(const SimulatedLine& line, double height)
{
    return {line.PointIndex, line.Offset, height, line.WidthCoef};
}

Component Ka2Of(const LineProfileModel& model, const SimulatedLine& line, double height)
{
    // Dividing by the width ratio as well keeps the area at 1 / Ratio: with Ratio 2 and a width
    // ratio of 1.25 the height is 0.4 of K-alpha-1's. K goes with the inverse square of the width,
    // here 0.64.
    return {line.Ka2PointIndex, line.Ka2Offset, height / model.Ratio / line.Ka2WidthRatio,
            line.WidthCoef / Scalar::Square(line.Ka2WidthRatio)};
}

void Spread(const LineProfileModel& model, const Component& component, std::span<float> curve)
{
    const int size = static_cast<int>(curve.size());
    const auto walk = [&](int point, int direction) {
        for (; point >= 1 && point <= size; point += direction) {
            const double value = component.At(model, point);
            if (!std::isfinite(value))
                return;
            curve[point - 1] += float(value);
            // The first value below 1 is still added before the walk ends.
            if (value < 1)
                return;
        }
    };
    // A centre past the end becomes size + 1: the first walk then adds nothing, and the second
    // enters from the edge.
    const int centre = std::clamp(component.Point, 1, size + 1);
    walk(centre, 1);
    walk(centre - 1, -1);
}

} // namespace

double CalcKPC(const LineProfileModel& model, std::span<const SimulatedLine> lines, int phase, int point)
{
    double sum = 0;
    for (const SimulatedLine& line : lines) {
        if (line.Phase != phase)
            continue;
        sum += Ka1Of(line, line.Height).At(model, point);
        if (model.Ka2)
            sum += Ka2Of(model, line, line.Height).At(model, point);
    }
    return sum;
}

void CalcLPC(const LineProfileModel& model, const SimulatedLine& line, double height, std::span<float> curve)
{
    Spread(model, Ka1Of(line, height), curve);
    if (model.Ka2)
        Spread(model, Ka2Of(model, line, height), curve);
}

} // namespace kelo
