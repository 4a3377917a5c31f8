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

/// What a thread keeps of a font: the height and ascent of its line, and the widths of the texts that it measured in
/// it, as the font's metrics give them. A report measures each cell's text for its column, for cutting it short and for
/// its anchor before it draws it, and shaping the text is most of each measuring; making the metrics of a font is most
/// of placing a short text. Each thread keeps up to 16 fonts and up to 65,536 texts in all of them (a long report's
/// table has tens of thousands), and starts again when either is full. A font's size is in pixels, so its metrics are
/// those of any device.
struct KeptFont {
    Font Face;
    double Height = 0;
    double Ascent = 0;
    QHash<QString, double> Widths;
};

struct KeptFonts {
    std::vector<KeptFont> Fonts;
    qsizetype Texts = 0; // in all of them
};

KeptFonts& Kept()
{
    thread_local KeptFonts kept;
    return kept;
}

KeptFont& KeptFontOf(const Font& font)
{
    constexpr std::size_t MostFonts = 16;
    KeptFonts& kept = Kept();
    if (const auto found = std::ranges::find(kept.Fonts, font, &KeptFont::Face); found != kept.Fonts.end())
        return *found;
    if (kept.Fonts.size() >= MostFonts)
        kept = {};
    const QFontMetricsF metrics(TwipFont(font));
    return kept.Fonts.emplace_back(KeptFont{font, metrics.height(), metrics.ascent(), {}});
}

double Advance(const QString& text, const Font& font)
{
    constexpr qsizetype MostTexts = 65536;
    KeptFont& face = KeptFontOf(font);
    if (const auto found = face.Widths.constFind(text); found != face.Widths.cend())
        return *found;
    KeptFonts& kept = Kept();
    if (kept.Texts >= MostTexts) {
        for (KeptFont& other : kept.Fonts)
            other.Widths.clear();
        kept.Texts = 0;
    }
    const double width = QFontMetricsF(TwipFont(font)).horizontalAdvance(text);
    face.Widths.insert(text, width);
    ++kept.Texts;
    return width;
}

// The box of the unturned text, relative to its anchor.
QRectF AnchoredBox(const QString& text, const TextStyle& style)
{
    const double width = Advance(text, style.Face);
    const KeptFont& face = KeptFontOf(style.Face);
    QRectF box(0, 0, width, face.Height);
    if (style.Anchor & Qt::AlignHCenter)
        box.moveLeft(-box.width() / 2);
    else if (style.Anchor & Qt::AlignRight)
        box.moveRight(0);

    if (style.Anchor & Qt::AlignVCenter)
        box.moveTop(-box.height() / 2);
    else if (style.Anchor & Qt::AlignBottom)
        box.moveBottom(0);
    else if (style.Anchor & Qt::AlignBaseline)
        box.moveTop(-face.Ascent);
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
    return KeptFontOf(font).Height;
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
/// ends in one; only the first of the text may stand alone. A percent sign stays with the figure before it ("100 %"),
/// and a dash between clauses with the word before it ("May Lie -"), so that no line begins with either.
QStringList WrapPieces(const QString& paragraph, bool first)
{
    const QStringList words = paragraph.split(' ');
    QStringList pieces;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if ((words[i].startsWith(u'%') || words[i] == u"-") && !pieces.isEmpty()) {
            pieces.last() += ' ' + words[i];
            continue;
        }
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
    return Placement(at, style).map(AnchoredBox(text, style).topLeft() + QPointF(0, KeptFontOf(style.Face).Ascent));
}

QRectF TextBounds(QPointF at, const QString& text, const TextStyle& style)
{
    return Placement(at, style).mapRect(AnchoredBox(text, style));
}

} // namespace kelo
