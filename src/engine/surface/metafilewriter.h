#pragma once

// The byte layout of a placeable Windows metafile: its two headers, its records and its table of drawing objects.

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <vector>

namespace kelo {

enum class MetafileFunction : std::uint16_t {
    EndOfFile = 0x0000,
    SaveContext = 0x001E,
    SetBackgroundMode = 0x0102,
    SetMapMode = 0x0103,
    SetPolygonFillMode = 0x0106,
    RestoreContext = 0x0127,
    SelectObject = 0x012D,
    SetTextAlignment = 0x012E,
    DeleteObject = 0x01F0,
    SetTextColor = 0x0209,
    SetWindowOrigin = 0x020B,
    SetWindowExtent = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePen = 0x02FA,
    CreateFont = 0x02FB,
    CreateBrush = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    RoundRect = 0x061C,
    ExtTextOut = 0x0A32,
    StretchBitmap = 0x0F43,
};

/// The parameters of one record, little-endian.
class MetafileParameters {
public:
    MetafileParameters& Word(double value); // rounded, and limited to 16 bits with sign
    MetafileParameters& DoubleWord(std::uint32_t value);
    MetafileParameters& Bytes(const QByteArray& bytes); // filled up to a whole word

    const QByteArray& Data() const { return m_data; }

private:
    QByteArray m_data;
};

class MetafileWriter {
public:
    void Add(MetafileFunction function, const MetafileParameters& parameters = {});

    /// Makes the pen, brush or font that `create` and the parameters describe the current one of its kind.
    void Select(MetafileFunction create, const MetafileParameters& parameters);

    /// Saving and restoring the context brackets a change of the clip region.
    void SaveContext();
    void RestoreContext();

    /// The finished file, for a picture of `size` twips.
    QByteArray PlaceableFile(QSize size) const;

private:
    struct DrawingObject {
        MetafileFunction Create = MetafileFunction::EndOfFile; // marks a free slot
        QByteArray Description;
        bool Selected = false;
    };

    std::size_t FindOrCreate(MetafileFunction create, const MetafileParameters& parameters);

    QByteArray m_records;
    std::uint32_t m_longestRecord = 0; // words
    std::vector<DrawingObject> m_objects;
    int m_savedContexts = 0;
};

} // namespace kelo
