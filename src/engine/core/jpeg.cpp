#include "engine/core/jpeg.h"

#include "platform/safesave.h"

#include <QBuffer>

namespace kelo {

bool SaveJPEG(const QImage& image, const QString& path, int quality)
{
    // Made whole before it is written: a file that the disk cuts short must not pass for a picture.
    QBuffer bytes;
    if (!image.save(&bytes, "JPEG", quality))
        return false;
    SaveBytes(path, bytes.data());
    return true;
}

} // namespace kelo
