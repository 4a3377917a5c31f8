/*
 * Implements the controls that choose among values, each tied to the program by a Bound. A user's
 * change arrives as a Qt signal and is stored through Edit(), while ShowValue() carries the bound
 * value back to the screen. Controls with entries also keep a copy of the list last shown, so that
 * a refresh leaves an unchanged list alone. The functions near the end create the controls on the
 * heap and return references for chaining.
 */
#include "gui/kit/controls/choices.h"

#include "platform/restext.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace kelo {
namespace {

/// Refills a list or combo box, but only when its entries have changed.
template <class Box>
void ShowEntries(Box& box, const Entries& entries, QStringList& shown)
{
    // Clearing a box loses its selection and scroll position, so an equal list must not be filled
    // in again. `shown` has to mirror the box exactly: items added elsewhere would go unnoticed
    // here.
    if (QStringList now = entries.Get(); now != shown) {
        shown = std::move(now);
        box.clear();
        box.addItems(shown);
    }
}

/// The list drops down as wide as its longest entry, however narrow the box.
void FitPopupToEntries(QComboBox& box)
{
    constexpr int Padding = 8; // pixels
    QAbstractItemView& list = *box.view();
    // The scroll bar takes up width only when there are more entries than fit. With 30 entries, 24
    // visible, a widest entry of 200, a frame of 1 and a bar of 14, the list gets 200 + 2 + 14 + 8
    // = 224 pixels.
    const int scrollBar = box.count() > box.maxVisibleItems() ? list.verticalScrollBar()->sizeHint().width() : 0;
    list.setMinimumWidth(list.sizeHintForColumn(0) + 2 * list.frameWidth() + scrollBar + Padding);
}

} // namespace

CheckBox::CheckBox(const QString& name, LiveText caption, Bound<bool> value)
    : ControlOf(name), m_caption(std::move(caption)), m_value(std::move(value))
{
    // Qt sends clicked() for a user's click but not for setChecked(), so ShowValue() can't write
    // the value back.
    connect(this, &QCheckBox::clicked, this, [this](bool on) { Edit([&] { m_value.Set(on); }); });
}

void CheckBox::ShowValue()
{
    setText(ShownCaption(m_caption.Get()));
    setChecked(m_value.Get());
}

OptionButton::OptionButton(const QString& name, LiveText caption, Bound<bool> value)
    : ControlOf(name), m_caption(std::move(caption)), m_value(std::move(value))
{
    setAutoExclusive(false); // The bound value decides which one is on.
    connect(this, &QRadioButton::clicked, this, [this] {
        // Without auto-exclusion, a click on a button that is already on would switch it off. It
        // is put back on, and the value is stored only if it wasn't chosen already.
        setChecked(true);
        if (!m_value.Get())
            Edit([this] { m_value.Set(true); });
    });
}

void OptionButton::ShowValue()
{
    setText(ShownCaption(m_caption.Get()));
    setChecked(m_value.Get());
}

OptionGroup::OptionGroup(const QString& name, const QStringList& captions, const Bound<int>& value) : ControlOf(name)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins({});
    for (int i = 0; i < captions.size(); ++i) {
        // The flag is ignored because an OptionButton only ever stores true. With the value at 0,
        // a click on button 2 finds Get() false and stores 2; at the next refresh button 0 finds 0
        // != 2 and goes off.
        const Bound<bool> chosen([value, i] { return value.Get() == i; },
                                 [this, value, i](bool) { Edit([&] { value.Set(i); }); });
        m_buttons << &Option(Indexed(name, i), captions[i], chosen);
        box->addWidget(m_buttons.back());
    }
}

OptionGroup& OptionGroup::Across()
{
    // Relies on the constructor having installed a box layout; a QVBoxLayout can be turned because
    // its direction belongs to QBoxLayout. The stretch added after the buttons keeps them together
    // at the start of the row.
    auto* box = static_cast<QBoxLayout*>(layout());
    box->setDirection(QBoxLayout::LeftToRight);
    box->addStretch();
    return *this;
}

ComboBox::ComboBox(const QString& name, Entries entries, Bound<int> position)
    : ControlOf(name), m_entries(std::move(entries)), m_position(std::move(position))
{
    setSizeAdjustPolicy(AdjustToContents);
    setMaxVisibleItems(24);
    // activated() comes only from the user's choice, not from setCurrentIndex() or a refill, so
    // showing a value doesn't store it.
    connect(this, &QComboBox::activated, this, [this](int chosen) { Edit([&] { m_position.Set(chosen); }); });
}

ComboBox& ComboBox::Width(int characters, int fewest)
{
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    // The order matters: the minimum width is measured while the contents length is `fewest`, then
    // the length is raised for the preferred width. Width(20, 8) asks for 20 characters but may
    // shrink to 8; with `fewest` at 0 no explicit minimum is set.
    if (fewest > 0) {
        setMinimumContentsLength(fewest);
        setMinimumWidth(minimumSizeHint().width());
    }
    setMinimumContentsLength(characters);
    return *this;
}

