#!/usr/bin/env bash
# unsavedsettings.sh KELO PATTERN, on an X display where the settings file cannot be replaced: opens the pattern and
# leaves by the keyboard; fails unless the program tells of the settings that it could not save, and ends once told.
set -eu
source "$(dirname "$0")/xwait.sh"

startOnPattern "$1" "$2"
pressUntil "^Kelo 6$" "$pattern" alt+F4
kill -0 $kelo # the message is the program's own
press "^Kelo 6$" Return
await "end of the program" eval "! kill -0 $kelo"
wait $kelo
