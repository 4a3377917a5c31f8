#include "engine/structures/symboloperators.h"

#include "engine/structures/interpretation.h"
#include "engine/structures/spacegroups.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

/// The lattice translations that a centring letter adds, besides 0, 0, 0.
std::vector<Point> CentringTranslations(QChar letter)
{
    constexpr float Half = 0.5F;
    switch (letter.unicode()) {
    case u'A':
        return {{0, Half, Half}};
    case u'B':
        return {{Half, 0, Half}};
    case u'C':
        return {{Half, Half, 0}};
    case u'I':
        return {{Half, Half, Half}};
    case u'F':
        return {{0, Half, Half}, {Half, 0, Half}, {Half, Half, 0}};
    default:
        return {};
    }
}

/// Each operator once more with each of the lattice translations, modulo 1.
void AddTranslations(std::vector<SymOperator>& operators, const std::vector<Point>& translations)
{
    const std::size_t count = operators.size();
    for (const Point& t : translations) {
        for (std::size_t i = 0; i < count; ++i) {
            SymOperator op = operators[i];
            for (int r = 0; r < 3; ++r) {
                op.Shift[r] += t[r];
                op.Shift[r] -= std::floor(op.Shift[r]);
            }
            operators.push_back(op);
        }
    }
}

} // namespace

std::optional<std::vector<SymOperator>> CentredOperators(const QString& key)
{
    const std::vector<Point> translations = key.isEmpty() ? std::vector<Point>{} : CentringTranslations(key.front());
    if (translations.empty())
        return std::nullopt;
    // A monoclinic key does not tell its unique axis (C 1 1 2 and C 1 2 1 both give C2), so the rotations would be
    // a guess.
    const int primitive = FindSGRecord(u'P' + key.mid(1), 0);
    if (primitive == 0 || SpaceGroupTable[primitive].AxisSetting != 0 ||
        SpaceGroupTable[primitive].CrystalSystem == CrystalSystem::Monoclinic)
        return std::nullopt;
    std::vector<SymOperator> operators = GroupOperators(primitive);
    AddTranslations(operators, translations);
    return operators;
}

namespace {

/// A field of a full monoclinic symbol other than its 1s: a twofold or screw axis, a plane, or both ("21/c").
const QRegularExpression& MonoclinicField()
{
    static const QRegularExpression Field(QStringLiteral("^(?:(21|2)(?:/([mabcn]))?|([mabcn]))$"));
    return Field;
}

} // namespace

std::optional<std::vector<SymOperator>> MonoclinicOperators(const QString& text)
{
    const QString symbol = text.section(u':', 0, 0).trimmed();
    const QStringList parts = symbol.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QChar letter;
    QStringList fields;
    if (parts.size() == 4) {
        if (parts[0].size() != 1)
            return std::nullopt;
        letter = parts[0].front().toUpper();
        fields = parts.mid(1);
    } else if (parts.size() == 1 && symbol.size() > 3) {
        letter = symbol.front().toUpper();
        // Run together, the 1s may be read more ways than one ("C1211" ends with 11 too): the field between or
        // beside them that is a monoclinic one decides.
        const QString rest = symbol.mid(1);
        const QString one = QStringLiteral("1");
        std::vector<QStringList> readings;
        if (rest.startsWith(u"11"))
            readings.push_back({one, one, rest.mid(2)});
        if (rest.endsWith(u"11"))
            readings.push_back({rest.chopped(2), one, one});
        if (rest.size() > 2 && rest.startsWith(u'1') && rest.endsWith(u'1'))
            readings.push_back({one, rest.mid(1).chopped(1), one});
        const auto reading = std::ranges::find_if(readings, [](const QStringList& candidate) {
            return std::ranges::any_of(candidate, [](const QString& field) {
                return field != u"1" && MonoclinicField().match(field.toLower()).hasMatch();
            });
        });
        if (reading == readings.end())
            return std::nullopt;
        fields = *reading;
    } else {
        return std::nullopt;
    }
    if (!QStringLiteral("PABCIF").contains(letter) || fields.count(QStringLiteral("1")) != 2)
        return std::nullopt;
    const int axis = fields[0] != u"1" ? 0 : fields[1] != u"1" ? 1 : 2;
    const QRegularExpressionMatch match = MonoclinicField().match(fields[axis].toLower());
    if (!match.hasMatch())
        return std::nullopt;
    const QString rotation = match.captured(1);
    const QString plane = match.captured(2).isEmpty() ? match.captured(3) : match.captured(2);
    std::array<double, 3> shift{};
    if (rotation == u"21")
        shift[axis] = 0.5;
    if (plane == u"n") {
        for (int i = 0; i < 3; ++i)
            if (i != axis)
                shift[i] += 0.5;
    } else if (!plane.isEmpty() && plane != u"m") {
        const int along = int(plane.front().unicode() - u'a');
        if (along == axis)
            return std::nullopt; // a glide along the axis normal to its plane is none
        shift[along] += 0.5;
    }
    // The twofold axis along the unique axis, and the plane normal to it; with both, the centre at the origin.
    SymOperator identity;
    SymOperator twofold;
    for (int i = 0; i < 3; ++i) {
        identity.Rows[i][i] = 1;
        twofold.Rows[i][i] = i == axis ? 1 : -1;
    }
    twofold.Shift = shift;
    SymOperator mirror = twofold;
    for (int i = 0; i < 3; ++i)
        mirror.Rows[i][i] = -twofold.Rows[i][i];
    std::vector<SymOperator> operators{identity};
    if (!rotation.isEmpty())
        operators.push_back(twofold);
    if (!plane.isEmpty())
        operators.push_back(mirror);
    if (!rotation.isEmpty() && !plane.isEmpty()) {
        SymOperator centre;
        for (int i = 0; i < 3; ++i)
            centre.Rows[i][i] = -1;
        operators.push_back(centre);
    }
    AddTranslations(operators, CentringTranslations(letter));
    return operators;
}

int UniqueAxisOf(const std::vector<SymOperator>& operators)
{
    const auto& rows = operators.at(1).Rows;
    for (int k = 0; k < 3; ++k)
        if (rows[(k + 1) % 3][(k + 1) % 3] == rows[(k + 2) % 3][(k + 2) % 3])
            return k;
    return 1;
}

bool SamePositions(const std::vector<SymOperator>& one, const std::vector<SymOperator>& other)
{
    constexpr Point Probe{0.1234F, 0.2345F, 0.3456F};
    const std::vector<Point> a = EquivalentPositions(one, 0, Probe);
    const std::vector<Point> b = EquivalentPositions(other, 0, Probe);
    return a.size() == b.size() && std::ranges::all_of(a, [&](const Point& p) { return HoldsPosition(b, p); });
}

} // namespace kelo
