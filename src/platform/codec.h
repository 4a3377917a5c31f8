// Binary layouts, described once for both reading and writing:
//
//     void Xfer(Codec& c, LineRec& line)
//     {
//         c.F32(line.D, line.Intensity).I16(line.H, line.K, line.L).Text(line.Label, 8).Pad(2);
//     }
//
//     Codec out;                       Codec in(ReadBytes(path));
//     out.Tag("R5").Put(line);         in.Tag("R5").Get(line);
//     SaveBytes(path, out.Bytes());
//
// Numbers are little-endian. A field may be any number, enum or bool (true is stored as -1), or an
// array of them. Error is thrown for data that ends early, a wrong tag, a count that the data cannot
// hold, and a value that does not fit its field.
#pragma once

#include "platform/convert.h"
#include "platform/list.h"

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

class QDateTime;

namespace kelo {

/// The Error for stored data that cannot be what it claims to be.
[[noreturn]] void ThrowBadData();

class Codec {
public:
    /// A writer.
    Codec() = default;
    /// A reader of `bytes`.
    explicit Codec(QByteArray bytes) : m_bytes(std::move(bytes)), m_reading(true) {}

    bool Reading() const { return m_reading; }
    const QByteArray& Bytes() const { return m_bytes; }
    qsizetype Position() const { return m_position; }
    qsizetype Remaining() const { return m_bytes.size() - m_position; }
    bool AtEnd() const { return Remaining() == 0; }
    Codec& Seek(qint64 position);

    /// For the files of other programs.
    void SetBigEndian(bool on) { m_bigEndian = on; }
    bool BigEndian() const { return m_bigEndian; }

    template <class... T>
    Codec& U8(T&... fields)
    {
        return As<std::uint8_t>(fields...);
    }
    template <class... T>
    Codec& I16(T&... fields)
    {
        return As<std::int16_t>(fields...);
    }
    template <class... T>
    Codec& U16(T&... fields)
    {
        return As<std::uint16_t>(fields...);
    }
    template <class... T>
    Codec& I32(T&... fields)
    {
        return As<std::int32_t>(fields...);
    }
    template <class... T>
    Codec& U32(T&... fields)
    {
        return As<std::uint32_t>(fields...);
    }
    template <class... T>
    Codec& I64(T&... fields)
    {
        return As<std::int64_t>(fields...);
    }
    template <class... T>
    Codec& F32(T&... fields)
    {
        return As<float>(fields...);
    }
    template <class... T>
    Codec& F64(T&... fields)
    {
        return As<double>(fields...);
    }

    /// Options stored as 0 and 1 in 16 bits, as check boxes have them.
    template <class... T>
    Codec& Flag16(T&... flags)
    {
        return (Flag(flags), ...), *this;
    }

    /// Bools packed into 16 bits, the first one in the lowest.
    template <class... T>
    Codec& Bits16(T&... flags)
    {
        unsigned word = 0;
        int bit = 0;
        ((word |= (flags ? 1U : 0U) << bit++), ...);
        U16(word);
        bit = 0;
        if (m_reading)
            ((flags = (word >> bit++ & 1U) != 0), ...);
        return *this;
    }

    /// A Windows-1252 field of `width` bytes: cut or filled with blanks; read up to a NUL, less end blanks.
    Codec& Text(QString& text, int width);
    /// A 16-bit length and that many Windows-1252 bytes.
    Codec& Text16(QString& text);
    /// A 32-bit length and that many bytes of UTF-8: the form that loses nothing.
    Codec& Utf8(QString& text);
    /// A serial date (see dates.h) in 8 bytes.
    Codec& Date(QDateTime& when);
    Codec& Raw(QByteArray& bytes, qsizetype count);
    /// Unused bytes: written as zeros, passed over when reading.
    Codec& Pad(qsizetype count);

    /// Bytes that must be there.
    Codec& Tag(QByteArrayView tag);
    /// Reads past `tag` if it comes next.
    bool TakeTag(QByteArrayView tag);

    /// Records that have an Xfer(Codec&, Record&), or arrays of such.
    template <class... T>
    Codec& Record(T&... records)
    {
        return (One(records), ...), *this;
    }
    template <class T>
    Codec& Get(T& record)
    {
        return Record(record);
    }
    template <class T>
    Codec& Put(const T& record)
    {
        return Record(const_cast<T&>(record));
    } // a writer only looks

