/*
 * Enters the sandbox before the Qt application exists, then runs the tests with FreshStart.
 */
#include "support/engine/freshstart.h"
#include "support/sandbox.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    kelo::EnterSandbox();
    const QGuiApplication application(argc, argv);
    return kelo::RunTests(argc, argv, kelo::FreshStart);
}
