#pragma once

// The d-I lists of a folder: *.dsp listings, and XML documents that hold lists of lines.

#include "engine/xmlfiles/linecontent.h"

#include <QDateTime>

namespace kelo {

struct DIFile {
    QString Name;   // without its folder
    QString ListId; // of its first list
    int LineCount = 0;
    QDateTime Date;
};

/// Files that cannot be read, or hold no line, are left out.
std::vector<DIFile> ScanDIFiles(const QString& folder);

enum class DIFileKey { Name, ListId, LineCount, Date };
void SortDIFiles(std::vector<DIFile>& files, DIFileKey key, Qt::SortOrder order);

/// The lists of an XML document that have lines, the proper d-I lists first.
std::vector<XmlLineList> ListXmlLists(const QString& path);
/// "d-I-List (25): Quartz".
QString ListChoiceText(const XmlLineList& list);

/// The file keeps its extension, and replaces no other. Reports a failure.
bool RenameDIFile(const QString& folder, DIFile& file, const QString& newName);

} // namespace kelo
