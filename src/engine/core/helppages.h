#pragma once

// The help pages: one Markdown file for each topic, data/help/<topic>.md, whose first line is "# Title". A link to
// "24.md" leads to topic 24.

#include <QString>

#include <vector>

namespace kelo {

constexpr int ContentsTopic = 1;
constexpr int WhatsNewTopic = 4;

struct HelpPage {
    int Topic = 0;
    QString Title;
    QString Markdown;
};

/// The contents page first, then the others by their titles.
std::vector<HelpPage> ReadHelpPages();

/// Shows all the pages as one document in the web browser.
void OpenHtmlHelp();

} // namespace kelo
