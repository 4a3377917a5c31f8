/*
 * Carries values between program variables and the lines of the settings file. A Setting pairs a
 * reading and a writing function with the range it accepts, and a SettingList lets its settings
 * take their numbers off the front of one text in turn, so the order of the list is the format of
 * the line. NumberLine and the text functions wrap this as a SettingsLine for one key. The
 * functions hold references, so the variables must outlive the settings.
 */
#include "engine/core/settings/setting.h"

#include "engine/core/activitylog.h"
#include "engine/core/errorhandler.h"
#include "engine/core/settings/strings.h"
#include "platform/convert.h"
#include "platform/numberparse.h"

#include <limits>
#include <memory>

namespace kelo {
namespace {

// `Stored` sets only the accepted range, not the type of the variable. Take checks that range
// before `set` converts the number.
template <class Stored>
Setting StoredAs(std::function<Numeric()> get, std::function<void(double)> set)
{
    return {std::move(get), std::move(set), std::numeric_limits<Stored>::lowest(), std::numeric_limits<Stored>::max()};
}

// `truth` matters only for writing. Both 1 and -1 are read as true, whichever of them is written.
Setting Boolean(bool& value, int truth)
{
    return StoredAs<std::int16_t>([&value, truth] { return value ? truth : 0; },
                                  [&value](double number) { value = ToInt(number) != 0; });
}

} // namespace

Setting::Setting(std::function<Numeric()> get, std::function<void(double)> set, double low, double high)
    : m_get(std::move(get)), m_set(std::move(set)), m_low(low), m_high(high)
{
}

Setting Setting::Within(double low, double high) &&
{
    m_low = low;
    m_high = high;
    return std::move(*this);
}

Setting Setting::Else(double replacement) &&
{
    m_replacement = replacement;
    return std::move(*this);
}

Setting Setting::Through(double (*adjust)(double)) &&
{
    m_adjust = adjust;
    return std::move(*this);
}

Setting Setting::Optional() &&
{
    m_optional = true;
    return std::move(*this);
}

// With a range of 1 to 5, a 7 leaves the variable alone and gives false; after Else(3) it sets 3
// and gives true.
bool Setting::Take(QString& numbers) const
{
    if (m_optional && numbers.isEmpty())
        return true;
    // A word where a number belongs, as a hand-edited file may hold, is no 0.
    const QString item = NextListItem(numbers);
    // The word is already off the list, so the next setting still gets its own number. This return
    // also passes by the replacement.
    if (!item.isEmpty() && !StartsWithNumber(item))
        return false;
    const double read = Val(item);
    const double number = m_adjust ? m_adjust(read) : read;
    // NaN fails both comparisons, so it too ends at the replacement or changes nothing. The
    // replacement itself is not checked against the range.
    if (number >= m_low && number <= m_high)
        m_set(number);
    else if (m_replacement)
        m_set(*m_replacement);
    // An adjustment that makes no number of it says that the number leaves the setting as it is.
    return m_replacement || std::isnan(number) || (number >= m_low && number <= m_high);
}

Setting Int(int& value)
{
    // The variable could hold more, but 40000 is refused because the limit is 32767.
    return Long(value).Within(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
}

Setting Long(int& value)
{
    return StoredAs<std::int32_t>([&value] { return value; }, [&value](double number) { value = ToInt(number); });
}

Setting Single(float& value)
{
    return StoredAs<float>([&value] { return value; }, [&value](double number) { value = ToFloat(number); });
}

Setting Bits(std::uint32_t& value)
{
    // Written as a signed number: a value with all 32 bits set appears as -1, and reading -1
    // brings the same bits back.
    return StoredAs<std::int32_t>([&value] { return static_cast<std::int32_t>(value); },
                                  [&value](double number) { value = static_cast<std::uint32_t>(ToInt(number)); });
}

Setting Check(bool& value)
{
    return Boolean(value, 1);
}

Setting Flag(bool& value)
{
    return Boolean(value, -1);
}

Setting Kept(double initial)
{
    // Shared, because both functions, and every copy of the setting, must work on the same number.
    const auto value = std::make_shared<double>(initial);
    return StoredAs<std::int32_t>([value] { return *value; }, [value](double number) { *value = number; });
}

void SettingList::Add(Setting setting)
{
    m_settings.push_back(std::move(setting));
}

void SettingList::Add(SettingList list)
{
    // The settings of the inner list join this one singly, so the places that Take reports count
    // straight through.
    std::ranges::move(list.m_settings, std::back_inserter(m_settings));
}

QString SettingList::Text() const
{
    QString text;
    for (const Setting& setting : m_settings)
        text += setting.Text();
    return text;
}

std::vector<int> SettingList::Take(QString& numbers) const
{
    // Leaves an empty text when only blanks are there, which is what an optional setting tests
    // for.
    numbers = numbers.trimmed();
    std::vector<int> refused;
    // Goes on after a refusal, so one bad number costs only its own setting.
    for (std::size_t i = 0; i < m_settings.size(); ++i)
        if (!m_settings[i].Take(numbers))
            refused.push_back(int(i) + 1);
    return refused;
}

SettingsLine NumberLine(const char* key, SettingList settings)
{
    // Held jointly by the Read function and the line's Refused, so that what a reading puts here
    // can be seen from outside.
    const auto said = std::make_shared<QString>();
    return {key, [settings] { return QStringList{settings.Text()}; },
            [settings, key, said](QString numbers) {
                // Cleared first, so that a clean reading does not leave the message of an earlier
                // one standing.
                said->clear();
                const std::vector<int> refused = settings.Take(numbers);
                if (refused.empty())
                    return;
                QStringList places;
                for (const int place : refused)
                    places << QString::number(place);
                *said = ResTextSub(Str::SettingsOutOfRange, key, places.join(", "));
                LogError("set", *said);
            },
            said};
}

SettingsLine Text(const char* key, QString& text, TextTest accepts)
{
    return {key, [&text] { return QStringList{u' ' + OnOneLine(text)}; },
            [&text, accepts](const QString& read) {
                // A text that is turned down keeps the old value without a message, as these lines
                // have no Refused.
                if (!accepts || accepts(read.trimmed()))
                    text = read.trimmed();
            }};
}

SettingsLine TextIf(const char* key, QString& text, TextTest accepts)
{
    SettingsLine line = Text(key, text, accepts);
    // The capture copies the plain Write before it is replaced. An empty list means that the key
    // gets no line at all.
    line.Write = [&text, accepts, write = line.Write] { return accepts(text) ? write() : QStringList(); };
    return line;
}

SettingsLine FixedText(const char* key, QString& text, int length)
{
    SettingsLine line = Text(key, text);
    // Blanks go before the cut and do not use up the length: with a length of 3, "  abcd" gives
    // "abc". Writing does not shorten the text.
    line.Read = [&text, length](const QString& read) { text = read.trimmed().left(length); };
    return line;
}

} // namespace kelo
