#pragma once

// A user who presses, types and drags at random. It agrees to nothing that the program asks, and so deletes no file.

#include "platform/random.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace kelo {

/// The controls of a window that can be used now, with the items of its menus.
std::vector<QPointer<QObject>> UsableControls(QWidget& window);

/// While it lives, it also chooses from each pop-up menu, and closes each modal window that opens.
class RandomUser {
public:
    explicit RandomUser(int seed);

    /// Has it play with a modal window before it closes it.
    void PlayInDialogs(int steps) { m_stepsInADialog = steps; }

    /// Does something with a control or menu item.
    void Use(QObject& control);
    /// Uses controls of the window until it closes, `steps` of them at most.
    void PlayWith(QPointer<QWidget> window, int steps);

    /// Notes a step that is about to be taken.
    void Trace(const QString& step);
    QString LastSteps() const { return m_steps.join(", "); }

private:
    int Below(qsizetype limit) { return int(m_random.Uniform() * double(limit)); }
    template <class List>
    auto OneOf(const List& list)
    {
        return list[Below(std::ssize(list))];
    }

    void TypeInto(QWidget& field);
    void PointAt(QWidget& area);
    void PressKeyIn(QWidget& widget);
    void DealWithInterruption();

    Random m_random;
    int m_stepsInADialog = 0;
    QTimer m_watch;
    QList<QWidget*> m_dialogsInHand;
    QStringList m_steps;
};

} // namespace kelo
