#include "engine/surface/typeface.h"

#include "engine/surface/twips.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelo {
namespace {

QTransform Placement(QPointF at, const TextStyle& style)
{
    return QTransform::fromTranslate(at.x(), at.y()).rotate(-style.Angle);
}

/// The width of a text in a font, as its metrics give it. A report measures each cell's text for its column, for
/// cutting it short and for its anchor before it draws it, and shaping the text is most of each measuring: each thread
/// keeps the widths that it measured, in up to 16 fonts of up to 4,096 texts each, and starts again when either is
/// full. A font's size is in pixels, so its metrics are those of any device.
double Advance(const QString& text, const Font& font)
{
    constexpr std::size_t KeptFonts = 16;
    constexpr qsizetype KeptTexts = 4096;
    struct Widths {
        Font Face;
        QHash<QString, double> Of;
    };
    thread_local std::vector<Widths> kept;
    auto widths = std::ranges::find(kept, font, &Widths::Face);
    if (widths == kept.end()) {
        if (kept.size() >= KeptFonts)
            kept.clear();
        kept.push_back({font, {}});
        widths = kept.end() - 1;
    }
    if (const auto found = widths->Of.constFind(text); found != widths->Of.cend())
        return *found;
    if (widths->Of.size() >= KeptTexts)
        widths->Of.clear();
    const double width = QFontMetricsF(TwipFont(font)).horizontalAdvance(text);
    widths->Of.insert(text, width);
    return width;
}

// The box of the unturned text, relative to its anchor.
QRectF AnchoredBox(const QString& text, const TextStyle& style)
{
    const QFontMetricsF metrics(TwipFont(style.Face));
    QRectF box(0, 0, Advance(text, style.Face), metrics.height());
    if (style.Anchor & Qt::AlignHCenter)
        box.moveLeft(-box.width() / 2);
    else if (style.Anchor & Qt::AlignRight)
        box.moveRight(0);

    if (style.Anchor & Qt::AlignVCenter)
        box.moveTop(-box.height() / 2);
    else if (style.Anchor & Qt::AlignBottom)
        box.moveBottom(0);
    else if (style.Anchor & Qt::AlignBaseline)
        box.moveTop(-metrics.ascent());
    return box;
}

} // namespace

QFont TwipFont(const Font& font)
{
    QFont result(font.Family.isEmpty() ? QStringLiteral("Arial") : font.Family);
    result.setStyleHint(QFont::SansSerif);
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.Points * TwipsPerPoint))));
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::NoSubpixelAntialias);
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    return result;
}

double PlotTextWidth(const QString& text, const Font& font)
{
    return Advance(text, font);
}

double PlotTextHeight(const Font& font)
{
    return QFontMetricsF(TwipFont(font)).height();
}

QString ElidedText(const QString& text, const Font& font, double width)
{
    if (Advance(text, font) <= width)
        return text;
    const QFontMetricsF metrics(TwipFont(font));
    const QString dots = QStringLiteral("...");
    // The longest start that fits with the dots after it; at least the dots.
    qsizetype fitting = 0;
    for (qsizetype low = 1, high = text.size() - 1; low <= high;) {
        const qsizetype length = (low + high) / 2;
        if (metrics.horizontalAdvance(text.left(length) + dots) <= width) {
            fitting = length;
            low = length + 1;
        } else
            high = length - 1;
    }
    return text.left(fitting) + dots;
}

QString ElidedBefore(const QString& text, const QString& tail, const Font& font, double width)
{
    const double room = width - Advance(tail, font);
    if (tail.isEmpty() || room <= 0 || Advance(text + tail, font) <= width)
        return ElidedText(text + tail, font, width);
    return ElidedText(text, font, room) + tail;
}

namespace {

/// The words of a line of text, where a word of one letter is held together with the word after it, so that no line
/// ends in one; only the first of the text may stand alone.
QStringList WrapPieces(const QString& paragraph, bool first)
{
    const QStringList words = paragraph.split(' ');
    QStringList pieces;
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString piece = words[i];
        while (piece.size() == 1 && !(first && i == 0) && i + 1 < words.size())
            piece += ' ' + words[++i];
        pieces << piece;
    }
    return pieces;
}

} // namespace

QStringList WrapText(const QString& text, const Font& font, double width)
{
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(TwipFont(font));
    QStringList lines;
    bool first = true;
    for (const QString& paragraph : QString(text).replace("\r\n", "\n").split('\n')) {
        QString line;
        for (const QString& piece : WrapPieces(paragraph, std::exchange(first, false))) {
            if (!line.trimmed().isEmpty() && metrics.horizontalAdvance(line + piece) > width)
                lines << std::exchange(line, {}).trimmed();
            line += piece + ' ';
        }
        lines << line.trimmed();
    }
    return lines;
}

QPointF BaselineStart(QPointF at, const QString& text, const TextStyle& style)
{
    const QFontMetricsF metrics(TwipFont(style.Face));
    return Placement(at, style).map(AnchoredBox(text, style).topLeft() + QPointF(0, metrics.ascent()));
}

QRectF TextBounds(QPointF at, const QString& text, const TextStyle& style)
{
    return Placement(at, style).mapRect(AnchoredBox(text, style));
}

} // namespace kelo
