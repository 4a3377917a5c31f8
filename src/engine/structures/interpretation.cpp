#include "engine/structures/interpretation.h"

#include "engine/core/messages.h"
#include "engine/structures/anisotropic.h"
#include "engine/structures/anomalous.h"
#include "engine/structures/atomcompletion.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/equivalentpositions.h"
#include "engine/structures/hallsymbols.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/structures/symboloperators.h"
#include "platform/error.h"
#include "platform/keptresults.h"
#include "platform/restext.h"
#include "platform/text.h"

#include <QRegularExpression>

#include <algorithm>

namespace kelo {

namespace {

/// A note on the screen for a read that the user is to see, not for a trial one.
void TellUser(const StructureReadState& state, const QString& text)
{
    if (IsInteractive() && !state.Trial)
        MsgNote(text);
}

constexpr int KeyLength = 8;

/// The letters that follow a symbol: a setting (r, s, z) and then axes (h, r).
struct SettingLetters {
    QChar Setting;
    QChar Axes;
    bool RhombohedralAxes = false; // ":R": rhombohedral axes whatever gamma is
    bool FirstOrigin = false;      // ":1"
};

QChar TakeLastLetter(QString& symbol, QStringView letters)
{
    if (symbol.isEmpty() || !letters.contains(symbol.back().toLower()))
        return {};
    const QChar letter = symbol.back().toLower();
    symbol.chop(1);
    return letter;
}

/// A suffix after a colon: ":1" and ":2" name the origin, ":H" and ":R" the axes; others are dropped.
void TakeColonSuffix(QString& symbol, SettingLetters& letters)
{
    // An origin choice in parentheses after the symbol's last letter (Fd-3m(2)) is one after a colon.
    static const QRegularExpression OriginInParentheses(QStringLiteral("([^0-9\\s:])\\s*\\(\\s*([12])\\s*\\)$"));
    if (!symbol.contains(u':'))
        symbol.replace(OriginInParentheses, QStringLiteral("\\1:\\2"));
    const qsizetype colon = symbol.indexOf(u':');
    if (colon < 0)
        return;
    const QString suffix = symbol.mid(colon + 1).trimmed().toLower();
    symbol = symbol.left(colon).trimmed();
    if (suffix == u"1")
        letters.FirstOrigin = true;
    else if (suffix == u"2")
        symbol += u'z';
    else if (suffix == u"h")
        symbol += u'h';
    else if (suffix == u"r")
        letters.RhombohedralAxes = true;
}

/// The symbol without the origin, setting and axes that follow it ("*Fd-3m", "Fd-3m:2", "Fd-3m(2)", "Fd-3mZ", "R-3cH"),
/// which are kept in `letters`; `unrecognised` where a setting digit of no table entry follows it (s1, z2).
QString SymbolWithoutSetting(const QString& text, SettingLetters& letters, bool& unrecognised)
{
    QString symbol = text.trimmed();
    if (symbol.startsWith(u'*'))
        symbol = symbol.mid(1) + u'z';
    TakeColonSuffix(symbol, letters);
    for (const char* suffix : {"s1", "s2", "z1", "z2"}) {
        if (symbol.endsWith(QLatin1StringView(suffix))) {
            symbol.chop(1);
            unrecognised = true;
        }
    }
    letters.Setting = TakeLastLetter(symbol, u"rsz");
    letters.Axes = TakeLastLetter(symbol, u"hr");
    return symbol;
}

QString GroupAsRead(const QString& symbol, int number)
{
    if (symbol.isEmpty())
        return number > 0 ? QStringLiteral("SG#") + QString::number(number) : QString();
    return number > 0 ? symbol + AddParen(QString::number(number)) : symbol;
}

QString KeyOf(const SpaceGroupRec& group)
{
    return group.Symbol.trimmed().left(KeyLength);
}

/// The symbol with its first bar before the character in front of it (Fm3-m to Fm-3m); empty where the bar stands
/// before the third character or there is none.
QString BarSwapped(QString symbol)
{
    const qsizetype bar = symbol.indexOf(u'-');
    if (bar < 2)
        return {};
    std::swap(symbol[bar], symbol[bar - 1]);
    return symbol;
}

int FindSGBarSwapped(const QString& symbol, int number)
{
    const QString swapped = BarSwapped(symbol);
    return swapped.isEmpty() ? 0 : FindSGRecord(MakeSGKey(swapped), number);
}

/// A symbol of today's tables whose "e" names the double glide plane of a centred orthorhombic group, such as "Cmce"
/// for "Cmca": the entry of the older symbol that the table keeps, whose glide is one of the two that the "e" stands
/// for; 0 for any other symbol.
int FindSGDoubleGlide(const QString& key, int number)
{
    static const std::vector<std::pair<int, QStringList>> Groups{
        {39, {"Aem2", "Bme2", "B2em", "C2me", "Cm2e", "Ae2m"}},
        {41, {"Aea2", "Bbe2", "B2eb", "C2ce", "Cc2e", "Ae2a"}},
        {64, {"Cmce", "Ccme", "Aema", "Aeam", "Bbem", "Bmeb"}},
        {67, {"Cmme", "Aemm", "Bmem"}},
        {68, {"Ccce", "Aeaa", "Bbeb"}},
    };
    for (const auto& [group, keys] : Groups) {
        if (!keys.contains(key) || (number > 0 && number != group))
            continue;
        // Of two settings that the symbol names alike (Cmma and Cmmb for Cmme), the table's first, as the tables list
        // the settings.
        const qsizetype e = key.indexOf(u'e');
        int first = 0;
        for (const QChar glide : {u'a', u'b', u'c'}) {
            QString old = key;
            old[e] = glide;
            if (const int index = FindSGRecord(old, 0);
                index > 0 && SpaceGroupTable[index].GroupNumber == group && (first == 0 || index < first))
                first = index;
        }
        return first;
    }
    return 0;
}

/// The origin shifts that the setting letter "s" names.
void ShiftForSetting(Structure& structure, StructureReadState& state, const SpaceGroupRec& group)
{
    Point shift{};
    QString text;
    switch (group.GroupNumber) {
    case 64:
        shift = {-0.25F, -0.25F, 0};
        text = QStringLiteral("-1/4,-1/4,0");
        break;
    case 151:
    case 152:
        shift = {0, 0, 1.0F / 3};
        text = QStringLiteral("0,0,+1/3");
        break;
    case 153:
    case 154:
        shift = {0, 0, 2.0F / 3};
        text = QStringLiteral("0,0,+2/3");
        break;
    default:
        if (!group.SettingText.startsWith(u'o'))
            state.SGUnrecognised = true;
        return;
    }
    TranslateAtoms(structure, shift);
    AppendNote(structure, ResTextSub(Str::CoordinatesTranslated, text));
}

int ChooseUniqueAxis(const Structure& structure, const StructureReadState& state, int index)
{
    const auto& angles = structure.Cell.Angles;
    const auto laue = [&] { return SpaceGroupTable[index].LaueCode; };
    QString t = state.OriginalSGText;
    t = t.left(t.indexOf(u':') < 0 ? t.size() : t.indexOf(u':'));
    t.remove(u' ');
    if (t.endsWith(u's'))
        t.chop(1);
    if (angles[0] != 90 || angles[1] != 90) {
        if (angles[1] != 90 && laue() != LaueClass::MonoclinicB)
            index = NextSGSetting(index);
        for (int pass = 0; pass < 2; ++pass)
            if (angles[0] != 90 && laue() != LaueClass::MonoclinicA)
                index = NextSGSetting(index);
        return index;
    }
    if (structure.Cell.Esd[4] > 0 && laue() == LaueClass::MonoclinicC)
        index = NextSGSetting(index);
    if (structure.Cell.Esd[3] > 0 && laue() != LaueClass::MonoclinicA)
        index = NextSGSetting(index);
    if (t.mid(1, 2) != u"11" && laue() == LaueClass::MonoclinicC)
        index = NextSGSetting(index);
    if (t.endsWith(u"11") && laue() != LaueClass::MonoclinicA && !t.endsWith(u"1211"))
        index = NextSGSetting(index);
    return index;
}

/// EntryOfSymbol's answer for a symbol whose centring the table does not hold with the rest of the symbol.
constexpr int LacksCentring = -1;

/// A mark in parentheses after a symbol, such as the "(a)" of "P 21212(a)": a setting at another origin, which the
/// table does not hold. The letters of the origins and axes that the table holds, as "(Z)" or "(H)", are none.
bool NamesOtherOrigin(const QString& symbol)
{
    static const QRegularExpression Mark(QStringLiteral("\\(\\s*[A-GI-QT-Ya-gi-qt-y]\\s*\\)"));
    return symbol.contains(Mark);
}

/// The entry of a symbol with its setting and number, where no operators decide: the entry, 0, or LacksCentring
/// with the symbol's operators in the read state.
int EntryOfSymbol(Structure& structure, StructureReadState& state, bool preferOrigin2)
{
    SettingLetters letters;
    bool unrecognised = false;
    const QString symbol = SymbolWithoutSetting(state.SGSymbolIn, letters, unrecognised);
    state.SGUnrecognised = state.SGUnrecognised || unrecognised;

    const QString key = MakeSGKey(symbol);
    int index = FindSGDoubleGlide(key, state.SGNumberIn);
    if (index == 0)
        index = FindSGRecord(key, state.SGNumberIn);
    if (index == 0)
        index = FindSGBarSwapped(symbol, state.SGNumberIn);
    if (!symbol.isEmpty() && index == 0 && state.SGNumberIn > 0) {
        state.SGNumberIn = 0;
        index = FindSGRecord(key, 0);
    }
    // A number of another group than the one that the symbol names (P 1 21/n 1 with 15): the symbol, which names the
    // setting too, decides, and the read tells it.
    if (index > 0 && state.SGNumberIn > 0 && KeyOf(SpaceGroupTable[index]) != key) {
        if (const int named = FindSGRecord(key, 0);
            named > 0 && SpaceGroupTable[named].GroupNumber != state.SGNumberIn) {
            state.NumberOfOtherGroup = state.SGNumberIn;
            state.SGNumberIn = 0;
            index = named;
        }
    }
    // The number's first entry is another lattice than the symbol's (P-1 for C-1): the symbol's own operators decide.
    if (state.SymOperators.empty() && !key.isEmpty() &&
        (index == 0 || KeyOf(SpaceGroupTable[index]).front() != key.front())) {
        std::optional<std::vector<SymOperator>> centred = CentredOperators(key);
        if (const QString swapped = BarSwapped(symbol); !centred && !swapped.isEmpty())
            centred = CentredOperators(MakeSGKey(swapped));
        if (centred) {
            state.SymOperators = std::move(*centred);
            return LacksCentring;
        }
    }
    if (NamesOtherOrigin(symbol))
        index = 0;
    CompleteCellConstants(structure.Cell, index > 0 ? SpaceGroupTable[index].CrystalSystem : CrystalSystem::Cubic);
    if (index == 0)
        return 0;

    const SpaceGroupRec& found = SpaceGroupTable[index];
    if (letters.Setting == u's' && !state.SGUnrecognised)
        ShiftForSetting(structure, state, found);
    else if (found.SettingText.startsWith(u'o') && !letters.FirstOrigin && (letters.Setting == u'z' || preferOrigin2)) {
        state.OriginPreferred = letters.Setting != u'z';
        index = NextSGSetting(index);
    }

    const auto& angles = structure.Cell.Angles;
    // A number alone names a rhombohedral group by the record on rhombohedral axes; its cell tells the axes as a
    // symbol's would.
    if ((key.isEmpty() ? KeyOf(found) : key).startsWith(u'R')) {
        if (!letters.RhombohedralAxes && (angles[2] == 120 || letters.Axes == u'h')) {
            index += 1;
            if (letters.Setting == u'r')
                index += 1;
        }
        if (SpaceGroupTable[index].GroupNumber == 167 && letters.Setting == u's' && letters.Axes == u'r') {
            state.SGUnrecognised = false;
            TranslateAtoms(structure, {0.25F, 0.25F, 0.25F});
            AppendNote(structure, ResTextSub(Str::CoordinatesTranslated, QStringLiteral("1/4,1/4,1/4")));
        }
    } else if (angles[2] == 90 && SpaceGroupTable[index].CrystalSystem == CrystalSystem::Monoclinic) {
        index = ChooseUniqueAxis(structure, state, index);
    }
    if (state.SGUnrecognised)
        TellUser(state, ResTextSub(Str::SpecialSpaceGroup, state.OriginalSGText, SpaceGroupName(true, index)));
    return index;
}

/// The entry whose operators the given ones are with another origin, which the atoms then take.
/// Moves the atoms to coordinates that are theirs minus `shift`, and says so in the notes.
void MoveOrigin(Structure& structure, const Point& shift)
{
    const Point back{-shift[0], -shift[1], -shift[2]};
    TranslateAtoms(structure, back);
    QStringList texts;
    for (const float v : back)
        texts << (v > 0 ? QStringLiteral("+") : QString()) + CoordText(v, true);
    AppendNote(structure, ResTextSub(Str::CoordinatesTranslated, texts.join(u',')));
}

/// For operators of a group that the table lacks for its centring, about a centre of symmetry away from the origin:
/// the sites are moved with the origin to that centre, as those of a group of the table at another origin are, and the
/// operators become those about it. Nothing changes where the origin is such a centre already, or no centre is.
void MoveToCentreOfCentredGroup(Structure& structure, std::vector<SymOperator>& operators)
{
    if (EntryCompletedByCentring(operators) > 0)
        return;
    if (const std::optional<ShiftedEntry> centre = EntryCompletedByCentringAtCentre(operators)) {
        MoveOrigin(structure, centre->Shift);
        operators = OperatorsAtShiftedOrigin(operators, centre->Shift);
    }
}

int EntryOfShiftedOrigin(Structure& structure, const std::vector<SymOperator>& operators)
{
    const std::optional<ShiftedEntry> shifted = EntryOfShiftedOperators(operators);
    if (!shifted)
        return 0;
    MoveOrigin(structure, shifted->Shift);
    return shifted->Entry;
}

/// For operators of a group that the table lacks (a centred triclinic cell, say): the entry of the same rotations, one
/// that their centring completes where there is one.
int NearestEntry(StructureReadState& state)
{
    // The entry that the operators' centring completes, else the first of their rotations.
    int index = EntryCompletedByCentring(state.SymOperators);
    if (index == 0)
        index = EntryOfRotations(state.SymOperators);
    if (index > 0) {
        state.SGUnrecognised = true;
        TellUser(state, ResTextSub(Str::SpecialSpaceGroup, NamedGroup(state), SpaceGroupName(true, index)));
    }
    return index;
}

/// For operators of a group that the table lacks only for its centring (C-1, say, found as P-1): every atom gets a
/// copy at each lattice translation of the operators that the entry lacks, so that the entry describes the whole
/// cell. Returns whether atoms were added; copies beyond the most atoms that a structure holds are counted in
/// `leftOut`.
bool AddTranslatedAtoms(Structure& structure, const StructureReadState& state, int entry, int& leftOut)
{
    // Only where the entry and the translations make the operators' group, and no other: a glide or screw of the
    // operators that the entry lacks is no centring.
    if (!CentringCompletes(state.SymOperators, entry))
        return false;
    const std::vector<Point> translations = TranslationsLacking(state.SymOperators, entry);
    if (translations.empty())
        return false;
    const std::vector<SymOperator> group = GroupOperators(entry);
    const std::vector<AtomRec> sites(structure.Atoms.Items().begin(), structure.Atoms.Items().end());
    for (const AtomRec& site : sites) {
        std::vector<Point> covered = EquivalentPositions(group, 0, site.Xyz);
        for (const Point& t : translations) {
            Point xyz{};
            for (int i = 0; i < 3; ++i) {
                const float v = site.Xyz[i] + t[i];
                xyz[i] = v >= 1 ? v - 1 : v;
            }
            // A translation can take a site to one of its own equivalent positions (x, y, 0 to -x, -y, 0).
            if (HoldsPosition(covered, xyz))
                continue;
            const std::vector<Point> more = EquivalentPositions(group, 0, xyz);
            covered.insert(covered.end(), more.begin(), more.end());
            if (!AddAtom(structure)) {
                ++leftOut;
                continue;
            }
            AtomRec& atom = structure.Atoms.Last();
            atom = site;
            atom.Xyz = xyz;
        }
    }
    return true;
}

/// The short symbol of a full one of a group of higher symmetry written in parts, "F 4/m -3 2/m", "P 4_2/m 2_1/n 2/m",
/// "P 6_3/m 2/m 2/c", "R -3 2/m": each part after the first keeps its plane alone, and the first does too where a
/// three-fold axis follows it, as in the cubic groups: "F m -3 m", "P 4_2/m n m", "P 6_3/m m c", "R -3 m". A symbol of
/// fewer parts, or of lower symmetry, stays as it is.
QString ShortOfFullSymbol(const QString& symbol)
{
    QStringList parts = symbol.section(u'{', 0, 0).split(u' ', Qt::SkipEmptyParts);
    // The lattice written against the first part, "F4/m -3 2/m".
    if (!parts.isEmpty() && parts.front().size() > 1 && parts.front().front().isLetter()) {
        parts.insert(1, parts.front().mid(1));
        parts.front().truncate(1);
    }
    static const QRegularExpression HigherAxis(QStringLiteral("[346]"));
    if (parts.size() < 3 || parts.size() > 4 || !parts.front().front().isLetter() ||
        !std::ranges::any_of(parts.mid(1), [](const QString& part) { return part.contains(HigherAxis); }))
        return symbol;
    const bool cubic = parts[2] == u"3" || parts[2] == u"-3";
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (i > 1 || cubic)
            parts[i] = parts[i].mid(parts[i].lastIndexOf(u'/') + 1);
    return parts.join(u' ');
}

QString KeyOfSymbol(const QString& given)
{
    const QString symbol = ShortOfFullSymbol(given);
    QString t;
    bool higher = false;
    for (qsizetype i = 0; i < symbol.size(); ++i) {
        const QChar c = symbol[i];
        if (c == u'{')
            break; // a remark such as "{rhombohedral axes}"
        if (c == u'(' && i + 1 < symbol.size()) {
            // A screw axis such as 4(1) or 6(3) goes on: a proper axis of order 2, 3, 4 or 6 just before, and a
            // translation below its order. A number in parentheses ends the symbol otherwise, as the origin choice of
            // Fd-3m(1), Pn-3(2) or Fd-3 (1) does, and the group's number of P2 (3), P1(1) or P-1 (2) does.
            const int axis = i > 0 && !(i > 1 && symbol[i - 2] == u'-') ? symbol[i - 1].digitValue() : -1;
            const int translation = symbol[i + 1].digitValue();
            const bool closed = i + 2 < symbol.size() && symbol[i + 2] == u')';
            const bool screw = (axis == 2 || axis == 3 || axis == 4 || axis == 6) && translation >= 1 &&
                               translation < axis && (translation == 1 || closed);
            if (screw)
                continue;
            break;
        }
        if (c.unicode() <= 44 || c == u'_')
            continue;
        if (c == u'3' || c == u'4' || c == u'6')
            higher = true;
        t += c;
    }
    if (!higher && t.count(u'/') >= 2)
        t.remove(QRegularExpression(QStringLiteral("[0-9]+/"))); // "P2/m2/n21/a": the short symbol "Pmna"
    if (t.size() == 4 && (t.endsWith(u"121") || t.endsWith(u"211") || t.endsWith(u"112")))
        t = t.left(1) + u'2';
    QString result;
    if (!higher && t.size() > 3) {
        result = t.left(1).toUpper();
        QChar last;
        for (qsizetype i = 1; i < t.size(); ++i) {
            last = t[i];
            if (t[i] == u'1' && t[i - 1] != u'2')
                continue;
            result += t[i].toLower();
        }
        if (result.size() == 3 && last == u'1' && !result.startsWith(u'P') && result[1] != u'-')
            result.truncate(2);
    } else if (!t.isEmpty()) {
        result = t.left(1).toUpper() + t.mid(1).toLower();
    }
    return result.left(KeyLength);
}

} // namespace

/// The group as the file names it, for the messages that name it beside the group taken: its symbol, else its Hall
/// symbol, else "?".
QString NamedGroup(const StructureReadState& state)
{
    if (!state.OriginalSGText.trimmed().isEmpty())
        return state.OriginalSGText;
    return state.HallSymbol.trimmed().isEmpty() ? QStringLiteral("?") : state.HallSymbol.trimmed();
}

QString KeyOfNamedGroup(const QString& symbol)
{
    SettingLetters letters;
    bool unrecognised = false;
    return MakeSGKey(SymbolWithoutSetting(symbol, letters, unrecognised));
}

QString MakeSGKey(const QString& symbol)
{
    // A structure file's checks compare its symbol with the key of every symbol of the table, so each thread keeps the
    // keys that it made, up to a few thousand.
    thread_local KeptResults<QString, QString> made;
    return made.Of(symbol, [&symbol] { return KeyOfSymbol(symbol); });
}

int FindSGRecord(const QString& key, int number)
{
    const int count = SpaceGroupCount();
    for (int entry = 1; entry <= count; ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        if (number == 0 ? KeyOf(group) == key : group.GroupNumber == number) {
            if (number == 0 || KeyOf(group) == key)
                return entry;
            for (int other = entry + 1; other <= count && SpaceGroupTable[other].GroupNumber == number; ++other)
                if (KeyOf(SpaceGroupTable[other]) == key)
                    return other;
            return entry;
        }
    }
    return 0;
}

int NextSGSetting(int entry)
{
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    for (int other = entry + 1; other <= SpaceGroupCount(); ++other) {
        const SpaceGroupRec& next = SpaceGroupTable[other];
        if (next.GroupNumber != group.GroupNumber)
            break;
        if (KeyOf(next) == KeyOf(group))
            return other;
    }
    return entry;
}

void CompleteCellConstants(CellRec& cell, CrystalSystem system)
{
    auto& abc = cell.Lengths;
    auto& angles = cell.Angles;
    if (abc[0] < MissingEdgeBelow)
        abc[0] = 1;
    for (int i = 1; i < 3; ++i)
        if (abc[i] == 0)
            abc[i] = abc[0];
    if (angles[0] < MissingAngleBelow)
        angles[0] = 90;
    if (angles[1] < MissingAngleBelow)
        angles[1] = angles[0];
    if (angles[2] < MissingAngleBelow)
        angles[2] = (system == CrystalSystem::Rhombohedral || system == CrystalSystem::Hexagonal) && abc[0] != abc[2]
                        ? 120
                        : angles[0];
}

bool CellAccordsWith(CellRec& cell, int entry)
{
    for (int i = 0; i < 6; ++i)
        cell.Esd[i] = std::max(cell.Esd[i], 0.0F);
    const auto& [a, b, c] = cell.Lengths;
    const auto& [alpha, beta, gamma] = cell.Angles;
    switch (cell.CrystalSystem) {
    case CrystalSystem::Cubic:
        return a == b && b == c && alpha == beta && beta == gamma && alpha == 90;
    case CrystalSystem::Rhombohedral:
        return a == b && b == c && alpha == beta && beta == gamma;
    case CrystalSystem::Hexagonal:
        return alpha == 90 && a == b && beta == alpha && gamma == 120;
    case CrystalSystem::Tetragonal:
        return alpha == 90 && a == b && alpha == beta && beta == gamma;
    case CrystalSystem::Orthorhombic:
        return alpha == 90 && beta == 90 && gamma == 90;
    case CrystalSystem::Monoclinic:
        switch (SpaceGroupTable[entry].LaueCode) {
        case LaueClass::MonoclinicB:
            return alpha == 90 && gamma == 90;
        case LaueClass::MonoclinicC:
            return alpha == 90 && beta == 90;
        case LaueClass::MonoclinicA:
            return beta == 90 && gamma == 90;
        default:
            return true;
        }
    default:
        return true;
    }
}

namespace {

bool ChooseSpaceGroup(Structure& structure, StructureReadState& state, bool complete, bool preferOrigin2)
{
    state.OriginalSGText = state.SGSymbolIn;
    state.GroupAsRead = GroupAsRead(state.SGSymbolIn.trimmed(), state.SGNumberIn);
    if (LoadSGTables(true))
        return false;
    if (complete) {
        // The dispersion follows the element, which an atom named by its label alone receives only here.
        CompleteAtoms(structure, state);
        ReadScatFactors(structure);
        structure.Cell.SpaceGroup = 0;
        structure.Cell.CrystalSystem = CrystalSystem::Cubic;
    }
    state.SGUnrecognised = false;
    state.OperatorsUnmatched = false;
    state.CentringAdded = false;
    state.NumberOfOtherGroup = 0;

    // A full monoclinic symbol names its unique axis by its 1s, and its centring and screw with it: where the table
    // holds no such setting under the symbol's key (C 1 1 2, C 1 21 1), or the symbol's key would give another, its
    // operators decide, as a file's would, in a cell that fits the axis. A cell whose free angle is another axis's
    // keeps the setting that the table holds for that angle, whether or not it holds the symbol's, which would not
    // fit that cell; the symbol's operators decide there only where the table has none. A file's own operators
    // decide as before, and as the symbol's where they are the same.
    bool operatorsOfSymbol = false;
    if (state.HallSymbol.trimmed().isEmpty() && state.SGNumberIn >= 0) {
        if (const std::optional<std::vector<SymOperator>> named = MonoclinicOperators(state.SGSymbolIn)) {
            const int entry = EntryOfOperators(*named, KeyOfNamedGroup(state.SGSymbolIn));
            const int axis = UniqueAxisOf(*named);
            const auto& angles = structure.Cell.Angles;
            const bool cellFits = std::ranges::all_of(std::array{0, 1, 2}, [&](int i) {
                return i == axis || angles[i] == 90 || angles[i] < MissingAngleBelow;
            });
            if (!state.SymOperators.empty()) {
                operatorsOfSymbol = SamePositions(state.SymOperators, *named);
            } else if (const int ofKey = EntryOfGroupSymbol(structure, state.SGSymbolIn);
                       cellFits ? entry == 0 || entry != ofKey : ofKey == 0) {
                state.SymOperators = *named;
                operatorsOfSymbol = true;
            }
        }
    }

    int index = 0;
    if (!state.SymOperators.empty() && !FormGroup(state.SymOperators)) {
        // Operators with a fault: the group that is nearest to them, with its own positions.
        index = NearestEntryOfOperators(state.SymOperators, KeyOfNamedGroup(state.SGSymbolIn));
        state.SGUnrecognised = true;
        const QString text = ResTextSub(Str::OperatorsFormNoGroup, SpaceGroupName(true, index));
        AppendNote(structure, text);
        state.Warnings << text;
        TellUser(state, ResTextSub(Str::SpecialSpaceGroup, NamedGroup(state), SpaceGroupName(true, index)));
    } else if (!state.SymOperators.empty()) {
        index = EntryOfOperators(state.SymOperators, KeyOfNamedGroup(state.SGSymbolIn));
        if (index == 0)
            index = EntryOfShiftedOrigin(structure, state.SymOperators);
        state.OperatorsUnmatched = index == 0;
        if (index == 0)
            MoveToCentreOfCentredGroup(structure, state.SymOperators);
    } else if (!state.HallSymbol.trimmed().isEmpty()) {
        if (const std::optional<std::vector<SymOperator>> hall = HallOperators(state.HallSymbol)) {
            index = EntryOfOperators(*hall, KeyOfNamedGroup(state.SGSymbolIn));
            // A Hall symbol with a shift of its own ("P 2ac 2ab (0 0 1)") names a group of the table at another
            // origin, as operators written so do.
            if (index == 0)
                index = EntryOfShiftedOrigin(structure, *hall);
            // One of a group that the table lacks for its centring (-C 1), at its origin or with a shift of its own
            // (-C 1 (1 2 3)), is read by its operators, as a file's.
            if (std::vector<SymOperator> operators = *hall; index == 0 && FormGroup(operators)) {
                MoveToCentreOfCentredGroup(structure, operators);
                if (EntryCompletedByCentring(operators) > 0) {
                    state.SymOperators = std::move(operators);
                    state.OperatorsUnmatched = true;
                    operatorsOfSymbol = true;
                }
            }
        }
    }
    if (index > 0)
        CompleteCellConstants(structure.Cell, SpaceGroupTable[index].CrystalSystem);
    // A group that the table lacks, named by its operators alone: the entry of its rotations where the group is that
    // entry with a centring of its own, else no group.
    if (index == 0 && state.OperatorsUnmatched &&
        (operatorsOfSymbol || (state.SGSymbolIn.trimmed().isEmpty() && state.SGNumberIn == 0)) &&
        EntryCompletedByCentring(state.SymOperators) > 0)
        index = NearestEntry(state);
    if (index > 0 && state.OperatorsUnmatched)
        CompleteCellConstants(structure.Cell, SpaceGroupTable[index].CrystalSystem);
    if (index == 0) {
        if (state.SGSymbolIn.trimmed().isEmpty() && state.SGNumberIn == 0) {
            CompleteCellConstants(structure.Cell, CrystalSystem::Cubic);
            return false;
        }
        if (state.SGNumberIn < 0) {
            index = -state.SGNumberIn;
            if (!SpaceGroupTable.Has(index))
                throw Error(ErrorNumber::IndexOutOfRange,
                            ResTextSub(Str::UnknownSpaceGroupEntry, QString::number(index)));
        } else {
            index = EntryOfSymbol(structure, state, preferOrigin2);
            if (index == LacksCentring) {
                state.OperatorsUnmatched = true;
                index = NearestEntry(state);
            } else if (index == 0 && !state.SymOperators.empty()) {
                index = NearestEntry(state);
            }
            if (index == 0)
                return false;
        }
    }

    SetSpaceGroup(structure.Cell, index);
    if (state.NumberOfOtherGroup > 0) {
        const QString text =
            ResTextSub(Str::NumberOfOtherGroup, QString::number(state.NumberOfOtherGroup), SpaceGroupName(true, index));
        AppendNote(structure, text);
        state.Warnings << text;
    }
    state.LatticeInvalid = !CellAccordsWith(structure.Cell, index);
    // Without a user the read says so among its findings, which are logged: the lines of such a cell are not those of
    // the group.
    if (state.LatticeInvalid && IsInteractive())
        TellUser(state, Str::LatticeNotAccordant);
    else if (state.LatticeInvalid && !state.Trial)
        state.Warnings << GetResText(Str::LatticeNotAccordant);
    if (complete) {
        CheckThermalKind(structure);
        int leftOut = 0;
        state.CentringAdded = state.OperatorsUnmatched && AddTranslatedAtoms(structure, state, index, leftOut);
        state.AtomsBeyondLimit += leftOut;
        const bool ownSites = state.OperatorsUnmatched && !state.CentringAdded;
        CompleteCellContents(structure, state.FormulaUnitsGiven,
                             ownSites ? state.SymOperators : std::vector<SymOperator>{});
    }
    state.SGNumberIn = SpaceGroupTable[index].GroupNumber;
    return true;
}

} // namespace

int EntryOfGroupSymbol(const Structure& structure, const QString& symbol)
{
    // A copy, whose cell the reading completes and whose atoms a setting would move: only the entry is taken.
    Structure copy = structure;
    StructureReadState state;
    state.SGSymbolIn = symbol.trimmed();
    state.OriginalSGText = state.SGSymbolIn;
    if (LoadSGTables(true))
        return 0;
    const int entry = EntryOfSymbol(copy, state, false);
    return SpaceGroupTable.Has(entry) ? entry : 0;
}

bool InterpretSpaceGroup(Structure& structure, StructureReadState& state, bool complete, bool preferOrigin2)
{
    const CellRec given = structure.Cell;
    const bool chosen = ChooseSpaceGroup(structure, state, complete, preferOrigin2);
    // The completion of missing constants also replaces the present ones of no cell: the user learns which.
    QStringList replaced;
    if (given.Lengths[0] > 0 && given.Lengths[0] < MissingEdgeBelow && structure.Cell.Lengths[0] != given.Lengths[0])
        replaced << QStringLiteral("a ") + QString::number(double(given.Lengths[0]));
    static const QStringList angleNames = QStringLiteral("alpha beta gamma").split(u' ');
    for (int i = 0; i < 3; ++i)
        if (given.Angles[i] > 0 && given.Angles[i] < MissingAngleBelow && structure.Cell.Angles[i] != given.Angles[i])
            replaced << angleNames[i] + u' ' + QString::number(double(given.Angles[i]));
    if (complete && !replaced.isEmpty()) {
        const QString text = ResTextSub(Str::CellValuesReplaced, replaced.join(QStringLiteral(", ")));
        AppendNote(structure, text);
        state.Warnings << text;
    }
    // The sites that found no room among the atoms, of the file or at the centring translations of its group.
    if (complete && state.AtomsBeyondLimit > 0) {
        const QString text = ResTextSub(Str::AtomsBeyondLimit, QString::number(MaxAtoms),
                                        QString::number(structure.AtomCount() + state.AtomsBeyondLimit));
        AppendNote(structure, text);
        state.Warnings << text;
    }
    return chosen;
}

} // namespace kelo
