#pragma once

#include "engine/workspace/files/workparts.h"

#include <QWidget>

namespace kelo {

class PatternBrowser;
class TableView;

/// The status bar of the open dialog: the size and caption of the list, and the saved results of the current file.
class ListingBar : public QWidget {
public:
    ListingBar(const PatternBrowser& browser, TableView& list);

    /// Looks for the results of the current file.
    void ShowWorkParts();

private:
    QString SizeText() const;

    const PatternBrowser& m_browser;
    WorkParts m_parts;
};

} // namespace kelo
