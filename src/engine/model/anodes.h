// The X-ray anodes, and the wavelength in use.
#pragma once

#include "platform/list.h"

#include <QString>
#include <QStringList>

namespace kelo {

enum class AnodeLine { KAlpha1, KAlpha2, KAlpha, KBeta };

struct AnodeRec {
    float KAlpha = 0;  // Angstrom: the weighted mean of the doublet
    float KAlpha1 = 0; // Angstrom
    float KAlpha2 = 0; // Angstrom
    float KBeta = 0;   // Angstrom
    float Ratio = 2;   // intensity of K-alpha-1 over K-alpha-2
    float Extra = 0;   // extra width of the K-alpha-2 line
    QString Symbol;

    float Wavelength(AnodeLine line) const;
    bool operator==(const AnodeRec&) const = default;
};

constexpr int AnodeCount = 8;
constexpr int UserAnode = 7; // "US": one wavelength, no doublet

/// Cu, Mo, Ni, Co, Fe, Cr, Ag and the user anode.
extern FixedList<AnodeRec, AnodeCount> AnodeTable;

/// Their symbols, in the order of the table.
QStringList AnodeSymbols();

/// Restores the built-in wavelengths.
void FillAnodeTable(bool withUser);

// These follow PlotState.AnodeIndex and Prefs.WaveLine.
AnodeRec& CurrentAnode();
float Lambda(); // Angstrom
float HalfLambda();

/// While it lives, the wavelength in use is that of a pattern's own anode, so that what is worked out of a pattern
/// other than the one loaded, as a macro's stored results, has its own wavelength's d-spacings and sizes. An index
/// that names no anode leaves the one in use.
class PatternAnodeInUse {
public:
    explicit PatternAnodeInUse(int anode);
    ~PatternAnodeInUse();
    PatternAnodeInUse(const PatternAnodeInUse&) = delete;
    PatternAnodeInUse& operator=(const PatternAnodeInUse&) = delete;

private:
    int m_previous;
};

/// The anode that a text names by its symbol ("Cu", "CuKa") or its atomic number; -1 when it names none.
int FindAnode(const QString& name);

/// Whether X-rays or neutrons of that wavelength can give a powder pattern.
constexpr bool IsUsableWavelength(double angstrom)
{
    return angstrom >= 0.05 && angstrom <= 10;
}

/// Makes a usable wavelength all four lines of the user anode.
void SetUserWavelength(float angstrom);

} // namespace kelo
