/*
 * Holds the species radii in one shared table that is loaded on demand, looked up by key, changed
 * through SetUserRadius and saved as a whole. Lookups do not load it, so ReadRadiiBin has to come
 * first. The radii of the 3D view are separate: they are parsed from a text file into an array
 * that the caller keeps.
 */
#include "engine/structures/geometry/radii.h"

#include "engine/core/folders.h"
#include "engine/model/globals.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/safesave.h"
#include "platform/textfile.h"

#include <cmath>

namespace kelo {

namespace {

constexpr float MissingRadius = 1.0F;
constexpr float LowestUserRadius = -1.0F;
constexpr float HighestUserRadius = 4.0F;
constexpr int LastViewElement = 103;

const WorkData resetRadii{RadiiTable};

// Drops trailing blanks only, so "O" and "O" padded to four characters compare equal.
QString TrimmedKey(const QString& key)
{
    QString k = key;
    while (k.endsWith(' '))
        k.chop(1);
    return k;
}

/// The leading number of a text; 0 when there is none.
double LeadingValue(const QString& text)
{
    const QString t = text.trimmed();
    // Tries ever shorter beginnings until one parses: "1.25x" fails, then "1.25" gives the value.
    for (qsizetype n = t.size(); n > 0; --n)
        if (const std::optional<double> value = ParseNumber(t.left(n)))
            return *value;
    return 0;
}

} // namespace

void ReadRadiiBin()
{
    // An empty table counts as not loaded, so a missing file is looked for again at the next call.
    if (!RadiiTable.Empty())
        return;
    const QString path = FindProgFile("rad");
    if (!FileExists(path))
        return;
    // Filled aside and moved in at the end, so a file with the wrong tag leaves the shared table
    // untouched.
    NumberedList<RadiusRec> table;
    try {
        Codec in(ReadBytes(path));
        if (!in.TakeTag(RadiiTag))
            return;
        int n = 0;
        in.I32(n);
        // A record takes 8 bytes, four for the key and four for the radius; the count is checked
        // against this before the loop relies on it.
        in.CheckCount(n, 8);
        for (int i = 0; i < n; ++i) {
            RadiusRec& r = table.Add();
            in.Text(r.Key, 4).F32(r.StdRadius);
        }
        // User radii follow as pairs of species number and radius, up to a number 0 or the end of
        // the data.
        while (in.Remaining() >= 2) {
            int index = 0;
            in.I16(index);
            if (index == 0 || in.Remaining() < 4)
                break;
            float radius = 0;
            in.F32(radius);
            // The radius is read before this test, so an unknown number is passed over without
            // losing the place in the data.
            if (table.Has(index))
                table[index].UserRadius = radius;
        }
    } catch (const Error&) {
        // What was read before the damage stays.
    }
    RadiiTable = std::move(table);
}

void WriteRadiiFile()
{
    // Into the user's own file: the shipped one stays as it came.
    SaveBytes(ProgFileName("rad"), RadiiFileBytes(RadiiTable));
}

float SpeciesRadius(const QString& key)
{
    const QString wanted = TrimmedKey(key);
    for (const RadiusRec& r : RadiiTable)
        if (TrimmedKey(r.Key) == wanted)
            return r.Radius();
    return MissingRadius;
}

void SetUserRadius(int species, float radius)
{
    if (!RadiiTable.Has(species) || radius < LowestUserRadius || radius > HighestUserRadius)
        return;
    RadiusRec& r = RadiiTable[species];
    // Stored as 0 when equal to the standard, so Radius() falls back to it and no entry is saved
    // for the species.
    r.UserRadius = radius == r.StdRadius ? 0 : radius;
}

// The species must be in the table; it is not checked here.
QString UserRadiusText(int species)
{
    const float radius = RadiiTable[species].UserRadius;
    return radius == 0 ? QStringLiteral(" ") : Format(radius, "0.00");
}

Table ListRadii()
{
    ReadRadiiBin();
    Table t;
    t.Columns = {{"ID", Align::Left}, {"R(G)", Align::Right}, {"R(U)", Align::Right}};
    for (int i = 1; i <= RadiiTable.Count(); ++i)
        t.AddRow({RadiiTable[i].Key.leftJustified(4), Format(RadiiTable[i].StdRadius, "0.00"), UserRadiusText(i)});
    return t;
}

ViewRadii ReadRadiiText()
{
    ViewRadii radii{};
    const QStringList lines = ReadLinesIfAny(ProgDirFile("rds"));
    // Starts at the second line; the first is never parsed.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // A field without a leading number gives 0, and the range test then skips the line.
        const int z = int(std::nearbyint(LeadingValue(line.mid(0, 3))));
        if (z < 1 || z > LastViewElement)
            continue;
        // Fixed columns: four characters from 20 for the neutral atom, four from 26 for the ion.
        radii[std::size_t(z)] = {float(LeadingValue(line.mid(20, 4))), float(LeadingValue(line.mid(26, 4)))};
    }
    return radii;
}

float ViewRadius(const ViewRadii& radii, int atomicNumber, int charge)
{
    // Numbers outside the table borrow the neutral radius of element 1, and element 1 itself gets
    // it even when charged.
    if (atomicNumber < 2 || atomicNumber > LastViewElement)
        return radii[1][0];
    return radii[std::size_t(atomicNumber)][charge != 0 ? 1 : 0];
}

} // namespace kelo
