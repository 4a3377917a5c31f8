#include "gui/kit/icons.h"

#include "engine/services/view/treetexts.h"
#include "platform/places.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace kelo {
namespace {

constexpr double DisabledOpacity = 0.3;
constexpr int SwatchSize = 14;

class ThemedSvg : public QIconEngine {
public:
    explicit ThemedSvg(QString name) : m_name(std::move(name)) {}

    QIconEngine* clone() const override { return new ThemedSvg(m_name); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size() * painter->device()->devicePixelRatioF(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const QString ink =
            QApplication::palette().color(mode == QIcon::Selected ? QPalette::HighlightedText : QPalette::Text).name();
        const QString key = QString("icon %1 %2 %3 %4").arg(m_name, ink).arg(size.width()).arg(mode);
        QPixmap picture;
        if (!size.isEmpty() && !QPixmapCache::find(key, &picture)) {
            picture = Render(size, ink, mode == QIcon::Disabled ? DisabledOpacity : 1);
            QPixmapCache::insert(key, picture);
        }
        return picture;
    }

private:
    QPixmap Render(QSize size, const QString& ink, double opacity) const
    {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QFile file(ShippedFile("icons/" + m_name + ".svg"));
        if (!file.open(QFile::ReadOnly)) {
            qWarning("There is no icon %s", qPrintable(m_name));
            return picture;
        }
        QPainter painter(&picture);
        painter.setOpacity(opacity);
        QSvgRenderer(file.readAll().replace("currentColor", ink.toLatin1())).render(&painter);
        return picture;
    }

    QString m_name;
};

} // namespace

QIcon Icon(const QString& name)
{
    return QIcon(new ThemedSvg(name));
}

QIcon SwatchIcon(const QColor& color)
{
    QPixmap patch(SwatchSize, SwatchSize);
    patch.fill(color.darker());
    QPainter(&patch).fillRect(patch.rect().adjusted(1, 1, -1, -1), color);
    return patch;
}

QIcon DriveIcon(const QString& root)
{
    constexpr std::array IconOfKind{"hard-disk", "removable-drive", "network", "disc"};
    const QString home = QDir::homePath();
    if (root == home || root == home + '/')
        return Icon("home");
    return Icon(IconOfKind.at(std::size_t(DriveKindOf(root))));
}

} // namespace kelo
