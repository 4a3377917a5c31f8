#!/usr/bin/env bash
# desktop.sh KELO PATTERN, on an X display: opens the pattern, searches its peaks and leaves by the keyboard.
set -eu

# Waits until a window with that title is the active one, and presses keys in it.
press() {
    until xdotool getactivewindow getwindowname 2>/dev/null | grep -q "$1"; do sleep 0.1; done
    sleep 0.5
    xdotool key --delay 300 "${@:2}"
}

openbox &>/dev/null &
trap 'kill $(jobs -p) 2>/dev/null' EXIT
until xdotool get_num_desktops &>/dev/null; do sleep 0.1; done
"$1" "$2" &
kelo=$!

press "$(basename "$2")" F2
press "Peak Search" Return Escape
press "$(basename "$2")" alt+F4
press "^Kelo 6$" alt+y # Save the work.
wait $kelo
