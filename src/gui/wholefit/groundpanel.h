// A panel of the fitting window whose ground colour follows the data, such as the parameters of a phase, which say by
// their colour how the phase takes part in the fit.
#pragma once

#include "gui/kit/layout.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <cstdlib>
#include <functional>

namespace kelo {

class GroundPanel : public ControlOf<GroundPanel, QWidget> {
public:
    /// An invalid colour from `ground` leaves the panel the window's colours. The captions of the layout, its plain
    /// texts, which are the labels without a name, are enabled while `captionsOn` says so; named labels follow their
    /// own rules.
    GroundPanel(const QString& name, Item content, std::function<QColor()> ground, std::function<bool()> captionsOn)
        : ControlOf(name), m_ground(std::move(ground)), m_captionsOn(std::move(captionsOn))
    {
        LayOut(*this, content);
    }

protected:
    void ShowValue() override
    {
        const bool on = m_captionsOn();
        for (QLabel* label : findChildren<QLabel*>())
            if (label->objectName().isEmpty())
                label->setEnabled(on);
        const QColor ground = m_ground();
        if (ground == m_shown)
            return;
        m_shown = ground;
        QPalette colours;
        if (ground.isValid()) {
            // Of the look's text and window colours, the one further from the ground in grey carries the text, so
            // that it stands out in a light look and in a dark one.
            const QPalette look;
            const QColor text = look.color(QPalette::WindowText);
            const QColor window = look.color(QPalette::Window);
            const int grey = qGray(ground.rgb());
            const bool textStandsOut = std::abs(qGray(text.rgb()) - grey) >= std::abs(qGray(window.rgb()) - grey);
            colours.setColor(QPalette::Window, ground);
            colours.setColor(QPalette::WindowText, textStandsOut ? text : window);
            colours.setColor(QPalette::ButtonText, textStandsOut ? text : window);
            // A disabled caption lies halfway between its text and the ground.
            const QColor standing = textStandsOut ? text : window;
            colours.setColor(QPalette::Disabled, QPalette::WindowText,
                             QColor((standing.red() + ground.red()) / 2, (standing.green() + ground.green()) / 2,
                                    (standing.blue() + ground.blue()) / 2));
        }
        setAutoFillBackground(ground.isValid());
        setPalette(colours);
    }

private:
    std::function<QColor()> m_ground;
    std::function<bool()> m_captionsOn;
    QColor m_shown; // invalid while the panel has the window's colours
};

} // namespace kelo
