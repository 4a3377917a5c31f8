#include "engine/structures/formula.h"

#include "engine/core/errorhandler.h"
#include "engine/core/status.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/strings.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <vector>

namespace kelo {

namespace {

constexpr float Avogadro = 0.602257F; // times 1e-24, which turns cubic angstrom into cm3
constexpr std::size_t MaxOpenGroups = 10;

bool IsCountChar(QChar c)
{
    return c >= u'.' && c <= u'9';
}

class FormulaParser {
public:
    FormulaParser(const QString& formula, PerElement<float>& amounts, QStringList* unknown)
        : m_text(ReadableText(formula)), m_amounts(amounts), m_unknown(unknown)
    {
    }

    void Run()
    {
        while (m_next < m_text.size())
            Take(m_text[m_next++]);
        AddPending();
    }

private:
    /// A middle dot and an asterisk join the parts of an adduct, as "!" does; subscript digits are counts.
    static QString ReadableText(const QString& formula)
    {
        QString text = NormalizeFormula(formula).replace(u'\u00B7', u'!').replace(u'*', u'!');
        for (QChar& c : text)
            if (c >= u'\u2080' && c <= u'\u2089')
                c = QChar(u'0' + (c.unicode() - 0x2080));
        return text;
    }

    void Take(QChar c)
    {
        if (c >= u'A' && c <= u'Z') {
            TakeLeadingNumber();
            AddPending();
            m_pending = c;
        } else if (c >= u'a' && c <= u'z') {
            if (!m_pending.isEmpty()) {
                m_pending += c;
                AddPendingWithCount();
            }
        } else if (IsCountChar(c) && c != u'/') {
            if (m_pending.isEmpty()) {
                m_leadingText += c;
            } else {
                --m_next;
                AddPendingWithCount();
            }
        } else if (QStringView(u"([)],!+").contains(c)) {
            AddPending();
            TakePunctuation(c);
        }
    }

    void TakePunctuation(QChar c)
    {
        if (c == u'(' || c == u'[') {
            OpenGroup(c, c == u'(' ? u')' : u']');
        } else if (c == u')' || c == u']') {
            if (!m_groups.empty())
                m_groups.pop_back();
            SkipCount();
        } else if (c == u'+') {
            SkipCount(); // a charge
        } else if (c == u'!') {
            m_leading = 1;
            m_leadingText.clear();
        }
    }

    QStringView CountTextAt(qsizetype start) const
    {
        const QStringView rest = QStringView(m_text).mid(start);
        return {rest.begin(), std::ranges::find_if_not(rest, IsCountChar)};
    }

    float CountAt(qsizetype start) const
    {
        const float count = ToFloat(Val(CountTextAt(start)));
        return count > 0 ? count : 1;
    }

    void SkipCount() { m_next += CountTextAt(m_next).size(); }

    void TakeLeadingNumber()
    {
        if (const float number = ToFloat(Val(std::exchange(m_leadingText, {}))); number > 0)
            m_leading = number;
    }

    /// Returns whether the pending symbol was that of an element.
    bool AddPending(float amount = 1)
    {
        if (m_pending.isEmpty())
            return false;
        const QString symbol = std::exchange(m_pending, {});
        const int entry = ElementNumber(symbol);
        if (entry == 0) {
            if (m_unknown)
                m_unknown->append(symbol);
            return false;
        }
        for (const float multiplier : m_groups)
            amount *= multiplier;
        m_amounts[entry] = ToFloat(m_amounts[entry] + amount * m_leading);
        return true;
    }

    void AddPendingWithCount()
    {
        if (AddPending(CountAt(m_next)))
            SkipCount();
    }

    void OpenGroup(QChar opening, QChar closing)
    {
        qsizetype end = m_next;
        for (int depth = 1; end < m_text.size(); ++end) {
            depth += (m_text[end] == opening) - (m_text[end] == closing);
            if (depth == 0)
                break;
        }
        if (end == m_text.size())
            return;
        if (m_groups.size() == MaxOpenGroups)
            ThrowOverflow();
        int members = 1; // a comma next to a bracket separates nothing
        for (qsizetype i = m_next + 1; i < end - 1; ++i)
            members += m_text[i] == u',';
        if (EveryMemberHasACount(end))
            members = 1;
        m_groups.push_back(CountAt(end + 1) / float(members));
    }

