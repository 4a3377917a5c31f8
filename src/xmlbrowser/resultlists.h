#pragma once

// The result tables of a document as lists: the element of a table, its rows and their columns.

#include "platform/xmlnode.h"

#include <QStringList>

#include <vector>

namespace kelo {

struct ResultColumn {
    QString Heading;
    bool RightAligned = false;
    bool Hidden = false; ///< The last column, which takes what no other column names.
    QString Key;         ///< The attribute or element whose value the column shows.
};

struct ResultList {
    std::vector<ResultColumn> Columns; ///< After the line number, which every list has first.
    std::vector<QStringList> Rows;     ///< A cell for each column; empty cells hold a single blank.
};

/// True for the element names that hold a result table, and for an embedded file, which shows as text.
bool IsResultListName(const QString& name);
bool IsEmbeddedFileName(const QString& name);
/// The name of a result table in words, such as "Peak Search" for "PeakSearch".
QString ResultListTitle(const QString& name);

/// The list of a result table element; no columns for an element that holds none.
ResultList ListOfResults(const XmlNode& list);

/// The list as text: a title line, the headings and the rows, separated by tabs. Empty without rows.
QString ResultListText(const QString& title, const ResultList& list);

} // namespace kelo
