/*
 * Keeps one handler per task number; registering a number again replaces its earlier handler.
 */
#include "engine/core/tasks.h"

#include <QHash>

namespace kelo {
namespace {

QHash<int, TaskHandler> Tasks;

} // namespace

void RegisterTask(int number, TaskHandler handler)
{
    Tasks[number] = std::move(handler);
}

TaskHandler FindTask(int number)
{
    return Tasks.value(number);
}

} // namespace kelo
