#include "engine/surface/typeface.h"

#include "engine/surface/twips.h"

#include <QFontMetricsF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

// The box of the unturned text, relative to its anchor.
QRectF AnchoredBox(const QString& text, const TextStyle& style, const QFontMetricsF& metrics)
{
    QRectF box(0, 0, metrics.horizontalAdvance(text), metrics.height());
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

QTransform Placement(QPointF at, const TextStyle& style)
{
    return QTransform::fromTranslate(at.x(), at.y()).rotate(-style.Angle);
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
    return QFontMetricsF(TwipFont(font)).horizontalAdvance(text);
}

double PlotTextHeight(const Font& font)
{
    return QFontMetricsF(TwipFont(font)).height();
}

QString ElidedText(const QString& text, const Font& font, double width)
{
    const QFontMetricsF metrics(TwipFont(font));
    if (metrics.horizontalAdvance(text) <= width)
        return text;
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
    return Placement(at, style).map(AnchoredBox(text, style, metrics).topLeft() + QPointF(0, metrics.ascent()));
}

QRectF TextBounds(QPointF at, const QString& text, const TextStyle& style)
{
    return Placement(at, style).mapRect(AnchoredBox(text, style, QFontMetricsF(TwipFont(style.Face))));
}

} // namespace kelo
