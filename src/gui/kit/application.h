#pragma once

#include <QApplication>

namespace kelo {

/// The application object of every program with windows. Whatever an event handler throws goes to ErrorHandler.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

/// Deletes `object` once no event handler is running. Qt's deleteLater() is not enough for a window: a handler of its
/// own may still be waiting in a dialog from which the window was closed.
void DeleteWhenIdle(QObject* object);

} // namespace kelo
