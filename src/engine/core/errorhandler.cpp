#include "engine/core/errorhandler.h"

#include <new>

namespace kelo {

void ErrorHandler(const char* tag, const Error& error)
{
    qWarning("%s= %d - %s", tag, int(error.Number()), error.what());
}

bool Guarded(const char* tag, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const Error& error) {
        ErrorHandler(tag, error);
    } catch (const std::bad_alloc&) {
        ErrorHandler(tag, Error(ErrorNumber::OutOfMemory, "Out of memory"));
    } catch (const std::exception& exception) {
        ErrorHandler(tag, Error(ErrorNumber::Internal, exception.what()));
    }
    return false;
}

} // namespace kelo
