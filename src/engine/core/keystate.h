#pragma once

// The keyboard as seen from inside a running command, and pauses.

#include <chrono>

namespace kelo {

bool CtrlDown();
bool ShiftDown();
bool AltDown();
bool ModKeyDown();

/// Whether ESC was pressed since this was last asked. It keeps the windows painted, and is cheap enough for an inner
/// loop. Work that has a Progress asks that instead.
bool EscPressed();
/// Forgets an earlier press of ESC.
void EscFlush();

/// Paints the windows now; they take no commands meanwhile.
void LetEventsRun();
/// Waits, with the windows painted.
void Pause(std::chrono::milliseconds duration);

/// The unit of PauseTicks.
constexpr std::chrono::milliseconds ClockTick{55};
/// Waits for some clock ticks. From nine ticks on, the space bar holds the pause until it is pressed again.
void PauseTicks(int ticks);

} // namespace kelo
