#pragma once

#include "engine/core/changes.h"
#include "engine/reports/printpage/pageeditor.h"

#include <QImage>
#include <QWidget>

namespace kelo {

class LabelEditor;

/// The whole page, scaled to the widget, with the mouse and the keys handed to a PageEditor. Its picture is kept, so
/// that a drag repaints only the marks over it.
class PageView : public QWidget {
public:
    explicit PageView(PageEditor& editor);

    std::function<void(QPoint pixel)> OnPointer;
    std::function<void(const ColorItem&)> OnLabelPressed;
    std::function<void()> OnMenu;

    /// Takes the text that is being typed, if any.
    void FinishText();
    /// The picture, or the part of it in a waiting frame.
    QImage CaptureView();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const QImage& Picture();
    double PixelsPerTwip() const;
    QPointF OnPage(QPointF pixel) const { return pixel / PixelsPerTwip(); }
    void EditText(const PageEditor::TextEntry& entry);

    PageEditor& m_editor;
    QImage m_picture; // null when out of date
    LabelEditor* m_labelEditor;
    std::optional<PageEditor::TextEntry> m_entry;
    std::optional<QPoint> m_pointer;
    Qt::MouseButton m_button = Qt::NoButton; // that began the drag
    Subscription m_changes;
};

} // namespace kelo
