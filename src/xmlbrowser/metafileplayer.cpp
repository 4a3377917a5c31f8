#include "xmlbrowser/metafileplayer.h"

#include "platform/encoding.h"

#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <variant>
#include <vector>

namespace kelo {
namespace {

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableBytes = 22;
constexpr int HeaderBytes = 18;

/// Reads the little-endian words of one record; a read past its end gives 0.
class Words {
public:
    Words(const char* data, qsizetype count) : m_data(data), m_count(count) {}
    qint16 Word(qsizetype i) const { return i < m_count ? qFromLittleEndian<qint16>(m_data + 2 * i) : qint16(0); }
    quint32 DoubleWord(qsizetype i) const { return i + 1 < m_count ? qFromLittleEndian<quint32>(m_data + 2 * i) : 0; }
    QByteArray Bytes(qsizetype firstWord, qsizetype count) const
    {
        const qsizetype available = std::max<qsizetype>(0, 2 * (m_count - firstWord));
        return QByteArray(m_data + 2 * firstWord, std::min(count, available));
    }
    qsizetype Count() const { return m_count; }

private:
    const char* m_data;
    qsizetype m_count;
};

constexpr char SymbolCharacters = 2; // the character set of the Symbol face

/// The characters that the letters of the Symbol face show; other bytes are those of the Western code page.
QString SymbolText(const QByteArray& bytes)
{
    static const QString Lower = QStringLiteral("αβχδεφγηιϕκλμνοπθρστυϖωξψζ");
    static const QString Upper = QStringLiteral("ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ");
    QString text = FromAnsi(bytes);
    for (QChar& letter : text) {
        if (letter >= 'a' && letter <= 'z')
            letter = Lower[letter.unicode() - 'a'];
        else if (letter >= 'A' && letter <= 'Z')
            letter = Upper[letter.unicode() - 'A'];
    }
    return text;
}

/// A device-independent bitmap of any depth, as a bitmap file holds it behind a file header of 14 bytes that says
/// where its pixels begin: after the header of the bitmap, its colour masks and its palette. One whose rows are not
/// all there, or whose runs would fill a picture larger than `MostRunPixels`, is none: its size is not taken on trust.
QImage DibImage(const QByteArray& dib)
{
    constexpr qsizetype FileHeaderBytes = 14;
    constexpr quint32 CoreHeaderBytes = 12;
    constexpr quint32 InfoHeaderBytes = 40;
    constexpr quint32 EightBitRuns = 1;
    constexpr quint32 FourBitRuns = 2;
    constexpr qint64 MostRunPixels = qint64(1) << 24;
    if (dib.size() < CoreHeaderBytes)
        return {};
    const auto headerBytes = qFromLittleEndian<quint32>(dib.constData());
    if (headerBytes < CoreHeaderBytes || headerBytes > quint32(dib.size()) ||
        (headerBytes != CoreHeaderBytes && headerBytes < InfoHeaderBytes))
        return {};
    const bool core = headerBytes == CoreHeaderBytes;
    const auto bits = qFromLittleEndian<quint16>(dib.constData() + (core ? 10 : 14));
    const quint32 compression = core ? 0 : qFromLittleEndian<quint32>(dib.constData() + 16);
    const quint32 used = core ? 0 : qFromLittleEndian<quint32>(dib.constData() + 32);
    const qint64 colors = used != 0 ? used : bits <= 8 ? qint64(1) << bits : 0;
    const qint64 masks = headerBytes == InfoHeaderBytes && compression == 3 ? 12 : 0; // three masks of bit fields
    const qint64 pixels = FileHeaderBytes + headerBytes + masks + colors * (core ? 3 : 4);
    if (bits == 0 || pixels > FileHeaderBytes + dib.size())
        return {};
    const qint64 width =
        core ? qFromLittleEndian<quint16>(dib.constData() + 4) : qFromLittleEndian<qint32>(dib.constData() + 4);
    const qint64 height = std::abs(core ? qint64(qFromLittleEndian<quint16>(dib.constData() + 6))
                                        : qint64(qFromLittleEndian<qint32>(dib.constData() + 8)));
    const qint64 data = FileHeaderBytes + dib.size() - pixels;
    if (width <= 0 || height == 0)
        return {};
    if (compression == EightBitRuns || compression == FourBitRuns) {
        if (width * height > MostRunPixels)
            return {};
    } else if (const qint64 stride = (width * bits + 31) / 32 * 4; stride > data || data / stride < height) {
        return {};
    }
    QByteArray file(FileHeaderBytes, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(FileHeaderBytes + dib.size()), file.data() + 2);
    qToLittleEndian<quint32>(quint32(pixels), file.data() + 10);
    return QImage::fromData(file + dib, "BMP");
}

QColor ColorOf(quint32 reference)
{
    return QColor(int(reference & 0xFF), int((reference >> 8) & 0xFF), int((reference >> 16) & 0xFF));
}

struct PenObject {
    QPen Pen;
};
struct BrushObject {
    QBrush Brush;
};
struct FontObject {
    QFont Font;
    double Angle = 0;
    bool Symbol = false; ///< Its letters stand for those of the Symbol face, such as "q" for theta.
};
using DrawingObject = std::variant<std::monostate, PenObject, BrushObject, FontObject>;

class Player {
public:
    /// Draws the records of a picture whose frame is `frame` into an image of that size: the logical units are those of
    /// the frame until the picture sets a window of its own.
    Player(QPainter& painter, const QRectF& frame, QSizeF image) : m_painter(painter), m_image(image)
    {
        m_state.WindowOrigin = frame.topLeft();
        m_state.WindowExtent = frame.size();
        MapWindow();
    }

