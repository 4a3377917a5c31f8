#pragma once

#include "engine/services/viewer/samplesetup.h"
#include "engine/services/viewer/viewedfile.h"

#include <QPlainTextEdit>

namespace kelo {

/// The viewer's fixed-pitch text box, under a column ruler that scrolls with it.
class ViewEdit : public QPlainTextEdit {
public:
    ViewEdit();

    /// Exactly as it was given or typed.
    QString Text() const;
    QString SelectedText() const;
    void Select(TextHit hit);
    SampleMark Mark() const;

    /// It can no longer be changed, but keeps its caret.
    void Lock();
    QWidget& Ruler() { return *m_ruler; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_ruler;
};

} // namespace kelo
