#include "numlib/cell/conditions.h"

#include <initializer_list>

namespace kelo {

namespace {

// Whether the rule that a code chooses is met.
bool Meets(int code, std::initializer_list<bool> rules)
{
    return code < 1 || code > static_cast<int>(rules.size()) || rules.begin()[code - 1];
}

bool Even(int n)
{
    return n % 2 == 0;
}

// The glides of a zone that holds the axes of the indices u and v.
bool MeetsAxialGlide(int code, int u, int v)
{
    return Meets(code, {Even(u), Even(v), Even(u + v), (u + v) % 4 == 0});
}

// The glides of a zone in which two indices have the same size.
bool MeetsDiagonalGlide(int code, int paired, int single)
{
    return Meets(code, {Even(single), (2 * paired + single) % 4 == 0});
}

} // namespace

bool MeetsCentring(const ReflConditionCodes& conditions, Miller hkl)
{
    // Only the rule that the code chooses is worked out: every reflection of a list asks.
    const auto [h, k, l] = hkl;
    switch (conditions[0]) {
    case 1:
        return Even(k + l);
    case 2:
        return Even(h + l);
    case 3:
        return Even(h + k);
    case 4:
        return Even(h + k) && Even(h + l);
    case 5:
        return Even(h + k + l);
    case 6:
        return (-h + k + l) % 3 == 0;
    case 7:
        return (h - k + l) % 3 == 0;
    case 8:
        return (h + k + l) % 3 == 0;
    default:
        return true;
    }
}

bool MeetsZoneConditions(const ReflConditionCodes& conditions, Miller hkl)
{
    const auto [h, k, l] = hkl;
    return (l != 0 || MeetsAxialGlide(conditions[1], h, k)) && (k != 0 || MeetsAxialGlide(conditions[2], h, l)) &&
           (h != 0 || MeetsAxialGlide(conditions[3], k, l)) && (h != k || MeetsDiagonalGlide(conditions[4], h, l)) &&
           (h != -k || MeetsDiagonalGlide(conditions[5], h, l)) &&
           (h != l || MeetsDiagonalGlide(conditions[6], h, k)) &&
           (h != -l || MeetsDiagonalGlide(conditions[7], h, k)) &&
           (k != l || MeetsDiagonalGlide(conditions[8], k, h)) &&
           (k != -l || MeetsDiagonalGlide(conditions[9], k, h)) &&
           (k != 0 || l != 0 || Meets(conditions[10], {Even(h), h % 4 == 0})) &&
           (h != 0 || l != 0 || Meets(conditions[11], {Even(k), k % 4 == 0})) &&
           (h != 0 || k != 0 || Meets(conditions[12], {Even(l), l % 3 == 0, l % 4 == 0, l % 6 == 0}));
}

} // namespace kelo
