#pragma once

// Where a card's lines fall on a pattern and how strong they are: two small linear models, one for the positions
// (offset, strain, distortion of the cell) and one for the logarithms of the areas (scale, fall-off, texture).

#include "numlib/searchmatch/explanation.h"
#include "numlib/searchmatch/reflections.h"
#include "numlib/searchmatch/tolerances.h"

#include <array>
#include <span>
#include <vector>

namespace kelo::Sm {

// What a fit starts from, and what it leaves for the next.
struct Placement {
    double Offset = 0;   // degrees 2-theta, at low angles
    double Zero = 0;     // degrees 2-theta: the part of the offset that does not fall with the angle
    double Strain = 0;   // ln(d / d(0))
    double Area = 0;     // of the card's strongest line
    double Face = 0;     // the card's d of the planes on which plates or needles lie; 0 for none
    double FaceGain = 0; // of their lines, in ln area; for swelling layers, that of their basal orders
    double Layer = 0;    // ln of the spacing of swelling layers over the card's, beyond the strain
    std::array<double, MostAnisotropyTerms> Distortion{};
};

struct ModelLine {
    const Reflection* Source = nullptr;
    double CardAngle = 0;   // at the starting strain
    double UsualWidth = 0;  // of the pattern's peaks there
    double Sensitivity = 0; // degrees² per (unit of ln d)²
    Regression::Vector PositionSlopes{};
    Regression::Vector AreaSlopes{};
};

class PhaseModel {
public:
    // Observations of both models.
    struct Equations {
        Regression Positions;
        Regression Areas;
    };
    struct Shift {
        double Offset = 0;
        double Ratio = 1;
    };

    PhaseModel(const Reflections& card, const Placement& start, const Evidence& evidence,
               const std::optional<Prior>& commonOffset, const std::optional<Prior>& commonZero,
               const Options& options);

    // Those within the pattern, by rising angle.
    std::span<const ModelLine> Lines() const { return m_lines; }
    double Angle(const ModelLine& line) const { return line.CardAngle + Dot(line.PositionSlopes, m_position); }
    double Area(const ModelLine& line) const;

    // Of the card's strongest line within the pattern, be it ignored or not, as placed at the start.
    double StrongestAngle() const { return m_strongestAngle; }

    const Tolerances& Tolerated() const { return m_tolerances; }
    bool HasFace() const { return m_face > 0; }

    // Lets the lines parallel to this one gain together; `surplus` is ln of its peak's area over its own.
    void SetFace(const ModelLine& face, double surplus);

    Equations NoEquations() const { return {Regression(m_positionTerms), Regression(m_areaTerms)}; }

    // A loose step uses wider priors, so that a term which the data want far from 0 is not caught near it.
    enum class Grip { Loose, Firm };
    void Step(const Equations& equations, Grip grip);

    double LogOccamFactor(const Equations& equations) const;
    double OffsetVariance(const Equations& equations) const;
    double ZeroVariance(const Equations& equations) const;
    Placement Place() const;

    // The constant offset, and the ratio if one is wanted, that best stand for the whole model.
    Shift PlainShift(bool withRatio) const;

private:
    void PlaceLines(const Reflections& card, const Evidence& evidence, const Options& options);
    double Strain() const;
    double Layer() const;

    Tolerances m_tolerances;
    Placement m_start;
    AngleRange m_offsets;
    int m_distortionTerms; // of the positions, after offset and strain; the layers' spacing comes after them
    int m_positionTerms;
    int m_areaTerms;
    Regression::Priors m_positionPriors;
    Regression::Priors m_areaPriors;
    Regression::Vector m_position{};
    Regression::Vector m_area{};
    double m_face = 0;
    int m_layerTerm = -1; // of the positions, for a card with swelling layers
    int m_zeroTerm = 0;   // of the positions, the last
    double m_leastLayer = 0;
    double m_mostLayer = 0;
    double m_strongestAngle = 0;
    std::vector<ModelLine> m_lines;
};

} // namespace kelo::Sm
