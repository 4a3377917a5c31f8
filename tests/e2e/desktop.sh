#!/usr/bin/env bash
# desktop.sh KELO PATTERN, on an X display: opens the pattern, searches its peaks and leaves by the keyboard. Each key
# goes to its window once that has the keyboard, and each step waits for the window that the step before brings.
set -eu
source "$(dirname "$0")/xwait.sh"

startOnPattern "$1" "$2"
pressUntil "Peak Search" "$pattern" F2
# The keys reach the window in their order: the search ends before Escape closes the window.
pressUntil "$pattern" "Peak Search" Return Escape
pressUntil "^Kelo 6$" "$pattern" alt+F4
press "^Kelo 6$" alt+y # Save the work.
await "end of the program" eval "! kill -0 $kelo"
wait $kelo
