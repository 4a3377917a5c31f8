#!/usr/bin/env bash
# Sourced by the scripts that drive the program on an X display: waits for what a step needs rather than for a fixed time,
# and fails the script, saying what was on the screen, when that does not come within a step's patience.

readonly StepPatience=120 # seconds

# Waits until the command succeeds; WHAT names it in the failure.
await() {
    local what=$1 deadline=$((SECONDS + StepPatience))
    shift
    until "$@" &>/dev/null; do
        if ((SECONDS >= deadline)); then
            echo "$(basename "$0"): no $what after $StepPatience s; the active window is" \
                "\"$(xdotool getactivewindow getwindowname 2>/dev/null)\"" >&2
            exit 1
        fi
        sleep 0.05
    done
}

# Whether the active window's title matches and the keyboard is on it, so that a key pressed now goes there.
hasKeyboard() {
    local active
    active=$(xdotool getactivewindow) && [[ $(xdotool getwindowfocus) == "$active" ]] &&
        xdotool getwindowname "$active" | grep -q "$1"
}

# Waits until a window whose title matches has the keyboard.
awaitKeyboard() {
    await "window \"$1\" with the keyboard" hasKeyboard "$1"
}

# Waits until a window whose title matches has the keyboard, and presses the keys in it.
press() {
    awaitKeyboard "$1"
    xdotool key "${@:2}"
}

# Presses the keys in the window whose title matches TITLE until the one whose title matches EFFECT has the keyboard:
# pressUntil EFFECT TITLE KEY... The program holds input back while it works, so keys that have brought nothing are
# pressed again, each time after twice as long as the time before, from a second on.
pressUntil() {
    local effect=$1 title=$2 wait=1000 deadline=$((SECONDS + StepPatience)) next
    shift 2
    awaitKeyboard "$title"
    xdotool key "$@"
    next=$(($(milliseconds) + wait))
    until hasKeyboard "$effect" &>/dev/null; do
        if ((SECONDS >= deadline)); then
            echo "$(basename "$0"): no window \"$effect\" after $* in \"$title\" for $StepPatience s; the active window" \
                "is \"$(xdotool getactivewindow getwindowname 2>/dev/null)\"" >&2
            exit 1
        fi
        if (($(milliseconds) >= next)) && hasKeyboard "$title" &>/dev/null; then
            xdotool key "$@"
            wait=$((wait * 2))
            next=$(($(milliseconds) + wait))
        fi
        sleep 0.05
    done
}

milliseconds() {
    local microseconds=${EPOCHREALTIME/./}
    echo $((microseconds / 1000))
}

# Starts the window manager and waits until it runs; it ends with the script.
startWindowManager() {
    openbox &>/dev/null &
    trap 'kill $(jobs -p) 2>/dev/null' EXIT
    await "window manager" xdotool get_num_desktops
}

# Starts the window manager and the program $1 on the pattern $2; sets kelo to the program's process and pattern to the
# pattern's file name, which the main window's title holds once the pattern is loaded.
startOnPattern() {
    startWindowManager
    "$1" "$2" &
    kelo=$!
    pattern=$(basename "$2")
}
