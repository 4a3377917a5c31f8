#include "numlib/searchmatch/reflections.h"

#include "numlib/searchmatch/statistics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelo::Sm {
namespace {

using Vector3 = std::array<double, 3>;

enum class Lattice { Isotropic, Uniaxial, Rhombohedral, Orthogonal, Oblique };

class Metric {
public:
    explicit Metric(const std::array<float, 6>& cell) : m_cell(cell)
    {
        const auto cosine = [&](int i) { return std::cos(cell[i] * std::numbers::pi / 180); };
        const double sinGamma = std::sqrt(1 - Square(cosine(5)));
        const double cy = (cosine(3) - cosine(4) * cosine(5)) / sinGamma;
        const double cz = std::sqrt(1 - Square(cosine(4)) - Square(cy));
        m_b = {cell[1] * cosine(5), cell[1] * sinGamma, 0};
        m_c = {cell[2] * cosine(4), cell[2] * cy, cell[2] * cz};
    }

    bool IsKnown() const { return m_cell[0] > 0 && m_b[1] > 0 && m_c[2] > 0; }

    // The reciprocal-lattice vector, with x along a and z along c*.
    Vector3 Reciprocal(const std::array<std::int16_t, 3>& hkl) const
    {
        const double x = hkl[0] / static_cast<double>(m_cell[0]);
        const double y = (hkl[1] - m_b[0] * x) / m_b[1];
        return {x, y, (hkl[2] - m_c[0] * x - m_c[1] * y) / m_c[2]};
    }

    bool IsRight(int angle) const { return m_cell[3 + angle] == 90; }

    Lattice Kind() const
    {
        const bool orthogonal = IsRight(0) && IsRight(1) && IsRight(2);
        if (m_cell[0] == m_cell[1] && m_cell[1] == m_cell[2] && m_cell[3] == m_cell[4] && m_cell[4] == m_cell[5])
            return orthogonal ? Lattice::Isotropic : Lattice::Rhombohedral;
        if (m_cell[0] == m_cell[1] && IsRight(0) && IsRight(1))
            return Lattice::Uniaxial;
        return orthogonal ? Lattice::Orthogonal : Lattice::Oblique;
    }

private:
    std::array<float, 6> m_cell;
    Vector3 m_b{};
    Vector3 m_c{};
};

Vector3 Normalised(Vector3 v)
{
    const double length = std::hypot(v[0], v[1], v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// Fills in the line's terms and returns how many there are.
int SetAnisotropy(Reflection& line, const Metric& metric)
{
    const auto [x, y, z] = line.Direction;
    const Lattice kind = metric.Kind();
    int count = 0;
    const auto add = [&](double term) { line.Anisotropy[count++] = term; };

    if (kind == Lattice::Rhombohedral) {
        const Vector3 axis = Normalised(metric.Reciprocal({1, 1, 1}));
        add(1.5 * Square(x * axis[0] + y * axis[1] + z * axis[2]) - 0.5);
    } else if (kind != Lattice::Isotropic) {
        add(1.5 * z * z - 0.5);
    }
    if (kind == Lattice::Orthogonal || kind == Lattice::Oblique) {
        add(std::numbers::sqrt3 / 2 * (x * x - y * y));
        const std::array products{y * z, x * z, x * y};
        for (int angle = 0; angle < 3; ++angle) {
            if (!metric.IsRight(angle))
                add(std::numbers::sqrt3 * products[angle]);
        }
    }
    return count;
}

} // namespace

Reflections ReflectionsOf(const Card& card)
{
    constexpr double Misindexed = 0.02; // indices that miss the line's d by more belong to another cell
    const Metric metric(card.Cell);
    Reflections reflections;
    Reflection strongest;
    for (const CardLine& line : card.Lines) {
        if (!(line.D > 0 && line.Intensity > 0))
            continue;
        Reflection& reflection = reflections.Lines.emplace_back(Reflection{line.D, line.Intensity});
        if (reflection.Intensity > strongest.Intensity)
            strongest = reflection;
        if (!metric.IsKnown())
            continue;
        const Vector3 vector = metric.Reciprocal(line.Hkl);
        if (std::abs(std::hypot(vector[0], vector[1], vector[2]) * line.D - 1) < Misindexed) {
            reflection.Direction = Normalised(vector);
            reflections.AnisotropyTerms = SetAnisotropy(reflection, metric);
        }
    }
    for (Reflection& line : reflections.Lines) {
        line.Intensity /= strongest.Intensity;
        line.Falloff = std::log(strongest.D / line.D);
    }
    std::ranges::stable_sort(reflections.Lines, std::greater{}, &Reflection::D);
    return reflections;
}

} // namespace kelo::Sm
