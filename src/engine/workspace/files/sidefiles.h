#pragma once

// What the two lists of the main window's file side bar hold.

#include <QDateTime>
#include <QString>

#include <vector>

namespace kelo {

struct SideFile {
    QString Name;
    QDateTime Written;
};

/// The files of a folder that match `mask`, without the thumbnails.
std::vector<SideFile> ListSideFiles(const QString& folder, const QString& mask);

/// Those of them that are, by their extension, patterns of a format in use.
std::vector<SideFile> ListSidePatterns(const QString& folder, const QString& mask);

/// The values of MainLayout.PatternListSort and OtherListSort.
enum class SideFileOrder { ByName, ByNameFalling, OldestFirst, NewestFirst };

void SortFileList(std::vector<SideFile>& files, SideFileOrder order);

/// The order after a click on the heading of the names, or of the dates: a second click reverses it.
SideFileOrder OrderAfterNameClick(SideFileOrder order);
SideFileOrder OrderAfterDateClick(SideFileOrder order);

} // namespace kelo
