// The settings file of the browser as a program of its own: a "form=" line with the window's state and place, then a
// "file= " line for each recent document.
#pragma once

#include <QRect>
#include <QStringList>

#include <optional>

namespace kelo {

struct BrowserSettings {
    bool Maximized = false;
    std::optional<QRect> Place; ///< None when the file gives no place, or one too small to use.
    QStringList Files;          ///< Those of the recent documents that still exist.
};

BrowserSettings ParseBrowserSettings(const QStringList& lines);

/// The lines of the file: the document that the window shows comes first, then the others of the list's first 31.
QStringList BrowserSettingsLines(bool maximized, const QRect& place, const QStringList& files, const QString& current);

} // namespace kelo
