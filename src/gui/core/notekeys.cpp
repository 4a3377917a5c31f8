#include "gui/core/notekeys.h"

#include "engine/core/datetext.h"
#include "engine/model/notes.h"
#include "platform/text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kelo {
namespace {

/// An event filter, so that in the box these keys come before the window's shortcuts.
class NoteKeys : public QObject {
public:
    NoteKeys(QWidget& box, std::function<bool()> caretAtStart, std::function<void(const QString&)> insert)
        : QObject(&box), m_caretAtStart(std::move(caretAtStart)), m_insert(std::move(insert))
    {
        box.installEventFilter(this);
    }

private:
    std::optional<QString> TextOf(const QKeyEvent& key) const
    {
        if (key.modifiers() != Qt::ControlModifier)
            return std::nullopt;
        switch (key.key()) {
        case Qt::Key_D:
            return m_caretAtStart() ? SystemDateTimeText() + ": " : AddParen(SystemDateTimeText());
        case Qt::Key_F:
            return PatternNotes.Private;
        case Qt::Key_R:
            return PatternNotes.Printed;
        default:
            return std::nullopt;
        }
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        const auto text = TextOf(*static_cast<QKeyEvent*>(event));
        if (!text)
            return false;
        if (event->type() == QEvent::KeyPress && !text->isEmpty())
            m_insert(*text);
        event->accept();
        return true;
    }

    std::function<bool()> m_caretAtStart;
    std::function<void(const QString&)> m_insert;
};

} // namespace

void AddNoteKeys(QLineEdit& box)
{
    new NoteKeys(
        box, [&box] { return box.cursorPosition() == 0; }, [&box](const QString& text) { box.insert(text); });
}

void AddNoteKeys(QPlainTextEdit& box)
{
    new NoteKeys(
        box, [&box] { return box.textCursor().atStart(); }, [&box](const QString& text) { box.insertPlainText(text); });
}

} // namespace kelo
