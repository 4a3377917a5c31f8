#pragma once

namespace kelo {

/// Readies this thread's vector registers for numeric work. A new thread may begin with the upper halves of the wide
/// vector registers in use, as the thread that made it or the system left them, and the toolkit's own routines may
/// leave them so (a hash of a short text does); until something clears them, each instruction of the narrower vectors
/// that the numeric code is made of waits on those halves: a search for a cell took half as long again, and the
/// normal equations of a profile fit two and a half times as long. Long numeric work calls this where it begins.
void ReadyVectorRegisters();

} // namespace kelo
