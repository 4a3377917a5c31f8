// A read-only box of the fitting window, such as the ESD beside a parameter: its text and its colour follow the data.
#pragma once

#include "engine/surface/style.h"
#include "gui/kit/controls/control.h"

#include <QApplication>
#include <QLineEdit>

#include <functional>

namespace kelo {

/// Light blue, colour 9 of the basic palette: an ESD larger than its value, or a shift too large.
inline const QColor DoubtfulColor{0, 0, 255};

class ReadOut : public ControlOf<ReadOut, QLineEdit> {
public:
    static constexpr int Characters = 9; // "-0.314485"

    ReadOut(const QString& name, std::function<QString()> text, std::function<bool()> doubtful)
        : ControlOf(name), m_text(std::move(text)), m_doubtful(std::move(doubtful))
    {
        setReadOnly(true);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(QString(Characters, '0')) + fontMetrics().height(),
                QLineEdit::sizeHint().height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void ShowValue() override
    {
        const QString text = m_text();
        if (text != this->text()) {
            setText(text);
            setCursorPosition(0);
        }
        QPalette colours = palette();
        colours.setColor(QPalette::Text,
                         m_doubtful() ? Legible(DoubtfulColor) : QApplication::palette().color(QPalette::Text));
        setPalette(colours);
    }

private:
    std::function<QString()> m_text;
    std::function<bool()> m_doubtful;
};

} // namespace kelo
