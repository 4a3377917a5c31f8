#pragma once

#include "gui/kit/controls/fields.h"

namespace kelo {

class PatternBrowser;

/// The thumbnail of the current file, or the buttons that make one. A click magnifies it; a right click renews it.
class FilePreview : public LabelField {
public:
    /// `madeFor` is given each row that "Thumbnail All" has dealt with.
    FilePreview(const PatternBrowser& browser, std::function<void(int row)> madeFor);

    void ShowThumbnail();

protected:
    void ShowValue() override {}

private:
    bool HasPicture() const { return !pixmap().isNull(); }
    void Magnify() const;

    const PatternBrowser& m_browser;
    QString m_peakToNoise;
    bool m_offersToMake = false;
};

} // namespace kelo
