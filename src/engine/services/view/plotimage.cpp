/*
 * Chooses a path and kind for a saved plot, and writes pixel images to disk or to the clipboard.
 * The caller first asks for a path, which may open a dialog and store the kind picked there, and
 * then saves according to the kind. Drawing the vector kinds is left to the caller; the saving
 * function here takes an image and writes a JPEG file or a bitmap.
 */
#include "engine/services/view/plotimage.h"

#include "engine/core/errorhandler.h"
#include "engine/core/jpeg.h"
#include "engine/core/status.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/view/strings.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace kelo {
namespace {

QStringList Filters(ImageChoice choice)
{
    // Must follow the order of ImageFormat, whose numbers serve as filter indices for the dialog
    // and are read back from it.
    const QStringList all{MakeFilter(Str::MetafileKind, ImageMask(ImageFormat::Metafile)),
                          MakeFilter(Str::MetafileKind, ImageMask(ImageFormat::Xml)),
                          MakeFilter(Str::BitmapKind, ImageMask(ImageFormat::Bitmap)),
                          MakeFilter(Str::JpegKind, ImageMask(ImageFormat::Jpeg))};
    // Cuts the list before the bitmap entry, which leaves the two vector kinds.
    return choice == ImageChoice::WithBitmaps ? all : all.first(int(ImageFormat::Bitmap));
}

bool SaveBitmap(const QImage& image, const QString& path)
{
    QBuffer bytes;
    // Encoded in memory first, so a failed encoding leaves the file at `path` untouched.
    if (!image.save(&bytes, "BMP"))
        return false;
    SaveBytes(path, bytes.data());
    return true;
}

} // namespace

QString ImageMask(ImageFormat kind)
{
    switch (kind) {
    case ImageFormat::Xml:
        return "*.xml";
    case ImageFormat::Bitmap:
        return "*.bmp";
    case ImageFormat::Jpeg:
        return "*.jpg";
    default:
        return "*.wmf";
    }
}

ImageFormat ImageKindOf(const QString& path)
{
    if (MatchesMask(path, "*.jpg;*.jpeg"))
        return ImageFormat::Jpeg;
    if (MatchesMask(path, "*.bmp"))
        return ImageFormat::Bitmap;
    // An extension that none of the tests knows ends up as a metafile.
    return IsXmlFile(path) ? ImageFormat::Xml : ImageFormat::Metafile;
}

bool IsVectorKind(ImageFormat kind)
{
    return kind == ImageFormat::Metafile || kind == ImageFormat::Xml;
}

std::optional<QString> AskImageFile(ImageChoice choice)
{
    const ImageFormat vectorKind = IsXmlPattern() ? ImageFormat::Xml : ImageFormat::Metafile;
    // The kind used last may be a bitmap, so it is not consulted when vector kinds alone are
    // allowed.
    const ImageFormat kind = choice == ImageChoice::WithBitmaps ? Prefs.ImageKind : vectorKind;
    const QString proposal = CompanionOutput(ImageMask(kind));
    // An XML pattern always gets the dialog. Otherwise the proposed name is taken at once if no
    // question is needed, and the stored kind stays as it was.
    if (!IsXmlPattern() && !AskOutputNeeded(proposal))
        return proposal;

    ShowIdle();
    const FileChoice chosen = AskXmlSaveName(Filters(choice), int(kind));
    // Cancelling returns no path and keeps the stored kind.
    if (chosen.Paths.isEmpty())
        return {};
    Prefs.ImageKind = ImageFormat(chosen.FilterIndex);
    return chosen.Paths.first();
}

bool SavePlotImage(const QImage& image, const QString& path)
{
    return Guarded("scb", [&] {
        constexpr int bestQuality = 100;
        // Any extension other than those of JPEG gets bitmap data. A false result is turned into
        // an exception here, so that Guarded() handles it like other errors.
        if (!(ImageKindOf(path) == ImageFormat::Jpeg ? SaveJPEG(image, path, bestQuality) : SaveBitmap(image, path)))
            throw Error(ErrorNumber::DeviceIO, ResTextSub(Str::ImageNotWritten, path));
    });
}

void CopyPlotImage(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
}

} // namespace kelo
