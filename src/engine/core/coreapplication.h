#pragma once

#include <QCoreApplication>

namespace kelo {

/// The application object of a run that shows no window and draws nothing, which starts without a display platform
/// or fonts. Whatever an event handler throws goes to ErrorHandler.
class CoreApplication : public QCoreApplication {
public:
    CoreApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace kelo
