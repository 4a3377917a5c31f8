#include "gui/mainwindow/bars/cardbox.h"

#include "engine/core/keystate.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/indexscans.h"
#include "engine/workspace/cardentry.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/mainwindow/bars/strings.h"
#include "gui/mainwindow/framestate.h"
#include "platform/text.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

namespace kelo {
namespace {

// Twips.
constexpr int LeastWidth = 600;
constexpr int UsualWidth = 1425;
constexpr int GreatestWidth = 3000;

/// The width of the card box, a stored one out of bounds repaired where it is kept, so that the settings file gets the
/// width that the toolbar shows.
int CardBoxWidth()
{
    int& width = MainLayout.CardBoxWidth;
    width = width < LeastWidth ? UsualWidth : std::min(width, GreatestWidth);
    return width;
}

/// A text box undoes its typing with Ctrl+Z, which is the main window's key of the preferences; in the card boxes the
/// key opens the preferences as it does everywhere else in the window.
class LeavesCtrlZToTheWindow : public QObject {
public:
    explicit LeavesCtrlZToTheWindow(QObject* box) : QObject(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride ||
            static_cast<QKeyEvent*>(event)->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_Z))
            return false;
        event->ignore();
        return true;
    }
};

class CardBox : public EditableCombo {
public:
    CardBox()
        : EditableCombo(
              "pdfCard", [] { return CardHistory; }, RefDbPaths.LastCard)
    {
        OnEnter([this] { Enter(); }).Tip(Str::CardBoxTip);
        PreviewEntries(*this);
        view()->installEventFilter(this);
        new LeavesCtrlZToTheWindow(this);
    }

protected:
    void ShowValue() override
    {
        EditableCombo::ShowValue();
        setFixedWidth(TextPixels(*this, CardBoxWidth()));
        if (!hasFocus())
            lineEdit()->setCursorPosition(0);
    }

    /// Delete removes the entry under the mouse from the dropped-down list.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete)
            return false;
        if (const int row = view()->currentIndex().row(); row >= 0)
            Edit([row] { CardHistory.removeAt(row); });
        return true;
    }

private:
    /// Ctrl picks an entry without overlaying it. The text stays selected, ready for the next number.
    void Enter()
    {
        if (!CtrlDown())
            EnterPDFCard(QString(RefDbPaths.LastCard));
        RefreshControls();
        const auto length = int(currentText().size());
        lineEdit()->setSelection(length, -length);
    }
};

/// A drag with the right mouse button sizes the card box.
class NameSourceButton : public ToolButton {
public:
    NameSourceButton() : ToolButton("MinWho", "mineral", CycleNameMode)
    {
        setFocusPolicy(Qt::NoFocus);
        Tip([] { return NameModeText() + AddParen(Str::ResizeListTip); });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressedAt = event->globalPosition().x();
        m_widthAtPress = CardBoxWidth();
        if (event->button() == Qt::RightButton)
            setCursor(Qt::SizeHorCursor);
        ToolButton::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton)
            unsetCursor();
        ToolButton::mouseReleaseEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() != Qt::RightButton)
            return ToolButton::mouseMoveEvent(event);
        const int dragged = TextTwips(*this, qRound(event->globalPosition().x() - m_pressedAt));
        Edit([&] { MainLayout.CardBoxWidth = std::clamp(m_widthAtPress + dragged, LeastWidth, GreatestWidth); });
    }

private:
    double m_pressedAt = 0;
    int m_widthAtPress = 0;
};

} // namespace

Item MakeCardBox()
{
    return Panel("CardBox", Tight(Row{new CardBox, new NameSourceButton})).EnabledIf(CanWorkOnPattern);
}

Item MakeCardField()
{
    TextField& field = TextBox("txtFile(3)", RefDbPaths.LastCard).Width(10).Tip(Str::CardBoxTip);
    new LeavesCtrlZToTheWindow(&field);
    return field.EnabledIf(CanWorkOnPattern).OnEnter([&field] {
        EnterPDFCard(QString(RefDbPaths.LastCard));
        RefreshControls();
        field.selectAll();
    });
}

} // namespace kelo
