// The parts that the settings table is written in. A setting ties one number of a line to a variable, and says which
// numbers it accepts. One that it does not accept leaves the variable as it is: at start-up, at its default.
#pragma once

#include "engine/model/colorref.h"
#include "platform/numbertext.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelo {

class Setting {
public:
    Setting(std::function<Numeric()> get, std::function<void(double)> set, double low, double high);

    Setting Within(double low, double high) &&;
    Setting AtLeast(double low) && { return std::move(*this).Within(low, m_high); }
    /// What takes the place of a number that is not accepted.
    Setting Else(double replacement) &&;
    /// Changes the number before it is judged.
    Setting Through(double (*adjust)(double)) &&;
    /// Stays as it is when its line ends before it. Other settings then read 0.
    Setting Optional() &&;

    QString Text() const { return PrintNum(m_get()); }
    /// Takes its number off the front of `numbers`; false when the number lies outside what it accepts.
    bool Take(QString& numbers) const;

private:
    std::function<Numeric()> m_get;
    std::function<void(double)> m_set;
    double m_low;
    double m_high;
    std::optional<double> m_replacement;
    double (*m_adjust)(double) = nullptr;
    bool m_optional = false;
};

Setting Int(int& value);  ///< 16 bits.
Setting Long(int& value); ///< 32 bits.
Setting Single(float& value);
Setting Bits(std::uint32_t& value); ///< A colour or a mask.
Setting Check(bool& value);         ///< True is written as 1.
Setting Flag(bool& value);          ///< True is written as -1.
/// A number that means nothing to this edition. It is written back as it was read.
Setting Kept(double initial);

template <class Enum>
Setting Choice(Enum& value, Enum last, Enum first = {})
{
    return {[&value] { return int(value); }, [&value](double number) { value = Enum(std::lrint(number)); },
            double(first), double(last)};
}

/// The numbers of a line, in their order.
class SettingList {
public:
    template <class... Parts>
    static SettingList Of(Parts... parts)
    {
        SettingList list;
        (list.Add(std::move(parts)), ...);
        return list;
    }

    void Add(Setting setting);
    void Add(SettingList list);

    int Count() const { return static_cast<int>(m_settings.size()); }
    QString Text() const;
    /// The places, from 1, of the numbers that lay outside what their settings accept.
    std::vector<int> Take(QString& numbers) const;

private:
    std::vector<Setting> m_settings;
};

/// `make(item)` for each of the items.
template <class Items, class Make>
SettingList Each(Items& items, Make make)
{
    SettingList list;
    for (auto& item : items)
        list.Add(make(item));
    return list;
}

/// One key of the settings file. Both functions deal in what follows the "=".
struct SettingsLine {
    const char* Key;
    std::function<QStringList()> Write; ///< A line for each text.
    std::function<void(const QString&)> Read;
    /// What the last reading of a line of numbers left as it was, said as the error log has it; empty for none.
    std::shared_ptr<QString> Refused;
};

SettingsLine NumberLine(const char* key, SettingList settings);

template <class... Parts>
SettingsLine Numbers(const char* key, Parts... parts)
{
    return NumberLine(key, SettingList::Of(std::move(parts)...));
}

using TextTest = bool (*)(const QString&);

/// A text, which is taken when `accepts` agrees.
SettingsLine Text(const char* key, QString& text, TextTest accepts = nullptr);
/// A text that is neither taken nor written unless `accepts` agrees.
SettingsLine TextIf(const char* key, QString& text, TextTest accepts);
SettingsLine FixedText(const char* key, QString& text, int length);

} // namespace kelo
