#include "numlib/searchmatch/phasemodel.h"

#include "numlib/searchmatch/bragg.h"

#include <algorithm>
#include <cmath>

namespace kelo::Sm {
namespace {

enum PositionTerm { OffsetTerm, StrainTerm, FirstDistortionTerm };
enum AreaTerm { ScaleTerm, FalloffTerm, ContrastTerm, FaceTerm, FirstTextureTerm };
static_assert(FirstTextureTerm + MostAnisotropyTerms <= Regression::Capacity);

constexpr double LeastDispersion = 25; // degrees per unit of ln d: low angles have errors of their own
constexpr double OrderLine = 0.07;     // lines weaker than this come and go with the ordering of the atoms
constexpr double FaceCone = 0.04;      // sin² of the angle within which directions share a face's gain
constexpr double PlainGain = 1;        // in ln area: a surplus that is no ordinary misfit
constexpr double AnyScale = 3;         // in ln area
constexpr double LooseTexture = 3;
constexpr double LooseContrast = 10;
constexpr double CommonOffsetSigmas = 4;

// Swelling layers take up more or less water, and their basal orders gain or lose against their bands with it.
constexpr double LayerScale = 0.15; // in ln d
constexpr double LayerGain = 1;     // in ln area

double BoundedExp(double x)
{
    return std::exp(std::clamp(x, -60.0, 60.0));
}

} // namespace

PhaseModel::PhaseModel(const Reflections& card, const Placement& start, const Evidence& evidence,
                       const std::optional<Prior>& commonOffset, const std::optional<Prior>& commonZero,
                       const Options& options)
    : m_tolerances(options), m_start(start), m_offsets{-m_tolerances.MostOffset, m_tolerances.MostOffset},
      m_distortionTerms(card.AnisotropyTerms),
      m_positionTerms(FirstDistortionTerm + card.AnisotropyTerms + (card.LayerSpacing > 0 ? 1 : 0) + 1),
      m_areaTerms(FirstTextureTerm + card.AnisotropyTerms), m_zeroTerm(m_positionTerms - 1)
{
    static_assert(FirstDistortionTerm + MostAnisotropyTerms + 2 <= Regression::Capacity);
    if (card.LayerSpacing > 0) {
        m_layerTerm = m_zeroTerm - 1;
        m_leastLayer = std::log(LeastLayerSpacing / card.LayerSpacing);
        m_mostLayer = std::log(MostLayerSpacing / card.LayerSpacing);
    }
    if (commonOffset) {
        const double reach = CommonOffsetSigmas * commonOffset->Scale;
        m_offsets = {std::clamp(commonOffset->Mean - reach, m_offsets.From, m_offsets.To),
                     std::clamp(commonOffset->Mean + reach, m_offsets.From, m_offsets.To)};
    }
    m_position[OffsetTerm] = start.Offset;
    std::copy_n(start.Distortion.begin(), m_distortionTerms, m_position.begin() + FirstDistortionTerm);
    m_positionPriors.fill(m_tolerances.Distortion);
    m_positionPriors[OffsetTerm] = commonOffset.value_or(m_tolerances.Offset);
    m_positionPriors[StrainTerm] = m_tolerances.Strain;
    m_positionPriors[StrainTerm].Mean = -start.Strain;
    // A specimen's displacement shifts its lines by the cosine of theta, a zero error of the goniometer by as much at
    // all angles: the zero is the part of the offset that stays as the angle grows.
    m_position[m_zeroTerm] = start.Zero;
    m_positionPriors[m_zeroTerm] = commonZero.value_or(m_tolerances.Offset);
    if (m_layerTerm >= 0)
        m_positionPriors[m_layerTerm] = {-start.Layer, LayerScale};

    m_area[ScaleTerm] = std::log(start.Area);
    m_areaPriors.fill(m_tolerances.Texture);
    m_areaPriors[ScaleTerm] = {m_area[ScaleTerm], AnyScale};
    m_areaPriors[FalloffTerm] = m_tolerances.Falloff;
    m_areaPriors[ContrastTerm] = m_tolerances.Contrast;
    m_areaPriors[FaceTerm] = m_tolerances.FaceGain;

    PlaceLines(card, evidence, options);
    if (m_layerTerm >= 0) {
        // Clays lie on their layers: the face term is the basal orders' gain, and no other face is sought.
        m_areaPriors[FaceTerm] = {0, LayerGain};
        m_face = card.LayerSpacing;
        const auto basal = std::ranges::find_if(m_lines, [](const ModelLine& line) { return line.Source->Basal; });
        if (basal != m_lines.end()) {
            SetFace(*basal, 0);
            m_area[FaceTerm] = start.FaceGain;
        }
    } else if (start.Face > 0 && !m_lines.empty()) {
        const auto presence = [&](const ModelLine& line) {
            return line.Source->Intensity / (1 + Square((line.Source->D / start.Face - 1) / 0.001));
        };
        SetFace(*std::ranges::max_element(m_lines, {}, presence), start.FaceGain);
    }
}

void PhaseModel::PlaceLines(const Reflections& card, const Evidence& evidence, const Options& options)
{
    const double ratio = std::exp(m_start.Strain);
    double strongest = 0;
    m_lines.reserve(card.Lines.size());
    const double layer = std::exp(m_start.Layer);
    for (const Reflection& source : card.Lines) {
        const double d = source.D * ratio * (source.Basal ? layer : 1);
        const double angle = BraggAngle(d, evidence.Wavelength);
        const double sine = evidence.Wavelength / (2 * d);
        const double cosine = std::sqrt(std::max(1 - sine * sine, 1e-4));
        // A displaced specimen, the usual cause of an offset, shifts lines by the cosine of theta.
        const double shifted = angle + m_start.Offset * cosine + m_start.Zero * (1 - cosine);
        // Basal orders of swelling layers move apart from the rest, so the lines need not rise in angle.
        if (shifted <= evidence.Ceiling.Start || shifted >= evidence.Ceiling.End())
            continue;
        if (source.Intensity > strongest) {
            strongest = source.Intensity;
            m_strongestAngle = shifted;
        }
        if (options.Ignores(shifted))
            continue;

        const double dispersion = -sine / cosine / ThetaPerDegree;
        const double width = std::hypot(evidence.Widths.At(angle), source.Spread * dispersion);
        ModelLine line{&source, angle, width, Square(dispersion) + Square(LeastDispersion)};
        line.PositionSlopes = {cosine, dispersion};
        if (m_layerTerm >= 0 && source.Basal)
            line.PositionSlopes[m_layerTerm] = dispersion;
        line.PositionSlopes[m_zeroTerm] = 1 - cosine;
        line.AreaSlopes = {1, source.Falloff, 1 / (1 + Square(Square(source.Intensity / OrderLine)))};
        for (int i = 0; i < card.AnisotropyTerms; ++i) {
            line.PositionSlopes[FirstDistortionTerm + i] = dispersion * source.Anisotropy[i];
            line.AreaSlopes[FirstTextureTerm + i] = source.Anisotropy[i];
        }
        m_lines.push_back(line);
    }
    if (m_layerTerm >= 0)
        std::ranges::stable_sort(m_lines, {}, &ModelLine::CardAngle);
}

double PhaseModel::Area(const ModelLine& line) const
{
    return line.Source->Intensity * BoundedExp(Dot(line.AreaSlopes, m_area));
}

double PhaseModel::Strain() const
{
    return m_start.Strain + m_position[StrainTerm];
}

double PhaseModel::Layer() const
{
    return m_layerTerm >= 0 ? m_start.Layer + m_position[m_layerTerm] : 0;
}

void PhaseModel::SetFace(const ModelLine& face, double surplus)
{
    const auto& pole = face.Source->Direction;
    for (ModelLine& line : m_lines) {
        const auto& direction = line.Source->Direction;
        const double cosine = pole[0] * direction[0] + pole[1] * direction[1] + pole[2] * direction[2];
        line.AreaSlopes[FaceTerm] = &line == &face ? 1 : std::exp((Square(cosine) - 1) / FaceCone);
    }
    m_face = face.Source->D;
    m_area[FaceTerm] = surplus > PlainGain ? surplus : 0;
}

void PhaseModel::Step(const Equations& equations, Grip grip)
{
    Regression::Priors areaPriors = m_areaPriors;
    for (int term = ContrastTerm; grip == Grip::Loose && term < m_areaTerms; ++term)
        areaPriors[term].Scale *= term == ContrastTerm ? LooseContrast : LooseTexture;
    equations.Areas.Step(m_area, areaPriors);

    equations.Positions.Step(m_position, m_positionPriors);
    m_position[OffsetTerm] = std::clamp(m_position[OffsetTerm], m_offsets.From, m_offsets.To);
    m_position[m_zeroTerm] = std::clamp(m_position[m_zeroTerm], -m_tolerances.MostOffset, m_tolerances.MostOffset);
    m_position[StrainTerm] = std::clamp(Strain(), -m_tolerances.MostStrain, m_tolerances.MostStrain) - m_start.Strain;
    // The strain stretches the layers' spacing too, which must stay within its bounds.
    if (m_layerTerm >= 0)
        m_position[m_layerTerm] = std::clamp(Layer(), m_leastLayer - Strain(), m_mostLayer - Strain()) - m_start.Layer;
}

double PhaseModel::LogOccamFactor(const Equations& equations) const
{
    return equations.Positions.LogOccamFactor(m_position, m_positionPriors) +
           equations.Areas.LogOccamFactor(m_area, m_areaPriors);
}

double PhaseModel::OffsetVariance(const Equations& equations) const
{
    return equations.Positions.Variance(OffsetTerm, m_position, m_positionPriors);
}

double PhaseModel::ZeroVariance(const Equations& equations) const
{
    return equations.Positions.Variance(m_zeroTerm, m_position, m_positionPriors);
}

Placement PhaseModel::Place() const
{
    Placement place{m_position[OffsetTerm], m_position[m_zeroTerm], Strain(), BoundedExp(m_area[ScaleTerm])};
    place.Layer = Layer();
    if (m_layerTerm >= 0) {
        place.FaceGain = m_area[FaceTerm];
    } else if (m_area[FaceTerm] > PlainGain) {
        place.Face = m_face;
        place.FaceGain = m_area[FaceTerm];
    }
    std::copy_n(m_position.begin() + FirstDistortionTerm, m_distortionTerms, place.Distortion.begin());
    return place;
}

PhaseModel::Shift PhaseModel::PlainShift(bool withRatio) const
{
    constexpr double Precision = 0.01; // degrees, of the strongest line
    const double strain = withRatio ? Strain() : 0;
    Regression regression(withRatio ? 2 : 1);
    for (const ModelLine& line : m_lines) {
        if (line.Source->Basal)
            continue;
        const double dispersion = line.PositionSlopes[StrainTerm];
        const double shift = Angle(line) - line.CardAngle - dispersion * (strain - m_start.Strain);
        regression.Observe({1, dispersion}, shift, line.Source->Intensity / Square(Precision));
    }
    Regression::Vector change{};
    regression.Step(change, {{{0, 10}, m_tolerances.Distortion}});
    return {change[0], std::exp(strain + change[1])};
}

} // namespace kelo::Sm
