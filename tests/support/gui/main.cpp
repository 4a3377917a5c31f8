#include "gui/kit/application.h"
#include "support/engine/freshstart.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

int main(int argc, char** argv)
{
    kelo::EnterSandbox();
    const kelo::Application application(argc, argv);
    return kelo::RunTests(argc, argv, kelo::FreshStart, kelo::DiscardWindows);
}
