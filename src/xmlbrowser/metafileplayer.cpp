#include "xmlbrowser/metafileplayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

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
};
using DrawingObject = std::variant<std::monostate, PenObject, BrushObject, FontObject>;

class Player {
public:
    explicit Player(QPainter& painter) : m_painter(painter) {}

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
        case 0x020C:
            m_extent = QSizeF(w.Word(1), w.Word(0));
            break;
        case 0x0209:
            m_state.TextColor = ColorOf(w.DoubleWord(0));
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
            m_painter.drawPolygon(Points(w));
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
        case 0x0A32:
            Text(w);
            break;
        case 0x0F43:
            Bitmap(w);
            break;
        default:
            break;
        }
    }

    QSizeF Extent() const { return m_extent; }

private:
    struct State {
        QPen Pen{Qt::black, 0};
        QBrush Brush{Qt::white};
        FontObject Font;
        QColor TextColor{Qt::black};
        quint16 Alignment = 0;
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

    void Text(const Words& w)
    {
        const QPointF place(w.Word(1), w.Word(0));
        const int count = std::max<int>(0, w.Word(2));
        const int options = w.Word(3);
        const qsizetype first = 4 + ((options & 0x0006) != 0 ? 4 : 0);
        const QString text = QString::fromLatin1(w.Bytes(first, count));
        m_painter.save();
        m_painter.setFont(m_state.Font.Font);
        m_painter.setPen(m_state.TextColor);
        m_painter.translate(place);
        m_painter.rotate(-m_state.Font.Angle);
        const QFontMetricsF metrics(m_state.Font.Font);
        const bool baseline = (m_state.Alignment & 0x18) == 0x18;
        const double x = (m_state.Alignment & 0x06) == 0x06 ? -metrics.horizontalAdvance(text) / 2
                         : (m_state.Alignment & 0x02) != 0  ? -metrics.horizontalAdvance(text)
                                                            : 0;
        m_painter.drawText(QPointF(x, baseline ? 0 : metrics.ascent()), text);
        m_painter.restore();
    }

    void Bitmap(const Words& w)
    {
        const QRectF target(w.Word(10), w.Word(9), w.Word(8), w.Word(7));
        const QByteArray dib = w.Bytes(11, 2 * w.Count());
        if (dib.size() < 40)
            return;
        const auto width = qFromLittleEndian<qint32>(dib.constData() + 4);
        const auto height = qFromLittleEndian<qint32>(dib.constData() + 8);
        const auto bits = qFromLittleEndian<quint16>(dib.constData() + 14);
        if (bits != 24 || width <= 0 || height <= 0 || width > 10000 || height > 10000)
            return;
        const qsizetype stride = (qsizetype(width) * 3 + 3) / 4 * 4;
        if (dib.size() < 40 + stride * height)
            return;
        QImage image(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y) {
            const char* row = dib.constData() + 40 + stride * (height - 1 - y);
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(uchar(row[3 * x + 2]), uchar(row[3 * x + 1]), uchar(row[3 * x])));
        }
        m_painter.drawImage(target, image);
    }

    QPainter& m_painter;
    State m_state;
    std::vector<State> m_saved;
    std::vector<DrawingObject> m_objects;
    QPointF m_at;
    QSizeF m_extent;
};

} // namespace

QImage PlayMetafile(const QByteArray& bytes, int width)
{
    if (bytes.size() < PlaceableBytes + HeaderBytes || qFromLittleEndian<quint32>(bytes.constData()) != PlaceableKey)
        return {};
    const QRectF box(
        QPointF(qFromLittleEndian<qint16>(bytes.constData() + 6), qFromLittleEndian<qint16>(bytes.constData() + 8)),
        QPointF(qFromLittleEndian<qint16>(bytes.constData() + 10), qFromLittleEndian<qint16>(bytes.constData() + 12)));
    if (box.width() <= 0 || box.height() <= 0)
        return {};
    const int height = std::max(1, int(width * box.height() / box.width()));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(width / box.width(), height / box.height());
    painter.translate(-box.topLeft());
    Player player(painter);
    qsizetype at = PlaceableBytes + qFromLittleEndian<quint16>(bytes.constData() + PlaceableBytes + 2) * 2;
    while (at + 6 <= bytes.size()) {
        const quint32 words = qFromLittleEndian<quint32>(bytes.constData() + at);
        const auto function = qFromLittleEndian<quint16>(bytes.constData() + at + 4);
        if (function == 0 || words < 3 || at + qsizetype(words) * 2 > bytes.size())
            break;
        player.Play(function, Words(bytes.constData() + at + 6, qsizetype(words) - 3));
        at += qsizetype(words) * 2;
    }
    return image;
}

} // namespace kelo
