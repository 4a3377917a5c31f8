/*
 * Turns the coded fields of a CardSummary into short texts, and reads source letters, system names
 * and space-group symbols back. Codes serve as positions in the letter strings and name arrays, so
 * these must keep the order of the enumerations; SourcePlace and IsKnown guard the indexing.
 * LatticeLetter settles the two ways a lattice may be stored, for LatticeName and SumPearson
 * alike. In the numeric fields zero stands for unknown.
 */
#include "engine/core/cardtexts/summarytexts.h"

#include "engine/core/cardtexts/strings.h"
#include "platform/encoding.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {
namespace {

// The position is the DataSource value: "F" is at 2, which SourceName finds as Densitometer.
constexpr std::string_view SourceLetters = "DCFVX";
// The position plus 1 is the CardSystem value, as in SystemNames.
constexpr std::string_view SystemLetters = "AMOTHRC";
constexpr std::string_view LatticeLetters = "PABCIFR"; // in the order of their codes, 1 to 7

constexpr std::array SystemNames{Str::Triclinic, Str::Monoclinic,   Str::Orthorhombic, Str::Tetragonal,
                                 Str::Hexagonal, Str::Rhombohedral, Str::Cubic};

bool IsKnown(CardSystem system)
{
    return system >= CardSystem::Triclinic && system <= CardSystem::Cubic;
}

std::size_t SourcePlace(const CardSummary& summary)
{
    // A value beyond Unknown counts as Unknown, so that it cannot index past the letters or names.
    return std::size_t(std::min(summary.Source, DataSource::Unknown));
}

QString ValueOrBlank(float value, const char* mask)
{
    // The test is on the unrounded value: 0.004 with two decimals is not blank.
    return value == 0 ? " " : Format(value, mask);
}

} // namespace

QString SumSource(const CardSummary& summary)
{
    return QChar(SourceLetters[SourcePlace(summary)]);
}

DataSource SourceCode(const QString& letter)
{
    // The match is case-sensitive, and a text of any other length than 1 gives Unknown.
    const auto place = letter.size() == 1 ? SourceLetters.find(letter[0].toLatin1()) : std::string_view::npos;
    return place == std::string_view::npos ? DataSource::Unknown : DataSource(place);
}

QString SourceName(const CardSummary& summary)
{
    constexpr std::array names{Str::Diffractometer, Str::Calculated, Str::Densitometer, Str::FilmVisual,
                               Str::OtherUnknown};
    return names[SourcePlace(summary)];
}

QString CellType(CardSystem system)
{
    return IsKnown(system) ? SystemNames[int(system) - 1] : Str::Unknown;
}

CardSystem SystemName(const QString& text)
{
    // A single character is compared with the letters, anything longer with the full names: "H"
    // matches at i = 4 and gives system 5.
    for (std::size_t i = 0; i < SystemNames.size(); ++i)
        if (text.size() == 1 ? text[0] == QChar(SystemLetters[i]) : text == GetResText(SystemNames[i]))
            return CardSystem(i + 1);
    return CardSystem::None;
}

QString PearsonSystemLetter(CardSystem system)
{
    // Hexagonal and rhombohedral share "h", so this letter does not lead back to one system.
    return QChar(IsKnown(system) ? "amothhc"[int(system) - 1] : ' ');
}

char LatticeLetter(const CardSummary& summary)
{
    const char first = summary.SGSymbol[0];
    // Here the first character is a code and not a letter: 5 gives "I".
    if (first >= 1 && first <= 7)
        return LatticeLetters[first - 1];
    return LatticeLetters.find(first) == std::string_view::npos ? 0 : first;
}

QString LatticeName(const CardSummary& summary)
{
    switch (LatticeLetter(summary)) {
    case 'P':
        return Str::Primitive;
    case 'A':
    case 'B':
    case 'C':
        return Str::BaseCentre;
    case 'I':
        return Str::BodyCentre;
    case 'F':
        return Str::FaceCentre;
    case 'R':
        return Str::RCenter;
    default:
        return Str::UnknownLattice;
    }
}

QString SGSymbolText(const CardSummary& summary)
{
    const auto& symbol = summary.SGSymbol;
    // A first character below the blank is a lattice code or a NUL, not the start of a symbol. The
    // size is passed because a symbol may fill the field without a closing NUL.
    return symbol[0] < ' ' ? QString() : CutAtNul(FromAnsi(QByteArrayView(symbol.data(), symbol.size())));
}

void SetSGSymbol(CardSummary& summary, const QString& symbol)
{
    // Pads with blanks or cuts to exactly the field's size, so the copy overwrites all of an older
    // symbol and never runs past the end.
    const QByteArray bytes = ToAnsi(symbol).leftJustified(summary.SGSymbol.size(), ' ', true);
    std::ranges::copy(bytes, summary.SGSymbol.begin());
}

QString SumSGroup(const CardSummary& summary)
{
    const QString text = SGSymbolText(summary) + (summary.SGNumber ? AddParen(QString::number(summary.SGNumber)) : "");
    return text.isEmpty() ? " " : text.trimmed();
}

QString SumPearson(const CardSummary& summary)
{
    if (!IsKnown(summary.System))
        return " ";
    const char lattice = LatticeLetter(summary);
    // Cubic, lattice F and 7.996 atoms give "cF8"; an unknown lattice shows as "?", and an unknown
    // atom count is left out.
    return PearsonSystemLetter(summary.System) + QChar(lattice ? lattice : '?') +
           (summary.Atoms > 0 ? NumText(std::round(summary.Atoms * 100) / 100) : "");
}

QString SumRIR(const CardSummary& summary)
{
    return ValueOrBlank(summary.RIR, "#0.00");
}

QString SumCellEdge(const CardSummary& summary, int axis)
{
    return ValueOrBlank(summary.Edge.at(axis), "#0.000");
}

QString SumCellAngle(const CardSummary& summary, int axis)
{
    return ValueOrBlank(summary.Angle.at(axis), "#0.00");
}

QString SumAxisRatio(const CardSummary& summary)
{
    // Edge 2 over edge 0. Without a first edge the ratio is set to 0, which avoids the division
    // and shows as a blank.
    return ValueOrBlank(summary.Edge[0] > 0 ? summary.Edge[2] / summary.Edge[0] : 0, "#0.000");
}

QString SumZ(const CardSummary& summary)
{
    return summary.Z == 0 ? " " : NumText(summary.Z);
}

QString SumVolume(const CardSummary& summary)
{
    return ValueOrBlank(summary.Volume, "#0.0");
}

QString SumDensity(const CardSummary& summary)
{
    return ValueOrBlank(summary.Density, "#0.000");
}

} // namespace kelo
