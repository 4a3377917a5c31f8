// The stored thumbnail of a pattern file, as a control shows it.
#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace kelo {

class ThumbnailPicture {
public:
    /// Loads the thumbnail when the path has changed, and has the widget painted again. One older than its pattern
    /// file, which may show what the file held before, is not shown.
    void Follow(const QString& path, QWidget& widget);
    /// On the widget's base colour, 2 pixels in.
    void Paint(QWidget& widget) const;

private:
    QString m_path;
    QImage m_picture;
};

} // namespace kelo
