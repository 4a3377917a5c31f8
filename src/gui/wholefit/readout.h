// A read-only box of the fitting window, such as the ESD beside a parameter: its text and its colour follow the data.
#pragma once

#include "gui/kit/controls/control.h"

#include <QApplication>
#include <QLineEdit>

#include <functional>

namespace kelo {

/// Light blue, colour 9 of the basic palette: an ESD larger than its value, or a shift too large.
inline const QColor DoubtfulColor{0, 0, 255};
/// The same blue, lighter, on a dark ground.
inline const QColor DoubtfulOnDark{90, 160, 255};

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
        // On a dark ground the blue is lightened, so that it can be read.
        const QPalette& application = QApplication::palette();
        const bool dark = application.color(QPalette::Base).lightness() < DarkGround;
        QPalette colours = palette();
        colours.setColor(QPalette::Text, !m_doubtful() ? application.color(QPalette::Text)
                                         : dark        ? DoubtfulOnDark
                                                       : DoubtfulColor);
        setPalette(colours);
    }

private:
    static constexpr int DarkGround = 128; // lightness below which a ground is dark
    std::function<QString()> m_text;
    std::function<bool()> m_doubtful;
};

} // namespace kelo
