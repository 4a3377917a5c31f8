/*
 * Shows the thumbnail of the browser's current file, and lets it be made, renewed or enlarged with
 * a click. ShowThumbnail works out the picture, the peak-to-noise text and the offer together, and
 * the controls built in the constructor read the results through closures. It therefore has to run
 * again when another file becomes current.
 */
#include "gui/patternio/open/filepreview.h"

#include "engine/core/commands/largeview.h"
#include "engine/graphics/plot/plotink.h"
#include "engine/model/openoptions.h"
#include "engine/patternio/listing/filechanges.h"
#include "engine/patternio/listing/patternbrowser.h"
#include "engine/services/files/thumbnails.h"
#include "gui/kit/controls/buttons.h"
#include "gui/kit/layout.h"
#include "gui/patternio/open/strings.h"
#include "platform/volumes.h"

namespace kelo {

FilePreview::FilePreview(const PatternBrowser& browser, std::function<void(int)> madeFor)
    : LabelField("OpenImage", {}), m_browser(browser)
{
    const auto makeOne = [this](Thumbnails which) {
        if (const ListedFile* file = m_browser.Current())
            MakeThumbnails({file, 1}, which);
        ShowThumbnail();
    };
    // Reports progress counted from 1, so the first file, index 0, gives 1. Unlike makeOne it does
    // not refresh this pane itself.
    const auto makeAll = [this, madeFor = std::move(madeFor)] {
        MakeThumbnails(m_browser.Listing().Files, Thumbnails::Missing, [&](int index) { madeFor(index + 1); });
    };
    const auto offered = [this] { return m_offersToMake; };

    auto& one = Button("OpenOne", Str::ThumbnailOne, [=] { makeOne(Thumbnails::Missing); }).VisibleIf(offered);
    auto& all = Button("OpenAll", Str::ThumbnailAll, makeAll).VisibleIf(offered);
    // They hide once the thumbnail is there, and a click must not leave the keys to whatever takes the focus then.
    one.setFocusPolicy(Qt::TabFocus);
    all.setFocusPolicy(Qt::TabFocus);
    auto& ratio = Label("MaxPN", [this] { return m_peakToNoise; }).Tip(Str::PeakToNoiseTip);
    ratio.VisibleIf([this] { return !m_peakToNoise.isEmpty(); }).setForegroundRole(QPalette::PlaceholderText);
    LayOut(*this, Column{Row{Stretch{}, ratio}, Stretch{}, one, all, Stretch{}}, 4);

    setFrameStyle(StyledPanel | Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter); // A thumbnail is shown at its own size, never stretched to the pane.
    setMinimumWidth(ThumbWidth + 2 * frameWidth());
    // Three button heights at least, so that both buttons fit even if thumbnails are low.
    setFixedHeight(std::max(ThumbHeight * 3 / 2, 3 * one.sizeHint().height()));
    Tip([this] { return HasPicture() ? GetResText(Str::MagnifyOrRefreshTip) : QString(); });
    OnClick([=, this] {
        if (HasPicture())
            Magnify();
        else if (offered())
            makeOne(Thumbnails::Missing);
    });
    // A right click makes the thumbnail anew even if one is there and none is offered.
    OnRightClick([=] { makeOne(Thumbnails::Anew); });
}

void FilePreview::ShowThumbnail()
{
    // A thumbnail older than its file is not loaded, and so it is offered to be made again.
    const ListedFile* file = m_browser.Current();
    // The picture has to be set first, since HasPicture decides the cursor, the ratio and the
    // offer below.
    setPixmap(file ? QPixmap::fromImage(PlotInk::Screen().InPatternColors(LoadThumbnail(file->Path()))) : QPixmap());
    setCursor(HasPicture() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_peakToNoise = HasPicture() && OpenOptions.ShowPeakNoise ? ThumbnailPN(file->Path()) : QString();
    // Nothing is offered for files on a network, nor for those that cannot have a thumbnail.
    m_offersToMake = file && !HasPicture() && !IsOnNetwork(file->FileFolder) && MayHaveThumbnail(file->Path());
}

void FilePreview::Magnify() const
{
    // Relies on a current file, which a shown picture implies. Only the first scan is enlarged,
    // and a file that cannot be read opens nothing.
    if (const PatternFile file = ReadListedFile(*m_browser.Current()))
        Command::ShowLargeView(file.Scans.front().Scan, file.Scans.front().Wavelength);
}

} // namespace kelo
