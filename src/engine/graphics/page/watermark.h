#pragma once

// The picture, or the large pale text, that lies under all else on a printed page.

#include "engine/surface/surface.h"

#include <QImage>

namespace kelo {

class Watermark {
public:
    /// PrintPage.PlotMark is the path of the picture or else, under the site's name, the second line of the text.
    Watermark();

    void Draw(Surface& page) const;

private:
    QImage m_picture;
};

/// Draws the watermark, if it is wanted and the surface is paper.
void PrintPageFrame(Surface& page, bool wanted);

} // namespace kelo