    /// `count` items of a vector, or items 1..count of a NumberedList, each through `item(element)`.
    /// A reader's list grows with the data that is really there, so a false count cannot exhaust memory.
    template <class Container, class Item>
    Codec& Items(Container& list, qint64 count, Item item)
    {
        if (m_reading) {
            CheckCount(count, 1);
            Empty(list);
            while (count-- > 0)
                item(Append(list));
        } else {
            CheckIndex(count, 0, list.end() - list.begin());
            std::for_each_n(list.begin(), count, item);
        }
        return *this;
    }
    template <class Container>
    Codec& Items(Container& list, qint64 count)
    {
        return Items(list, count, [this](auto& record) { this->Record(record); });
    }

    /// The count as a `Stored` number, then the Items.
    template <class Stored, class Container, class... Item>
    Codec& Counted(Container& list, Item... item)
    {
        qint64 count = list.end() - list.begin();
        return As<Stored>(count).Items(list, count, item...);
    }

    /// Throws unless the rest of a reader's data can hold `count` items of `itemBytes`.
    void CheckCount(qint64 count, qint64 itemBytes) const;

    // For code that goes one way only.
    template <class Stored>
    Stored Read()
    {
        Stored value{};
        As<Stored>(value);
        return value;
    }
    template <class Stored, class T>
    Codec& Write(T value)
    {
        return As<Stored>(value);
    }
    QString ReadText(int width);
    QByteArray ReadRaw(qsizetype count);
    Codec& WriteText(QString text, int width) { return Text(text, width); }
    Codec& WriteRaw(QByteArrayView bytes);

    /// Fields stored as the given type.
    template <class Stored, class... T>
    Codec& As(T&... fields)
    {
        return (Field<Stored>(fields), ...), *this;
    }

private:
    template <class To, class From>
    static To Convert(From value)
    {
        if constexpr (std::is_enum_v<From>)
            return Convert<To>(static_cast<std::underlying_type_t<From>>(value));
        else if constexpr (std::is_enum_v<To>)
            return static_cast<To>(Convert<std::underlying_type_t<To>>(value));
        else if constexpr (std::is_same_v<From, bool>)
            return static_cast<To>(value ? -1 : 0);
        else if constexpr (std::is_same_v<To, bool>)
            return value != 0;
        else if constexpr (std::is_floating_point_v<To> ||
                           (!std::is_floating_point_v<From> && sizeof(To) == sizeof(From) &&
                            std::is_signed_v<To> != std::is_signed_v<From>))
            return static_cast<To>(value); // to a float, or a colour or a mask: the same bits
        else if constexpr (std::is_floating_point_v<From>)
            return RoundTo<To>(value);
        else
            return Narrow<To>(value);
    }

    template <class Stored, class T>
    void Field(T& field)
    {
        if constexpr (requires { std::begin(field); }) {
            for (auto& element : field)
                Field<Stored>(element);
        } else {
            Stored stored = m_reading ? Stored{} : Convert<Stored>(field);
            if (m_reading && m_bigEndian == (std::endian::native == std::endian::big) &&
                Remaining() >= qsizetype(sizeof stored)) {
                // What a reader meets for each field of each record: the bytes as they stand, taken in place.
                std::memcpy(&stored, m_bytes.constData() + m_position, sizeof stored);
                m_position += qsizetype(sizeof stored);
            } else {
                Number(reinterpret_cast<char*>(&stored), sizeof stored);
            }
            if (m_reading)
                field = Convert<T>(stored);
        }
    }

    template <class T>
    void One(T& record)
    {
        if constexpr (requires { Xfer(*this, record); })
            Xfer(*this, record);
        else
            for (auto& element : record)
                One(element);
    }

    template <class T>
    static void Empty(std::vector<T>& list)
    {
        list.clear();
    }
    template <class T>
    static void Empty(NumberedList<T>& list)
    {
        list.Clear();
    }
    template <class T>
    static T& Append(std::vector<T>& list)
    {
        return list.emplace_back();
    }
    template <class T>
    static T& Append(NumberedList<T>& list)
    {
        return list.Add();
    }

    void Flag(bool& flag);
    void Number(char* bytes, qsizetype size);
    QByteArrayView Take(qsizetype count);

    QByteArray m_bytes;
    qsizetype m_position = 0;
    bool m_reading = false;
    bool m_bigEndian = false;
};

/// The bytes of one record, and the record in those bytes.
template <class T>
QByteArray Encode(const T& record)
{
    return Codec().Put(record).Bytes();
}

template <class T>
T Decode(QByteArray bytes)
{
    T record{};
    Codec(std::move(bytes)).Get(record);
    return record;
}

} // namespace kelo
