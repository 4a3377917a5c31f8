/*
 * Records are collected as bytes in m_records while m_objects mirrors the table of pens, brushes
 * and fonts that a player will build from them. Select goes through FindOrCreate, so that an
 * object is described once and reused while it stays in the table. PlaceableFile puts the two
 * headers in front, whose sizes and object count come from what was gathered on the way.
 */
#include "engine/surface/metafilewriter.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr int UnitsPerInch = 1440;
constexpr int HeaderWords = 9;
constexpr std::uint32_t RecordHeadWords = 3;

// The halving is exact, because every method of MetafileParameters appends whole words.
std::uint32_t WordCount(const QByteArray& bytes)
{
    return static_cast<std::uint32_t>(bytes.size() / 2);
}

QByteArray PlaceableHeader(QSize size)
{
    MetafileParameters header;
    header.DoubleWord(PlaceableKey).Word(0);
    header.Word(0).Word(0).Word(size.width() + 1).Word(size.height() + 1);
    header.Word(UnitsPerInch).DoubleWord(0);

    // The checksum is the exclusive or of the ten words before it: two of the key, one zero, four
    // of the box, one of the scale and two zeros.
    std::int16_t checksum = 0;
    for (qsizetype at = 0; at < header.Data().size(); at += 2)
        checksum ^= qFromLittleEndian<std::int16_t>(header.Data().constData() + at);
    return header.Word(checksum).Data();
}

} // namespace

MetafileParameters& MetafileParameters::Word(double value)
{
    // The value is limited before the cast, since casting a number out of range or a NaN is
    // undefined: 40000 becomes 32767. Halves go to the even neighbour in the default rounding
    // mode, so 2.5 gives 2.
    const double limited = std::isnan(value) ? 0 : std::clamp<double>(std::nearbyint(value), INT16_MIN, INT16_MAX);
    const auto word = qToLittleEndian(static_cast<std::int16_t>(limited));
    m_data.append(reinterpret_cast<const char*>(&word), sizeof word);
    return *this;
}

MetafileParameters& MetafileParameters::DoubleWord(std::uint32_t value)
{
    const auto words = qToLittleEndian(value);
    m_data.append(reinterpret_cast<const char*>(&words), sizeof words);
    return *this;
}

MetafileParameters& MetafileParameters::Bytes(const QByteArray& bytes)
{
    m_data.append(bytes);
    if (bytes.size() % 2 != 0)
        m_data.append('\0');
    return *this;
}

void MetafileWriter::Add(MetafileFunction function, const MetafileParameters& parameters)
{
    // A record's size counts its own head: LineTo with two coordinates is 5 words long.
    const std::uint32_t words = RecordHeadWords + WordCount(parameters.Data());
    m_longestRecord = std::max(m_longestRecord, words);
    m_records += MetafileParameters().DoubleWord(words).Word(static_cast<int>(function)).Data() + parameters.Data();
}

void MetafileWriter::Select(MetafileFunction create, const MetafileParameters& parameters)
{
    // The new object is created and selected before the old one is deleted, so the player never
    // loses the object in use. With a pen in slot 0, a second pen goes to slot 1; slot 0 is then
    // freed and takes the next new object, of whatever kind.
    const std::size_t wanted = FindOrCreate(create, parameters);
    if (m_objects[wanted].Selected)
        return;
    Add(MetafileFunction::SelectObject, MetafileParameters().Word(static_cast<double>(wanted)));
    for (std::size_t slot = 0; slot < m_objects.size(); ++slot) {
        if (m_objects[slot].Create != create)
            continue;
        m_objects[slot].Selected = slot == wanted;
        // A saved context may still refer to the object that is replaced.
        if (slot != wanted && m_savedContexts == 0) {
            Add(MetafileFunction::DeleteObject, MetafileParameters().Word(static_cast<double>(slot)));
            m_objects[slot] = {};
        }
    }
}

// A player puts a new object into the lowest free slot of its table; the writer keeps the same table.
std::size_t MetafileWriter::FindOrCreate(MetafileFunction create, const MetafileParameters& parameters)
{
    auto slot = std::ranges::find_if(m_objects, [&](const DrawingObject& each) {
        return each.Create == create && each.Description == parameters.Data();
    });
    if (slot == m_objects.end()) {
        // The search must find the lowest free slot, as the player does, or later records would
        // name the wrong object.
        slot = std::ranges::find(m_objects, MetafileFunction::EndOfFile, &DrawingObject::Create);
        if (slot == m_objects.end())
            slot = m_objects.emplace(slot);
        *slot = {create, parameters.Data()};
        Add(create, parameters);
    }
    return static_cast<std::size_t>(slot - m_objects.begin());
}

void MetafileWriter::SaveContext()
{
    Add(MetafileFunction::SaveContext);
    ++m_savedContexts;
}

void MetafileWriter::RestoreContext()
{
    constexpr int LatestContext = -1;
    Add(MetafileFunction::RestoreContext, MetafileParameters().Word(LatestContext));
    --m_savedContexts;
    // The player is back at its earlier selection, which is not tracked here. With no object
    // marked, the next Select writes its record even if it repeats that selection.
    for (DrawingObject& object : m_objects)
        object.Selected = false;
}

QByteArray MetafileWriter::PlaceableFile(QSize size) const
{
    constexpr int HeldInMemory = 1;
    constexpr int Version = 0x0300;

    // Closing a copy leaves the writer open, so drawing can go on and the file can be made again.
    MetafileWriter closed = *this;
    closed.Add(MetafileFunction::EndOfFile);

    MetafileParameters header;
    // The total covers this header and the records, including the closing one, but not the
    // placeable header in front.
    header.Word(HeldInMemory).Word(HeaderWords).Word(Version).DoubleWord(HeaderWords + WordCount(closed.m_records));
    // The table never shrinks, so its length is the largest number of slots the player needs at
    // one time.
    header.Word(static_cast<double>(m_objects.size())).DoubleWord(closed.m_longestRecord).Word(0);
    return PlaceableHeader(size) + header.Data() + closed.m_records;
}

} // namespace kelo
