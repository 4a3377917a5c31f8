#include "gui/explorer/folders/picturepreview.h"

#include "engine/core/status.h"
#include "gui/explorer/folders/strings.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "xmlbrowser/metafileplayer.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QtEndian>

#include <cmath>

namespace kelo {
namespace {

constexpr qint64 LargePicture = 131071; // bytes; a busy cursor while it loads
constexpr int ScreenDpi = 96;

/// A placeable metafile at the size that its header gives, else a null image.
QImage ReadMetafile(const QByteArray& bytes)
{
    constexpr int HeaderBytes = 16;
    if (bytes.size() < HeaderBytes)
        return {};
    const auto word = [&](int at) { return int(qFromLittleEndian<qint16>(bytes.constData() + at)); };
    const int inch = word(14);
    const int width = inch > 0 ? std::abs(word(10) - word(6)) * ScreenDpi / inch : 0;
    return width > 0 ? PlayMetafile(bytes, width) : QImage();
}

/// The picture at its own size; one too large for the memory that a picture may take, such as a photograph of a
/// hundred million pixels, at the largest size that fits it. Null, with the reason, when it cannot be read.
QImage ReadPicture(const QString& path, QString& error)
{
    // A name whose bytes are no UTF-8 is opened by those bytes, which QImageReader cannot do.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    const bool byBytes = HoldsUndecodedBytes(path);
    if (byBytes) {
        try {
            bytes = ReadBytes(path);
        } catch (const Error&) {
            error = FilePart(path);
            return {};
        }
        buffer.open(QIODevice::ReadOnly);
    }
    QImageReader reader;
    const auto open = [&](QImageReader& picture) {
        buffer.seek(0);
        if (byBytes)
            picture.setDevice(&buffer);
        else
            picture.setFileName(path);
        picture.setDecideFormatFromContent(true);
    };
    open(reader);
    const QSize size = reader.size();
    QImage image = reader.read();
    error = reader.errorString();
    const double room = double(QImageReader::allocationLimit()) * 1024 * 1024 / 2 / 4; // pixels, half the limit
    const double area = double(size.width()) * size.height();
    if (!image.isNull() || size.isEmpty() || room <= 0 || area <= room)
        return image;
    const double scale = std::sqrt(room / area);
    QImageReader smaller;
    open(smaller);
    smaller.setScaledSize(QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))));
    image = smaller.read();
    if (image.isNull())
        error = smaller.errorString();
    return image;
}

} // namespace

PicturePreview::PicturePreview() : m_picture(new QLabel)
{
    setObjectName("Frame1");
    m_picture->setObjectName("Image1");
    setWidget(m_picture);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    QPalette grey = palette();
    grey.setColor(QPalette::Dark, QColor(128, 128, 128));
    setPalette(grey);
    hide();
}

bool PicturePreview::IsPicture(const QString& name)
{
    for (const char* extension : {".bmp", ".ico", ".wmf", ".jpg", ".gif"}) {
        if (name.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void PicturePreview::Show(const QString& path)
{
    std::optional<BusyCursor> busy;
    if (SafeFileLen(path) > LargePicture)
        busy.emplace();
    QString error;
    if (SameText(FileExt(path), "wmf")) {
        QByteArray bytes;
        try {
            if (SafeFileLen(path) > 0)
                bytes = ReadBytes(path);
        } catch (const Error&) {
            // Shown below as a picture that cannot be viewed, as any other that cannot be read.
        }
        m_image = ReadMetafile(bytes);
        if (m_image.isNull())
            error = FilePart(path);
    } else {
        m_image = ReadPicture(path, error);
    }
    m_picture->setToolTip(Str::ResizeImageTip);
    if (m_image.isNull())
        ShowStatus(Status::Logged, ResTextSub(Str::UnableToView, error));
    else
        ShowStatus(Status::Logged, QString());
    Fit();
    show();
}

QSize PicturePreview::PictureSize() const
{
    return m_picture->size();
}

void PicturePreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_stretched = !m_stretched;
    m_picture->setToolTip(QString());
    Fit();
    QScrollArea::mouseDoubleClickEvent(event);
}

void PicturePreview::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    Fit();
}

void PicturePreview::Fit()
{
    if (m_image.isNull()) {
        m_picture->clear();
        m_picture->resize(0, 0);
        return;
    }
    // Scaled only when it is wider than the frame; a smaller picture keeps its own size.
    const int room = viewport()->width();
    const bool scaled = m_stretched && m_image.width() > room && room > 0;
    const QImage shown = scaled ? m_image.scaledToWidth(room, Qt::SmoothTransformation) : m_image;
    m_picture->setPixmap(QPixmap::fromImage(shown));
    m_picture->resize(shown.size());
}

} // namespace kelo
