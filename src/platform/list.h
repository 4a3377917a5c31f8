// Containers that check their index and throw Error when it is wrong.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace kelo {

[[noreturn]] void ThrowBadIndex(std::ptrdiff_t index, std::ptrdiff_t first, std::ptrdiff_t last);

/// `index` as a position, provided that it lies in first..last.
constexpr std::size_t CheckIndex(std::ptrdiff_t index, std::ptrdiff_t first, std::ptrdiff_t last)
{
    if (index < first || index > last)
        ThrowBadIndex(index, first, last);
    return static_cast<std::size_t>(index);
}

/// A std::vector whose operator[] is checked. Items are numbered 0..Count() - 1.
template <class T>
class List : public std::vector<T> {
    using Base = std::vector<T>;

public:
    using Base::Base;
    List(Base items) : Base(std::move(items)) {}

    int Count() const { return static_cast<int>(Base::size()); }
    bool Has(std::ptrdiff_t index) const { return index >= 0 && index < Count(); }

    decltype(auto) operator[](std::ptrdiff_t index) { return Base::operator[](Checked(index)); }
    decltype(auto) operator[](std::ptrdiff_t index) const { return Base::operator[](Checked(index)); }

    void Remove(int index) { Base::erase(Base::begin() + Checked(index)); }

private:
    std::size_t Checked(std::ptrdiff_t index) const { return CheckIndex(index, 0, Count() - 1); }
};

/// A std::array whose operator[] is checked: `FixedList<int, 3> hkl{1, 1, 0};`.
template <class T, int N>
struct FixedList : std::array<T, N> {
    constexpr FixedList() : std::array<T, N>{} {}
    constexpr FixedList(std::initializer_list<T> items) : FixedList()
    {
        int index = 0;
        for (const T& item : items)
            (*this)[index++] = item;
    }

    static constexpr int Count() { return N; }

    constexpr T& operator[](std::ptrdiff_t index) { return this->data()[CheckIndex(index, 0, N - 1)]; }
    constexpr const T& operator[](std::ptrdiff_t index) const { return this->data()[CheckIndex(index, 0, N - 1)]; }
};

/// Items numbered 1..Count(), as the user sees them (scans, peaks, hits, overlays).
/// Element 0 always exists and has a meaning of its own, such as "the one being read":
/// loops, Count() and Items() pass it by, and Clear() keeps it.
template <class T>
class NumberedList {
public:
    NumberedList() : m_all(1) {}
    NumberedList(std::initializer_list<T> items) : NumberedList() { Assign(items); }

    int Count() const { return static_cast<int>(m_all.size()) - 1; }
    bool Empty() const { return Count() == 0; }
    bool Has(std::ptrdiff_t number) const { return number >= 1 && number <= Count(); }

    T& operator[](std::ptrdiff_t number) { return m_all[CheckIndex(number, 0, Count())]; }
    const T& operator[](std::ptrdiff_t number) const { return m_all[CheckIndex(number, 0, Count())]; }
    T& Last() { return m_all[CheckIndex(Count(), 1, Count())]; }
    const T& Last() const { return m_all[CheckIndex(Count(), 1, Count())]; }

    auto begin() { return m_all.begin() + 1; }
    auto begin() const { return m_all.begin() + 1; }
    auto end() { return m_all.end(); }
    auto end() const { return m_all.end(); }

    /// Elements 1..Count(), for kernels; and the same with element 0 in front.
    std::span<T> Items() { return All().subspan(1); }
    std::span<const T> Items() const { return All().subspan(1); }
    std::span<T> All() { return m_all; }
    std::span<const T> All() const { return m_all; }

    T& Add(T item = {}) { return m_all.emplace_back(std::move(item)); }
    T& Insert(int number, T item)
    {
        return *m_all.insert(m_all.begin() + CheckIndex(number, 1, Count() + 1), std::move(item));
    }
    void Remove(int number) { m_all.erase(m_all.begin() + CheckIndex(number, 1, Count())); }

    /// Returns how many items were removed.
    template <class Predicate>
    int RemoveIf(Predicate unwanted)
    {
        const int before = Count();
        m_all.erase(std::remove_if(begin(), end(), unwanted), end());
        return before - Count();
    }

    void Resize(int count) { m_all.resize(CheckIndex(count, 0, count) + 1); }
    void Reserve(int count) { m_all.reserve(std::size_t(CheckIndex(count, 0, count)) + 1); }
    void Clear() { Resize(0); }

    /// Replaces elements 1..Count() by the items of another container.
    template <class Range>
    void Assign(const Range& items)
    {
        Clear();
        m_all.insert(m_all.end(), std::begin(items), std::end(items));
    }

    bool operator==(const NumberedList&) const = default;

private:
    std::vector<T> m_all;
};

} // namespace kelo
