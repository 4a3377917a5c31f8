#include "support/engine/freshstart.h"
#include "support/sandbox.h"

#include <QApplication>

int main(int argc, char** argv)
{
    kelo::EnterSandbox();
    const QApplication application(argc, argv);
    return kelo::RunTests(argc, argv, kelo::FreshStart);
}
