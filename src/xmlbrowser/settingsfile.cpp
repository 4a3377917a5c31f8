/*
 * Converts between the lines of the settings file and the window's state, place and recent
 * documents. ParseBrowserSettings reads what BrowserSettingsLines writes, and the order of the
 * numbers in the "form=" line must agree in both. Neither opens the settings file itself; the
 * caller reads and saves the lines.
 */
#include "xmlbrowser/settingsfile.h"

#include "platform/files.h"
#include "platform/numberparse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kelo {
namespace {

constexpr int SmallestSide = 100;
constexpr int MaximizedState = 2;
constexpr int TwipsPerPixel = 15; // the place is kept in twips
// Clamping before the conversion keeps an absurd number within int, and 1e6 times 15 still fits
// when the place is written back.
constexpr double FarthestPixel = 1e6;
constexpr int MostStoredFiles = 32;

/// A number as a list of numbers in a file shows it: a blank, or the minus sign, before it and a blank after it.
QString ListedNumber(int value)
{
    return (value < 0 ? "-" : " ") + QString::number(std::abs(value)) + ' ';
}

} // namespace

// The key is the first four characters in any case, and the fifth is skipped unread. Other lines
// are ignored, and a later "form" line replaces an earlier one.
BrowserSettings ParseBrowserSettings(const QStringList& lines)
{
    BrowserSettings settings;
    for (const QString& line : lines) {
        const QString key = line.left(4).toLower();
        const QString value = line.mid(5).trimmed();
        if (key == "form") {
            QString numbers = value;
            // The calls share one string and must keep this order: state, left, top, width,
            // height.
            const int state = int(std::lround(NextListVal(numbers)));
            settings.Maximized = state == MaximizedState;
            int side[4] = {};
            for (int& number : side)
                number =
                    int(std::lround(std::clamp(NextListVal(numbers) / TwipsPerPixel, -FarthestPixel, FarthestPixel)));
            const QRect place(side[0], side[1], side[2], side[3]);
            settings.Place =
                place.width() > SmallestSide && place.height() > SmallestSide ? std::optional(place) : std::nullopt;
        } else if (key == "file" && FileExists(value)) {
            settings.Files << value;
        }
    }
    return settings;
}

QStringList BrowserSettingsLines(bool maximized, const QRect& place, const QStringList& files, const QString& current)
{
    QString form = "form=" + ListedNumber(maximized ? MaximizedState : 0);
    // A place at 10, 20 of 800 by 600 is written as 0, 150, 300, 12000 and 9000, the first being
    // the state.
    for (const int number : {place.left(), place.top(), place.width(), place.height()})
        form += ListedNumber(number * TwipsPerPixel);
    QStringList lines{form};
    if (!current.isEmpty())
        lines << "file= " + current;
    for (const QString& file : files.mid(0, MostStoredFiles - 1))
        if (file != current)
            lines << "file= " + file;
    return lines;
}

} // namespace kelo
