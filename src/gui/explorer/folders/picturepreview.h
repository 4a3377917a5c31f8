#pragma once

#include <QImage>
#include <QScrollArea>

class QLabel;

namespace kelo {

/// A picture file shown over the right part of the explorer's file list: at its own size, with scroll bars where it
/// is larger, or, after a double click, fitted to the width of the frame.
class PicturePreview : public QScrollArea {
public:
    PicturePreview();

    /// By the extension: bmp, ico, wmf, jpg or gif.
    static bool IsPicture(const QString& name);

    /// Shows it. A picture that cannot be read leaves the frame empty, and the reason on the status line.
    void Show(const QString& path);
    bool Stretched() const { return m_stretched; }
    QSize PictureSize() const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fit();

    QLabel* m_picture;
    QImage m_image;
    bool m_stretched = false; // kept from one picture to the next
};

} // namespace kelo
