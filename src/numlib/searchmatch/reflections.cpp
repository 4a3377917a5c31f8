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

constexpr double Misindexed = 0.02; // indices that miss the line's d by more belong to another cell

// Layers of the size of a sheet silicate's: a pseudo-hexagonal mesh in the plane of a and b.
constexpr double LeastLayerEdge = 5.0; // Å
constexpr double MostLayerEdge = 5.6;
constexpr double Hexagonal = 0.03; // the largest |b / (a sqrt 3) - 1|

// Water between the layers sets them further apart than in micas (10 Å), and scatters little, so that the first
// order of the spacing outshines all others together.
constexpr double LeastSwollenSpacing = 12; // Å
constexpr double HigherOrders = 0.15;      // the most that all higher orders together have of the first's intensity
constexpr double SameBand = 0.01;          // the relative difference of d(hk) within which lines share a band

// Some eight layers stack alike, which broadens the first order by so much in ln d and the l-th by 1/l of it.
constexpr double BasalSpread = 0.11;

// A band rises at d(hk) and tails off to smaller spacings as the layer's rod is cut further from its plane; a
// layer some 7 Å thick scatters less and less beyond 0.1 per Å. Each part is a line.
struct BandPart {
    double From; // distance from the plane, per Å
    double To;
    double Share;
};
constexpr std::array BandParts{BandPart{0, 0.03, 0.4}, BandPart{0.03, 0.08, 0.4}, BandPart{0.08, 0.15, 0.2}};
constexpr double PartSpread = 0.7; // of the span of a part in ln d

bool IsIndexed(const CardLine& line, const Metric& metric)
{
    const Vector3 vector = metric.Reciprocal(line.Hkl);
    return line.D > 0 && line.Intensity > 0 &&
           std::abs(std::hypot(vector[0], vector[1], vector[2]) * line.D - 1) < Misindexed;
}

bool IsBasal(const CardLine& line)
{
    return line.Hkl[0] == 0 && line.Hkl[1] == 0 && line.Hkl[2] != 0;
}

double Length(const Vector3& v)
{
    return std::hypot(v[0], v[1], v[2]);
}

// The spacing of the card's swelling layers, or 0. It is that of the strongest basal line, since a cell may hold more
// than one layer.
double SwollenSpacing(const Card& card, const Metric& metric)
{
    const double a = card.Cell[0];
    const double b = card.Cell[1];
    if (!metric.IsKnown() || a < LeastLayerEdge || a > MostLayerEdge ||
        std::abs(b / (a * std::numbers::sqrt3) - 1) > Hexagonal)
        return 0;
    double strongest = 0;
    const CardLine* first = nullptr;
    for (const CardLine& line : card.Lines) {
        strongest = std::max<double>(strongest, line.Intensity);
        if (IsBasal(line) && IsIndexed(line, metric) && (first == nullptr || line.Intensity > first->Intensity))
            first = &line;
    }
    if (first == nullptr || first->D < LeastSwollenSpacing || first->Intensity < strongest)
        return 0;
    double others = 0;
    for (const CardLine& line : card.Lines) {
        if (IsBasal(line) && IsIndexed(line, metric) && &line != first)
            others += line.Intensity;
    }
    return others <= HigherOrders * first->Intensity ? first->D : 0;
}

struct Band {
    double S = 0; // 1 / d(hk)
    double Intensity = 0;
    double Strongest = 0; // of its lines, whose direction it takes
    Vector3 Direction{};
};

