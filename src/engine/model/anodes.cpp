/*
 * Works out the wavelength in use from two pieces of shared state: the index PlotState.AnodeIndex
 * and the user row of AnodeTable. Lambda reads through both, so another anode is put in use by
 * changing them and taken out again by restoring them. While a file's anode stands in,
 * HeldInstrumentAnode keeps the instrument's pair. The two guard classes swap for a scope and swap
 * back in their destructors, so nested guards have to end in reverse order.
 */
#include "engine/model/anodes.h"

#include "engine/model/globals.h"
#include "engine/model/pattern.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"

#include <algorithm>
#include <tuple>

namespace kelo {
namespace {

FixedList<AnodeRec, AnodeCount> BuiltInAnodes()
{
    return {
        {1.54184f, 1.54056f, 1.54439f, 1.39222f, 2, 0, "Cu"}, {0.71073f, 0.70930f, 0.71359f, 0.63229f, 2, 0, "Mo"},
        {1.65911f, 1.65783f, 1.66168f, 1.50014f, 2, 0, "Ni"}, {1.79026f, 1.78897f, 1.79285f, 1.62079f, 2, 0, "Co"},
        {1.93736f, 1.93604f, 1.93998f, 1.75661f, 2, 0, "Fe"}, {2.29100f, 2.28970f, 2.29361f, 2.08487f, 2, 0, "Cr"},
        {0.56083f, 0.55941f, 0.56380f, 0.49707f, 2, 0, "Ag"}, {1.54059f, 1.54059f, 1.54059f, 1.54059f, 1, 0, "US"},
    };
}

// The user row goes along even when another anode is chosen, since SetUserWavelength changes that
// row without touching the index.
std::pair<int, AnodeRec> AnodeInUse()
{
    return {PlotState.AnodeIndex, AnodeTable[UserAnode]};
}

void PutInUse(const std::pair<int, AnodeRec>& anode)
{
    std::tie(PlotState.AnodeIndex, AnodeTable[UserAnode]) = anode;
}

} // namespace

FixedList<AnodeRec, AnodeCount> AnodeTable = BuiltInAnodes();
const SettingsData resetAnodes{AnodeTable};

std::optional<std::pair<int, AnodeRec>> HeldInstrumentAnode;
// With no pattern left, the instrument's anode is in use again: a file's would otherwise become the chosen one.
const WorkData resetHeldAnode{[] {
    if (HeldInstrumentAnode)
        PutInUse(*HeldInstrumentAnode);
    HeldInstrumentAnode.reset();
}};

float AnodeRec::Wavelength(AnodeLine line) const
{
    switch (line) {
    case AnodeLine::KAlpha2:
        return KAlpha2;
    case AnodeLine::KAlpha:
        return KAlpha;
    case AnodeLine::KBeta:
        return KBeta;
    default:
        return KAlpha1;
    }
}

QStringList AnodeSymbols()
{
    QStringList symbols;
    for (const AnodeRec& anode : AnodeTable)
        symbols << anode.Symbol;
    return symbols;
}

void FillAnodeTable(bool withUser)
{
    // The user row is the last, at index 7, so a count of 7 stops just short of it and keeps its
    // wavelength, while 8 overwrites it too.
    std::copy_n(BuiltInAnodes().begin(), withUser ? AnodeCount : UserAnode, AnodeTable.begin());
}

AnodeRec& CurrentAnode()
{
    return AnodeTable[PlotState.AnodeIndex];
}

float Lambda()
{
    return CurrentAnode().Wavelength(Prefs.WaveLine);
}

float HalfLambda()
{
    // Bragg's law gives d as this over sin theta; for copper K-alpha-1 it is 0.77028.
    return Lambda() / 2;
}

PatternAnodeInUse::PatternAnodeInUse(int anode) : m_previous(PlotState.AnodeIndex)
{
    // An index outside 0 to 7, such as the -1 of FindAnode, changes nothing, and the destructor
    // then writes back the index saved here.
    if (anode >= 0 && anode < AnodeCount)
        PlotState.AnodeIndex = anode;
}

PatternAnodeInUse::PatternAnodeInUse(const PatternRec& scan) : PatternAnodeInUse(scan.Anode)
{
    // The delegated constructor has already switched the index. The row is copied before
    // SetUserWavelength overwrites its four lines; without a usable wavelength the table's own row
    // serves.
    if (scan.Anode == UserAnode && IsUsableWavelength(scan.UserWavelength)) {
        m_previousUser = AnodeTable[UserAnode];
        SetUserWavelength(scan.UserWavelength);
    }
}

PatternAnodeInUse::~PatternAnodeInUse()
{
    if (m_previousUser)
        AnodeTable[UserAnode] = *m_previousUser;
    PlotState.AnodeIndex = m_previous;
}

std::pair<int, AnodeRec> InstrumentAnode()
{
    return HeldInstrumentAnode.value_or(AnodeInUse());
}

void KeepChosenAnode()
{
    HeldInstrumentAnode.reset();
}

void KeepInstrumentAnode(const std::pair<int, AnodeRec>& anode)
{
    // The comparison takes in the user row: with copper in both pairs but different user
    // wavelengths, the given pair stays held.
    if (anode == AnodeInUse())
        HeldInstrumentAnode.reset();
    else
        HeldInstrumentAnode = anode;
}

InstrumentAnodeInUse::InstrumentAnodeInUse()
{
    if (!HeldInstrumentAnode)
        return;
    m_file = AnodeInUse();
    PutInUse(*HeldInstrumentAnode);
    // Emptied so that InstrumentAnode, called during the scope, returns the pair now in use, with
    // whatever has been read into it.
    HeldInstrumentAnode.reset();
}

InstrumentAnodeInUse::~InstrumentAnodeInUse()
{
    if (!m_file)
        return;
    // Has to come before the file's pair goes back, or what was read during the scope would be
    // lost.
    HeldInstrumentAnode = AnodeInUse();
    PutInUse(*m_file);
}

int FindAnode(const QString& name)
{
    constexpr std::array<int, AnodeCount> atomicNumbers{29, 42, 28, 27, 26, 24, 47, -1};
    static const std::array<QString, AnodeCount> elements{"Copper", "Molybdenum", "Nickel", "Cobalt",
                                                          "Iron",   "Chromium",   "Silver", QString()};
    const QString text = name.trimmed();
    // What follows a symbol may tell the line ("CuKa1", "Cu K-Alpha", "Mo-Ka"), but no further letters of a longer word
    // do: "Copper" is not cobalt.
    const auto leads = [&](const QString& word, bool lineMayFollow) {
        if (word.isEmpty() || !text.startsWith(word, Qt::CaseInsensitive))
            return false;
        const QStringView rest = QStringView(text).sliced(word.size());
        return rest.isEmpty() || !rest.front().isLetter() || (lineMayFollow && rest.front().toUpper() == u'K');
    };
    for (int anode = 0; anode < AnodeCount; ++anode) {
        // Text that is no number converts to 0, which equals no entry, and so is left to the
        // symbol and the element; "42" gives index 1.
        if (text.toInt() == atomicNumbers[anode] || leads(AnodeTable[anode].Symbol, true) ||
            leads(elements[anode], false))
            return anode;
    }
    return -1;
}

void SetUserWavelength(float angstrom)
{
    AnodeRec& user = AnodeTable[UserAnode];
    if (IsUsableWavelength(angstrom))
        user.KAlpha = user.KAlpha1 = user.KAlpha2 = user.KBeta = angstrom;
}

} // namespace kelo
