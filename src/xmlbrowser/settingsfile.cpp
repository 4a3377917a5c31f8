#include "xmlbrowser/settingsfile.h"

#include "platform/files.h"

namespace kelo {
namespace {

constexpr int SmallestSide = 100;
constexpr int MaximizedState = 2;

} // namespace

BrowserSettings ParseBrowserSettings(const QStringList& lines)
{
    BrowserSettings settings;
    for (const QString& line : lines) {
        const QString key = line.left(4).toLower();
        const QString value = line.mid(5).trimmed();
        if (key == "form") {
            const QStringList form = value.split(' ', Qt::SkipEmptyParts);
            if (form.size() < 5)
                continue;
            settings.Maximized = form[0].toInt() == MaximizedState;
            const QRect place(form[1].toInt(), form[2].toInt(), form[3].toInt(), form[4].toInt());
            settings.Place =
                place.width() > SmallestSide && place.height() > SmallestSide ? std::optional(place) : std::nullopt;
        } else if (key == "file" && FileExists(value)) {
            settings.Files << value;
        }
    }
    return settings;
}

QStringList BrowserSettingsLines(bool maximized, const QRect& place, const QStringList& files)
{
    QStringList lines{QString("form= %1  %2  %3  %4  %5 ")
                          .arg(maximized ? MaximizedState : 0)
                          .arg(place.left())
                          .arg(place.top())
                          .arg(place.width())
                          .arg(place.height())};
    for (const QString& file : files)
        lines << "file= " + file;
    return lines;
}

} // namespace kelo
