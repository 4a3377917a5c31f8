/*
 * Runs the registrations once the QCoreApplication base exists, and sends events through Guarded,
 * so that no exception derived from std::exception unwinds into Qt's event loop.
 */
#include "engine/core/coreapplication.h"

#include "engine/core/errorhandler.h"
#include "engine/core/registration.h"

namespace kelo {

CoreApplication::CoreApplication(int& argc, char** argv) : QCoreApplication(argc, argv)
{
    RunRegistrations();
}

bool CoreApplication::notify(QObject* receiver, QEvent* event)
{
    // Stays true when the handler throws, so a failed event counts as handled.
    bool handled = true;
    Guarded("evt", [&] { handled = QCoreApplication::notify(receiver, event); });
    return handled;
}

} // namespace kelo
