/*
 * Builds the push buttons and icon buttons on top of ButtonOf, which runs the left and right
 * handlers and works out the checked state. Captions and icon names are kept as LiveText and read
 * again in ShowValue(), so a button follows its data without being told of changes. The functions
 * at the end create the buttons on the heap and return references, which lets a window's
 * constructor chain further settings.
 */
#include "gui/kit/controls/buttons.h"

#include "gui/kit/controls/events.h"
#include "gui/kit/icons.h"
#include "platform/restext.h"

namespace kelo {

PushButton::PushButton(const QString& name, LiveText caption, Handler handler)
    : ButtonOf(name, std::move(handler)), m_caption(std::move(caption))
{
    // In a dialog Qt makes each push button an auto-default one, which would let Enter press a
    // button that nobody chose; only Default() should name one.
    setAutoDefault(false);
    // Who has gone to a button with the keyboard means that one by Enter, and not the window's default button.
    WatchEvents(*this, QEvent::KeyPress, [this](QEvent& event) {
        const int key = static_cast<QKeyEvent&>(event).key();
        // After a mouse click the window lacks this attribute, so Enter goes on to Qt's own
        // handling and can reach the default button.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
            return false;
        click();
        return true;
    });
}

PushButton& PushButton::Default()
{
    setDefault(true);
    return *this;
}

QSize PushButton::sizeHint() const
{
    // As wide as its caption and no wider, since many windows have a long row of buttons.
    const int caption = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    const int picture = icon().isNull() ? 0 : iconSize().width();
    const int em = fontMetrics().height();
    // One text height serves as the margin, and three as the least width. With a height of 16 and
    // no icon, a caption of 40 gives 56, while one of 16 gives 32 and is raised to 48.
    return {std::max(caption + picture + em, 3 * em), QPushButton::sizeHint().height()};
}

void PushButton::ShowValue()
{
    // The base sets checkable and checked from the command or predicate; an override that left it
    // out would freeze the pressed state.
    ButtonOf::ShowValue();
    setText(ShownCaption(m_caption.Get()));
}

ToolButton::ToolButton(const QString& name, LiveText icon, Handler handler)
    : ButtonOf(name, std::move(handler)), m_icon(std::move(icon))
{
    constexpr int side = 18;
    setAutoRaise(true);
    setIconSize({side, side});
}

ToolButton& ToolButton::Repeating()
{
    setAutoRepeat(true);
    return *this;
}

void ToolButton::ShowValue()
{
    ButtonOf::ShowValue();
    // Refreshes come often, so the icon is made again only when its name differs from the one last
    // shown.
    if (const QString name = m_icon.Get(); name != m_shownIcon)
        setIcon(Icon(m_shownIcon = name));
}

PushButton& Button(const QString& name, LiveText caption, Handler handler)
{
    return *new PushButton(name, std::move(caption), std::move(handler));
}

ToolButton& IconButton(const QString& name, LiveText icon, Handler handler)
{
    return *new ToolButton(name, std::move(icon), std::move(handler));
}

ToolButton& IconToggle(const QString& name, LiveText icon, const Bound<bool>& value)
{
    // The click only flips the flag; the pressed look is read back through CheckedIf at the
    // refresh. Both functions hold copies of the binding's functions, so `value` itself may be a
    // temporary, but the variable behind it must outlive the button.
    return IconButton(name, std::move(icon), [value] { value.Set(!value.Get()); }).CheckedIf(value.Get);
}

} // namespace kelo