    /// Whether the group opened before m_next, up to its closing bracket at `end`, has commas of its own and every
    /// member between them has an element with a count of its own. Such members, as in (Fe0.5,Mg0.5)2 or
    /// (Mg1.8,Fe0.2)SiO4, give their shares of the site, which the group's count multiplies: the count shared out
    /// again would leave the formula half its site. Otherwise the members share the count, as in (Fe,Mg)2SiO4; so does
    /// a group whose commas all lie in groups within it, which counts them as members too.
    bool EveryMemberHasACount(qsizetype end) const
    {
        const auto isLetter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
        int depth = 0;
        bool separated = false;
        bool counted = false;
        for (qsizetype i = m_next; i < end; ++i) {
            const QChar c = m_text[i];
            depth += int(c == u'(' || c == u'[') - int(c == u')' || c == u']');
            if (depth != 0)
                continue;
            if (c == u',') {
                if (!counted)
                    return false;
                separated = true;
                counted = false;
            } else if (isLetter(c) && IsCountChar(m_text[i + 1]) && m_text[i + 1] != u'/') {
                counted = true;
            }
        }
        return separated && counted;
    }

    const QString m_text;
    PerElement<float>& m_amounts;
    qsizetype m_next = 0;
    QString m_pending;
    QString m_leadingText;
    float m_leading = 1;
    std::vector<float> m_groups; // the multipliers of the open groups
    QStringList* m_unknown;
};

} // namespace

PerElement<float> ParseFormula(const QString& formula, QStringList* unknown)
{
    PerElement<float> amounts;
    try {
        FormulaParser(formula, amounts, unknown).Run();
    } catch (const Error&) {
        // A formula read in part would give the weight and density of another compound, so it reads as none.
        LogError("pcf", formula);
        amounts = {};
    }
    return amounts;
}

QString NormalizeFormula(QString formula)
{
    return formula.replace(u'?', u'!').replace(u'\u2022', u'!');
}

float FormulaElems(const PerElement<float>& amounts)
{
    ReadAtomData();
    float weight = 0;
    for (int entry = 1; entry <= ElementEntries; ++entry)
        weight += Element[entry].Weight * amounts[entry];
    return weight;
}

float KnownFormulaWeight(const QString& formula)
{
    QStringList unknown;
    const PerElement<float> amounts = ParseFormula(formula, &unknown);
    return unknown.isEmpty() ? FormulaElems(amounts) : 0;
}

float CalcDensity(float weight, float units, float volume)
{
    return weight * units / volume / Avogadro;
}

void UpdateDensity(DensityMode mode, float volume, DensityFields& fields)
{
    if (fields.Formula.trimmed().isEmpty())
        return;
    CellFormula = fields.Formula.trimmed();
    const float weight = KnownFormulaWeight(CellFormula);
    if (weight == 0) {
        CellDensity = 0; // the formula now named has none; the reports would give it that of the one before
        if (mode != DensityMode::FromUnitsQuietly)
            ShowStatus(Status::Logged, Str::UnableToParseFormula);
        return;
    }

    if (mode == DensityMode::UnitsFromDensity) {
        const float density = std::max(float(Val(fields.Density)), 0.5F);
        fields.Density = FormatNum(density, 2);
        fields.Units = FormatNum(density * volume * Avogadro / weight, 2);
        return;
    }
    const auto units = float(Val(fields.Units));
    CellUnits = units < 0.1F ? 1 : units;
    CellDensity = CalcDensity(weight, CellUnits, volume);
    fields.Units = FormatNum(CellUnits, 2);
    fields.Density = Format(CellDensity, "#0.0000");
    if (mode == DensityMode::FromUnits)
        ShowIdle();
}

} // namespace kelo
