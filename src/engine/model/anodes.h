// The X-ray anodes, and the wavelength in use.
#pragma once

#include "platform/list.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace kelo {

struct PatternRec;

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
    /// The scan's anode, and for an overlaid scan of the user anode the wavelength that it was measured at.
    explicit PatternAnodeInUse(const PatternRec& scan);
    ~PatternAnodeInUse();
    PatternAnodeInUse(const PatternAnodeInUse&) = delete;
    PatternAnodeInUse& operator=(const PatternAnodeInUse&) = delete;

private:
    int m_previous;
    std::optional<AnodeRec> m_previousUser;
};

/// The anode that the user or the settings chose, with the user anode's wavelengths of that time, while the pattern in
/// view has its file's own anode; empty while the anode in use is the chosen one. Emptying the work gives it back.
extern std::optional<std::pair<int, AnodeRec>> HeldInstrumentAnode;

/// The instrument anode, with the user anode's wavelengths of that time.
std::pair<int, AnodeRec> InstrumentAnode();
/// The user has chosen the anode in use: it is the instrument anode from now on.
void KeepChosenAnode();
/// Keeps it as the instrument anode while the pattern in view has another: one that the user converted to a new anode,
/// or that a work file brought. The one in use is the instrument's once they are the same.
void KeepInstrumentAnode(const std::pair<int, AnodeRec>& anode);

/// While it lives, the anode in use and the user anode are those of the instrument, as the settings and the display
/// file keep them, and not those of a file that stands in. After it, the file's anode is in use again, and what was
/// read meanwhile is the instrument's.
class InstrumentAnodeInUse {
public:
    InstrumentAnodeInUse();
    ~InstrumentAnodeInUse();
    InstrumentAnodeInUse(const InstrumentAnodeInUse&) = delete;
    InstrumentAnodeInUse& operator=(const InstrumentAnodeInUse&) = delete;

private:
    std::optional<std::pair<int, AnodeRec>> m_file;
};

/// The anode that a text names by its symbol ("Cu", "CuKa"), its element ("Copper") or its atomic number; -1 when it
/// names none.
int FindAnode(const QString& name);

/// Whether X-rays or neutrons of that wavelength can give a powder pattern.
constexpr bool IsUsableWavelength(double angstrom)
{
    return angstrom >= 0.05 && angstrom <= 10;
}

/// Whether two wavelengths of the user anode are one, though written with other decimals.
inline bool AreOneWavelength(double a, double b)
{
    constexpr double Tolerance = 1e-5; // relative
    return std::abs(a - b) <= Tolerance * std::max(a, b);
}

/// Makes a usable wavelength all four lines of the user anode.
void SetUserWavelength(float angstrom);

} // namespace kelo