    void Play(quint16 function, const Words& w)
    {
        switch (function) {
        case 0x001E:
            m_painter.save();
            m_saved.push_back(m_state);
            break;
        case 0x0127:
            if (!m_saved.empty()) {
                m_painter.restore();
                m_state = m_saved.back();
                m_saved.pop_back();
            }
            break;
        case 0x020B:
            m_state.WindowOrigin = QPointF(w.Word(1), w.Word(0));
            MapWindow();
            break;
        case 0x020C:
            if (w.Word(0) != 0 && w.Word(1) != 0) {
                m_state.WindowExtent = QSizeF(w.Word(1), w.Word(0));
                MapWindow();
            }
            break;
        case 0x0209:
            m_state.TextColor = ColorOf(w.DoubleWord(0));
            break;
        case 0x0106:
            m_state.FillRule = w.Word(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case 0x012E:
            m_state.Alignment = quint16(w.Word(0));
            break;
        case 0x02FA:
            Create(PenObject{Pen(w)});
            break;
        case 0x02FC:
            Create(BrushObject{Brush(w)});
            break;
        case 0x02FB:
            Create(Font(w));
            break;
        case 0x012D:
            Select(w.Word(0));
            break;
        case 0x01F0:
            if (size_t(w.Word(0)) < m_objects.size())
                m_objects[size_t(w.Word(0))] = std::monostate{};
            break;
        case 0x0214:
            m_at = QPointF(w.Word(1), w.Word(0));
            break;
        case 0x0213: {
            const QPointF to(w.Word(1), w.Word(0));
            m_painter.setPen(m_state.Pen);
            m_painter.drawLine(m_at, to);
            m_at = to;
            break;
        }
        case 0x0325:
            m_painter.setPen(m_state.Pen);
            m_painter.drawPolyline(Points(w));
            break;
        case 0x0324:
            Fill();
            m_painter.drawPolygon(Points(w), m_state.FillRule);
            break;
        case 0x041B:
            Fill();
            m_painter.drawRect(Box(w, 0));
            break;
        case 0x0418:
            Fill();
            m_painter.drawEllipse(Box(w, 0));
            break;
        case 0x061C:
            Fill();
            m_painter.drawRoundedRect(Box(w, 2), w.Word(1) / 2.0, w.Word(0) / 2.0);
            break;
        case 0x0416:
            m_painter.setClipRect(Box(w, 0), Qt::IntersectClip);
            break;
        case 0x0521: { // a text and then its place
            const int count = std::max<int>(0, w.Word(0));
            const qsizetype place = 1 + (count + 1) / 2;
            DrawText(QPointF(w.Word(place + 1), w.Word(place)), w.Bytes(1, count));
            break;
        }
        case 0x0A32: {
            const int count = std::max<int>(0, w.Word(2));
            const int options = w.Word(3);
            const qsizetype first = 4 + ((options & 0x0006) != 0 ? 4 : 0);
            DrawText(QPointF(w.Word(1), w.Word(0)), w.Bytes(first, count));
            break;
        }
        case 0x0538:
            Fill();
            m_painter.drawPath(Polygons(w, m_state.FillRule));
            break;
        case 0x0940: // a bitmap at its own size
            Bitmap(QRectF(w.Word(7), w.Word(6), w.Word(5), w.Word(4)), w.Bytes(8, 2 * w.Count()));
            break;
        case 0x0B41:
            Bitmap(QRectF(w.Word(9), w.Word(8), w.Word(7), w.Word(6)), w.Bytes(10, 2 * w.Count()));
            break;
        case 0x0F43:
            Bitmap(QRectF(w.Word(10), w.Word(9), w.Word(8), w.Word(7)), w.Bytes(11, 2 * w.Count()));
            break;
        default:
            break;
        }
    }

private:
    struct State {
        QPen Pen{Qt::black, 0};
        QBrush Brush{Qt::white};
        FontObject Font;
        QColor TextColor{Qt::black};
        quint16 Alignment = 0;
        Qt::FillRule FillRule = Qt::OddEvenFill;
        QPointF WindowOrigin;
        QSizeF WindowExtent;
    };

    static QPen Pen(const Words& w)
    {
        const int style = w.Word(0);
        QPen pen(ColorOf(w.DoubleWord(3)), w.Word(1));
        pen.setStyle(style == 5   ? Qt::NoPen
                     : style == 1 ? Qt::DashLine
                     : style == 2 ? Qt::DotLine
                     : style == 3 ? Qt::DashDotLine
                     : style == 4 ? Qt::DashDotDotLine
                                  : Qt::SolidLine);
        return pen;
    }

    static QBrush Brush(const Words& w)
    {
        const int style = w.Word(0);
        if (style == 1)
            return Qt::NoBrush;
        return QBrush(ColorOf(w.DoubleWord(1)), style == 2 ? Qt::DiagCrossPattern : Qt::SolidPattern);
    }

    static FontObject Font(const Words& w)
    {
        FontObject font;
        const QByteArray traits = w.Bytes(5, 8);
        const QByteArray name = w.Bytes(9, 32);
        font.Font.setFamily(QString::fromLatin1(name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'))));
        font.Font.setPixelSize(std::max(1, std::abs(int(w.Word(0)))));
        font.Font.setWeight(w.Word(4) >= 600 ? QFont::Bold : QFont::Normal);
        font.Font.setItalic(traits.size() > 0 && traits[0] != 0);
        font.Font.setUnderline(traits.size() > 1 && traits[1] != 0);
        font.Symbol = traits.size() > 3 && traits[3] == SymbolCharacters;
        if (font.Symbol) // the letters are shown as the characters they stand for, in a face that has them
            font.Font.setFamily({});
        font.Angle = w.Word(2) / 10.0;
        return font;
    }

    void Create(DrawingObject object)
    {
        auto free = std::ranges::find_if(
            m_objects, [](const DrawingObject& each) { return std::holds_alternative<std::monostate>(each); });
        if (free == m_objects.end())
            free = m_objects.insert(free, std::monostate{});
        *free = std::move(object);
    }

    void Select(qsizetype slot)
    {
        if (slot < 0 || size_t(slot) >= m_objects.size())
            return;
        const DrawingObject& object = m_objects[size_t(slot)];
        if (const auto* pen = std::get_if<PenObject>(&object))
            m_state.Pen = pen->Pen;
        else if (const auto* brush = std::get_if<BrushObject>(&object))
            m_state.Brush = brush->Brush;
        else if (const auto* font = std::get_if<FontObject>(&object))
            m_state.Font = *font;
    }

    void Fill()
    {
        m_painter.setPen(m_state.Pen);
        m_painter.setBrush(m_state.Brush);
    }

    static QPolygonF Points(const Words& w)
    {
        QPolygonF points;
        const int count = std::max<int>(0, w.Word(0));
        for (int i = 0; i < count && 2 + 2 * i < w.Count(); ++i)
            points << QPointF(w.Word(1 + 2 * i), w.Word(2 + 2 * i));
        return points;
    }

    static QRectF Box(const Words& w, qsizetype first)
    {
        return QRectF(QPointF(w.Word(first + 3), w.Word(first + 2)), QPointF(w.Word(first + 1), w.Word(first)))
            .normalized();
    }

    void DrawText(QPointF place, const QByteArray& bytes)
    {
        const QString text = m_state.Font.Symbol ? SymbolText(bytes) : FromAnsi(bytes);
        m_painter.save();
        m_painter.setFont(m_state.Font.Font);
        m_painter.setPen(m_state.TextColor);
        m_painter.translate(place);
        // Letters stand upright and keep their shape, their height that of the window's units downwards, also where
        // the window stretches one way more than the other or counts upwards or leftwards.
        const QTransform& map = m_painter.worldTransform();
        if (map.m11() != 0 && map.m22() != 0)
            m_painter.scale(std::abs(map.m22()) / map.m11(), map.m22() > 0 ? 1 : -1);
        m_painter.rotate(-m_state.Font.Angle);
        const QFontMetricsF metrics(m_state.Font.Font);
        const bool baseline = (m_state.Alignment & 0x18) == 0x18;
        const double x = (m_state.Alignment & 0x06) == 0x06 ? -metrics.horizontalAdvance(text) / 2
                         : (m_state.Alignment & 0x02) != 0  ? -metrics.horizontalAdvance(text)
                                                            : 0;
        m_painter.drawText(QPointF(x, baseline ? 0 : metrics.ascent()), text);
        m_painter.restore();
    }

    void Bitmap(const QRectF& target, const QByteArray& dib)
    {
        const QImage image = DibImage(dib);
        if (!image.isNull())
            m_painter.drawImage(target, image);
    }

    static QPainterPath Polygons(const Words& w, Qt::FillRule rule)
    {
        QPainterPath path;
        path.setFillRule(rule);
        const int polygons = std::max<int>(0, w.Word(0));
        qsizetype at = 1 + polygons;
        for (int i = 0; i < polygons; ++i) {
            QPolygonF polygon;
            for (int point = 0, count = std::max<int>(0, w.Word(1 + i)); point < count && at + 1 < w.Count();
                 ++point, at += 2)
                polygon << QPointF(w.Word(at), w.Word(at + 1));
            polygon << polygon.value(0);
            path.addPolygon(polygon);
        }
        return path;
    }

    /// The window, in logical units, fills the image.
    void MapWindow()
    {
        QTransform transform;
        transform.scale(m_image.width() / m_state.WindowExtent.width(),
                        m_image.height() / m_state.WindowExtent.height());
        transform.translate(-m_state.WindowOrigin.x(), -m_state.WindowOrigin.y());
        m_painter.setWorldTransform(transform);
    }

    QPainter& m_painter;
    State m_state;
    std::vector<State> m_saved;
    std::vector<DrawingObject> m_objects;
    QPointF m_at;
    QSizeF m_image;
};

/// Calls `play` with the function and the words of each record from `at` on, up to the end record, a damaged record,
/// or a call that returns false.
void EachRecord(const QByteArray& bytes, qsizetype at, const std::function<bool(quint16, const Words&)>& play)
{
    while (at + 6 <= bytes.size()) {
        const quint32 words = qFromLittleEndian<quint32>(bytes.constData() + at);
        const auto function = qFromLittleEndian<quint16>(bytes.constData() + at + 4);
        if (function == 0 || words < 3 || at + qsizetype(words) * 2 > bytes.size() ||
            !play(function, Words(bytes.constData() + at + 6, qsizetype(words) - 3)))
            return;
        at += qsizetype(words) * 2;
    }
}

/// The header of a metafile in memory or on disk, of either version.
bool IsMetafileHeader(const QByteArray& bytes)
{
    constexpr quint16 HeaderWords = 9;
    if (bytes.size() < HeaderBytes)
        return false;
    const auto type = qFromLittleEndian<quint16>(bytes.constData());
    const auto words = qFromLittleEndian<quint16>(bytes.constData() + 2);
    const auto version = qFromLittleEndian<quint16>(bytes.constData() + 4);
    return (type == 1 || type == 2) && words == HeaderWords && (version == 0x0100 || version == 0x0300);
}

/// The window that a metafile without a placeable header sets: its origin and the size of its first extent.
QRectF OwnWindow(const QByteArray& bytes, qsizetype records)
{
    QPointF origin;
    QSizeF extent;
    EachRecord(bytes, records, [&](quint16 function, const Words& w) {
        if (function == 0x020B)
            origin = QPointF(w.Word(1), w.Word(0));
        else if (function == 0x020C)
            extent = QSizeF(std::abs(w.Word(1)), std::abs(w.Word(0)));
        return extent.isEmpty();
    });
    return {origin, extent};
}

} // namespace

QImage PlayMetafile(const QByteArray& bytes, int width)
{
    // A placeable metafile gives its frame in a header of its own; any other is framed by the window it sets.
    const bool placeable =
        bytes.size() >= PlaceableBytes + HeaderBytes && qFromLittleEndian<quint32>(bytes.constData()) == PlaceableKey;
    const qsizetype header = placeable ? PlaceableBytes : 0;
    if (!placeable && !IsMetafileHeader(bytes))
        return {};
    const qsizetype records = header + qFromLittleEndian<quint16>(bytes.constData() + header + 2) * 2;
    const QRectF box = placeable ? QRectF(QPointF(qFromLittleEndian<qint16>(bytes.constData() + 6),
                                                  qFromLittleEndian<qint16>(bytes.constData() + 8)),
                                          QPointF(qFromLittleEndian<qint16>(bytes.constData() + 10),
                                                  qFromLittleEndian<qint16>(bytes.constData() + 12)))
                                 : OwnWindow(bytes, records);
    if (box.width() <= 0 || box.height() <= 0 || width <= 0)
        return {};
    // A frame far taller than wide, or a width far larger than a screen's, as a damaged header may give, is drawn
    // smaller, in its shape, rather than taking gigabytes.
    constexpr double MostPixels = 1 << 24;
    const double height = width * box.height() / box.width();
    const double shrink = std::min(1.0, std::sqrt(MostPixels / (width * height)));
    QImage image(std::max(1, int(width * shrink)), std::max(1, int(height * shrink)), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Player player(painter, box, image.size());
    EachRecord(bytes, records, [&player](quint16 function, const Words& words) {
        player.Play(function, words);
        return true;
    });
    return image;
}

} // namespace kelo