// The card's lines other than the basal ones, gathered by the reflection hk of the layer that they belong to.
std::vector<Band> BandsOf(const Card& card, const Metric& metric)
{
    std::vector<Band> lines;
    for (const CardLine& line : card.Lines) {
        if (IsBasal(line) || !IsIndexed(line, metric))
            continue;
        // The reflections hkl of one hk lie on a rod along c*, normal to the layers. Its band begins where the rod
        // meets their plane, which is at hk0 only when c too is normal to them.
        Vector3 inPlane = metric.Reciprocal({line.Hkl[0], line.Hkl[1], 0});
        inPlane[2] = 0;
        if (const double s = Length(inPlane); s > 0)
            lines.push_back({s, line.Intensity, line.Intensity, Normalised(inPlane)});
    }
    std::ranges::sort(lines, {}, &Band::S);
    std::vector<Band> bands;
    for (const Band& line : lines) {
        if (!bands.empty() && line.S < bands.back().S * (1 + SameBand)) {
            Band& band = bands.back();
            band.S += (line.S - band.S) * line.Intensity / (band.Intensity + line.Intensity);
            band.Intensity += line.Intensity;
            if (line.Intensity > band.Strongest) {
                band.Strongest = line.Intensity;
                band.Direction = line.Direction;
            }
        } else {
            bands.push_back(line);
        }
    }
    return bands;
}

Reflections SwollenReflections(const Card& card, const Metric& metric, double spacing)
{
    Reflections reflections;
    reflections.LayerSpacing = spacing;
    for (const CardLine& line : card.Lines) {
        if (!IsBasal(line) || !IsIndexed(line, metric))
            continue;
        Reflection& basal = reflections.Lines.emplace_back(Reflection{line.D, line.Intensity});
        basal.Direction = {0, 0, 1};
        basal.Spread = BasalSpread * line.D / spacing;
        basal.Basal = true;
        reflections.AnisotropyTerms = SetAnisotropy(basal, metric);
    }
    for (const Band& band : BandsOf(card, metric)) {
        const auto at = [&](double zeta) { return std::sqrt(Square(band.S) + Square(zeta)); };
        for (const auto& [from, to, share] : BandParts) {
            Reflection& part =
                reflections.Lines.emplace_back(Reflection{1 / at((from + to) / 2), share * band.Intensity});
            part.Direction = band.Direction;
            part.Spread = PartSpread * std::log(at(to) / at(from));
            reflections.AnisotropyTerms = SetAnisotropy(part, metric);
        }
    }
    return reflections;
}

void Normalise(Reflections& reflections)
{
    if (reflections.Lines.empty())
        return;
    const Reflection strongest = *std::ranges::max_element(reflections.Lines, {}, &Reflection::Intensity);
    for (Reflection& line : reflections.Lines) {
        line.Intensity /= strongest.Intensity;
        line.Falloff = std::log(strongest.D / line.D);
    }
    std::ranges::stable_sort(reflections.Lines, std::greater{}, &Reflection::D);
}

} // namespace

Reflections ReflectionsOf(const Card& card)
{
    const Metric metric(card.Cell);
    if (const double spacing = SwollenSpacing(card, metric); spacing > 0) {
        Reflections reflections = SwollenReflections(card, metric, spacing);
        Normalise(reflections);
        return reflections;
    }
    Reflections reflections;
    for (const CardLine& line : card.Lines) {
        if (!(line.D > 0 && line.Intensity > 0))
            continue;
        Reflection& reflection = reflections.Lines.emplace_back(Reflection{line.D, line.Intensity});
        if (!metric.IsKnown())
            continue;
        const Vector3 vector = metric.Reciprocal(line.Hkl);
        if (std::abs(std::hypot(vector[0], vector[1], vector[2]) * line.D - 1) < Misindexed) {
            reflection.Direction = Normalised(vector);
            reflections.AnisotropyTerms = SetAnisotropy(reflection, metric);
        }
    }
    Normalise(reflections);
    return reflections;
}

CardKeys ScreeningKeys(const Card& card)
{
    const Metric metric(card.Cell);
    const double spacing = SwollenSpacing(card, metric);
    if (spacing <= 0)
        return CardKeysOf(card.Lines);
    // A card is placed by the area of its strongest line, which is a basal order, though only its bands are keys.
    std::vector<CardLine> bands;
    double strongest = 0;
    for (const Reflection& line : SwollenReflections(card, metric, spacing).Lines) {
        strongest = std::max(strongest, line.Intensity);
        if (!line.Basal)
            bands.push_back({static_cast<float>(line.D), static_cast<float>(line.Intensity)});
    }
    CardKeys keys{KeyLinesOf(bands, strongest), {}};
    keys.Strongest.Swells = true;
    return keys;
}

} // namespace kelo::Sm
