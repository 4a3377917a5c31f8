#pragma once

// The small controls that the main window's bars are made of. None of them takes the keyboard from the plot.

#include "gui/kit/controls.h"

class QComboBox;

namespace kelo {

/// The sides of the icons, in pixels.
enum class IconSide { Tiny = 14, Small = 16, Usual = 18, Large = 22 };

ToolButton& BarButton(const QString& name, LiveText icon, LiveText tip, Handler handler,
                      IconSide side = IconSide::Usual);

/// A flat button with a text: a panel of the status bar, or a count.
class BarLabel : public ButtonOf<BarLabel, QToolButton> {
public:
    BarLabel(const QString& name, LiveText text, Handler handler);

    /// Keeps the room for a text as wide as `sample`, so that its neighbours stay where they are.
    BarLabel& RoomFor(QString sample) { return With(m_sample, std::move(sample)); }

    /// Takes the width that it is given, and ends in "..." where that is too little.
    BarLabel& Elided();

    /// The same, but a text that one line of it cannot hold goes onto two, broken after the comma
    /// that evens them best, in a smaller type where two lines of its own are too high; a line that is still too long
    /// ends in "...".
    BarLabel& Folding();

    struct ShownText {
        QFont Type;
        QStringList Lines;
    };
    /// The lines in which it shows its text, and their type.
    ShownText Shown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void ShowValue() override;
    void paintEvent(QPaintEvent* event) override;

private:
    LiveText m_text;
    QString m_sample;
    bool m_elided = false;
    bool m_folding = false;
};

BarLabel& BarText(const QString& name, LiveText text, Handler handler = {});

/// An arrow up, "name(1)", over an arrow down, "name(-1)". `step` is given +1 or -1.
PanelBox& SpinArrows(const QString& name, const std::function<void(int direction)>& step);

/// A thin line between groups of buttons.
Item BarDivider();

/// While the list is dropped down, the status line shows `describe` of the entry under the mouse; without it, the
/// entry itself. Ctrl+C copies all entries.
void PreviewEntries(QComboBox& box, std::function<QString(int entry)> describe = {});

/// Shows a control's text in blue while its value is not the usual one.
void MarkUnusual(QWidget& control, bool unusual);

/// Between a stored width that is meant for text, in twips, and pixels. It grows with the widget's font.
int TextPixels(const QWidget& widget, int twips);
int TextTwips(const QWidget& widget, int pixels);

} // namespace kelo
