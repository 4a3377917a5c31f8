/*
 * Builds a key handler that hands a typed digit, sign or dot from a list to a number field in the
 * same window, and returns false for other keys or when that field is absent or disabled.
 */
#include "gui/kit/lists/typeover.h"

#include "gui/kit/controls/fields.h"
#include "gui/kit/lists/tableview.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace kelo {

std::function<bool(TableView& list, const QKeyEvent& key)> TypeInto(const QString& field)
{
    return [field](TableView& list, const QKeyEvent& key) {
        const QString typed = key.text();
        // Keys such as the arrows carry no text, so the length is tested before the first
        // character is read.
        if (typed.size() != 1 || !(typed[0].isDigit() || typed == "+" || typed == "-" || typed == "."))
            return false;
        auto* number = list.window()->findChild<NumberField*>(field);
        if (!number || !number->isEnabled())
            return false;
        number->setFocus();
        // With the old value selected, the key sent again replaces it instead of adding to it.
        number->Editor().selectAll();
        QKeyEvent again(QEvent::KeyPress, key.key(), key.modifiers(), typed);
        QCoreApplication::sendEvent(number, &again);
        return true;
    };
}

} // namespace kelo
