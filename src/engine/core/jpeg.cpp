#include "engine/core/jpeg.h"

#include <QSaveFile>

namespace kelo {

bool SaveJPEG(const QImage& image, const QString& path, int quality)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "JPEG", quality) && file.commit();
}

} // namespace kelo
