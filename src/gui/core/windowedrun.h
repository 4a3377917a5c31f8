#pragma once

// The program with its windows. They lie in a library of their own, which the program loads by this name only when
// a run shows or draws them.

extern "C" {

/// Runs the program with its windows, or a batch run that a screen shows or whose macro draws, once Arguments holds
/// the command line; answers the exit status. `argc` lives as long as the run.
int KeloRunWithWindows(int* argc, char** argv);
}