ComboBox& ComboBox::ShrinksTo(int fewest)
{
    // Borrows the fixed-length policy to measure the minimum, then returns to AdjustToContents so
    // that the preferred width follows the longest entry again. The minimum is measured once,
    // here, in the font of that moment.
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(fewest);
    setMinimumWidth(minimumSizeHint().width());
    setSizeAdjustPolicy(AdjustToContents);
    return *this;
}

void ComboBox::ShowValue()
{
    ShowEntries(*this, m_entries, m_shown);
    if (const int position = m_position.Get(); position != currentIndex())
        setCurrentIndex(position);
}

void ComboBox::showPopup()
{
    FitPopupToEntries(*this);
    QComboBox::showPopup();
}

EditableCombo::EditableCombo(const QString& name, Entries entries, Bound<QString> text)
    : ControlOf(name), m_entries(std::move(entries)), m_text(std::move(text))
{
    // Must come first, since the completer removed below belongs to the line edit that this
    // creates. NoInsert keeps Enter from adding the typed text to the list, which would then
    // differ from m_shown.
    setEditable(true);
    setInsertPolicy(NoInsert);
    setCompleter(nullptr);
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);
    // Each keystroke is stored at once. A picked entry changes the edit text before activated() is
    // sent, so m_onEnter already finds the new text in m_text.
    connect(this, &QComboBox::editTextChanged, this,
            [this](const QString& typed) { Edit([&] { m_text.Set(typed); }); });
    connect(this, &QComboBox::activated, this, [this] { m_onEnter.Run(); });
}

void EditableCombo::ShowValue()
{
    // Read before the refill, because clearing and filling the box changes the edit text, which is
    // wired to m_text.Set.
    const QString text = m_text.Get();
    ShowEntries(*this, m_entries, m_shown);
    // Outer spaces don't count as a difference. If someone types "a " and the program keeps "a",
    // the box is left alone; setting the text again would drop the space and move the cursor in
    // the middle of typing.
    if (text.trimmed() != currentText().trimmed())
        setEditText(text);
}

void EditableCombo::keyPressEvent(QKeyEvent* event)
{
    // With a handler set, Enter stops here and doesn't go on to a dialog's default button; without
    // one, Qt treats the key as usual.
    if (m_onEnter && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        m_onEnter.Run();
    else
        QComboBox::keyPressEvent(event);
}

void EditableCombo::showPopup()
{
    FitPopupToEntries(*this);
    QComboBox::showPopup();
}

ListBox::ListBox(const QString& name, Entries entries, Bound<int> position)
    : ControlOf(name), m_entries(std::move(entries)), m_position(std::move(position))
{
    setUniformItemSizes(true);
    // Follows the arrow keys as well as clicks. Unlike a combo box's activated(), this signal also
    // comes when the program moves the row.
    connect(this, &QListWidget::currentRowChanged, this, [this](int chosen) { Edit([&] { m_position.Set(chosen); }); });
}

ListBox& ListBox::OnDoubleClick(Handler handler)
{
    // The first press has already made the row current, so the handler finds the new position
    // stored. Each call adds another connection and doesn't replace an earlier handler.
    connect(this, &QListWidget::doubleClicked, this, [handler = std::move(handler)] { handler.Run(); });
    return *this;
}

void ListBox::ShowValue()
{
    ShowEntries(*this, m_entries, m_shown);
    if (const int position = m_position.Get(); position != currentRow())
        setCurrentRow(position);
}

SliderBar::SliderBar(const QString& name, Bound<int> value, int lowest, int highest)
    : ControlOf(name), m_value(std::move(value))
{
    setOrientation(Qt::Horizontal);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Set before the signal is connected: a range of 5 to 50 moves a new slider from 0 to 5, and
    // that would otherwise be stored as if the user had done it.
    setRange(lowest, highest);
    connect(this, &QSlider::valueChanged, this, [this](int moved) { Edit([&] { m_value.Set(moved); }); });
}

CheckBox& Check(const QString& name, LiveText caption, Bound<bool> value)
{
    return *new CheckBox(name, std::move(caption), std::move(value));
}

OptionButton& Option(const QString& name, LiveText caption, Bound<bool> value)
{
    return *new OptionButton(name, std::move(caption), std::move(value));
}

OptionGroup& Options(const QString& name, const QStringList& captions, const Bound<int>& value)
{
    return *new OptionGroup(name, captions, value);
}

ComboBox& Choice(const QString& name, Entries entries, Bound<int> position)
{
    return *new ComboBox(name, std::move(entries), std::move(position));
}

EditableCombo& TextChoice(const QString& name, Entries entries, Bound<QString> text)
{
    return *new EditableCombo(name, std::move(entries), std::move(text));
}

ListBox& ChoiceList(const QString& name, Entries entries, Bound<int> position)
{
    return *new ListBox(name, std::move(entries), std::move(position));
}

SliderBar& Slider(const QString& name, Bound<int> value, int lowest, int highest)
{
    return *new SliderBar(name, std::move(value), lowest, highest);
}

QString Indexed(const QString& name, int index)
{
    // Indexed("name", 2) gives "name(2)". The name is filled in before the index, so it must not
    // itself contain a marker such as %2, which the second step would replace too.
    return QString("%1(%2)").arg(name).arg(index);
}

} // namespace kelo
