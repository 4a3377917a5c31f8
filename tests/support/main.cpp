/*
 * Runs the tests that need no windows, entering the sandbox first.
 */
#include "support/sandbox.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    kelo::EnterSandbox();
    const QCoreApplication application(argc, argv);
    return kelo::RunTests(argc, argv);
}
