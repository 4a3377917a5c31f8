/*
 * Lays out the size, the caption and the panels of saved results in one row. The size and caption
 * texts come from callbacks that read the browser and the list, so they hold no copy. The results
 * are different: m_parts changes only in ShowWorkParts, which has to be called whenever the
 * current file changes.
 */
#include "gui/patternio/open/listingbar.h"

#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/model/openoptions.h"
#include "engine/patternio/listing/listingtable.h"
#include "engine/patternio/listing/patternbrowser.h"
#include "gui/kit/controls.h"
#include "gui/kit/layout.h"
#include "gui/kit/lists/tableview.h"
#include "gui/patternio/open/strings.h"
#include "gui/patternio/open/workpanels.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/volumes.h"

namespace kelo {
namespace {

// The size and caption panels are numbered 1 and 2, so the panels of results go on from 3.
constexpr int FirstPartPanel = 3;

void ToggleSizePanel()
{
    OpenOptions.SizePanelOn = !OpenOptions.SizePanelOn;
}

} // namespace

ListingBar::ListingBar(const PatternBrowser& browser, TableView& list) : m_browser(browser)
{
    const auto captionText = [this, &list] {
        const qsizetype selected = list.SelectedRows().size();
        return selected > 1 ? ResTextNum(Str::FilesSelected, double(selected)) + ' '
                            : OpenListCaption(m_browser.Listing());
    };
    auto& size = Label("HelloBar(1)", [this] { return SizeText(); }).Framed().OnClick(ToggleSizePanel);
    // A found listing's caption can be longer than the room beside the fixed panels; it is then shortened in its
    // middle and shown whole in its tip.
    auto& caption = Label("HelloBar(2)", captionText).Framed().Elided();
    caption.OnClick([] { ShowStatus(Status::Plain, Str::NotBrowsableHere); });
    // The width the caption asks for is ignored, or a long one would push the whole dialog wider.
    caption.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    std::vector<Item> panels{size, Grow(caption)};
    for (const Item& panel : WorkPartPanels(FirstPartPanel, m_parts, [this] {
             const ListedFile* file = m_browser.Current();
             return file ? WorkPanelPattern{file->Path(), file->ScanIdText} : WorkPanelPattern{};
         }))
        panels.push_back(panel);
    LayOut(*this, Tight(Row(panels)));
}

void ListingBar::ShowWorkParts()
{
    // Without a current file the parts are reset, so that those of the previous file do not
    // linger.
    m_parts = m_browser.Current() ? ListWorkParts(m_browser.Current()->Path()) : WorkParts();
}

QString ListingBar::SizeText() const
{
    // Leaves before the sum and the query for free space, so neither is worked out while the panel
    // is off.
    if (!OpenOptions.SizePanelOn)
        return "...";
    qint64 total = 0;
    for (const ListedFile& file : m_browser.Listing().Files)
        total += file.FileSize;
    // Free space is left out for a folder on the network.
    return FileSizeText(total) + (IsOnNetwork(m_browser.Folder()) ? QString() : FreeSpaceText(m_browser.Folder())) +
           ' ';
}

} // namespace kelo
