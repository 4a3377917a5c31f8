#!/usr/bin/env bash
# framedwindow.sh KELO PATTERN TITLE KEY, on an X display: opens the pattern, opens a window by its key and fails
# unless the window, with the frame that the window manager gives it, lies wholly on the screen.
set -eu

# Waits until a window whose title begins so is the active one.
await() {
    until xdotool getactivewindow getwindowname 2>/dev/null | grep -q "$1"; do sleep 0.1; done
    sleep 0.5
}

openbox &>/dev/null &
trap 'kill $(jobs -p) 2>/dev/null' EXIT
until xdotool get_num_desktops &>/dev/null; do sleep 0.1; done
"$1" "$2" &

await "$(basename "$2")"
xdotool key "$4"
await "^$3"
sleep 1
window=$(xdotool getactivewindow)
inside=$(xwininfo -id "$window")
x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$inside")
y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$inside")
width=$(awk '/^ *Width:/ {print $NF}' <<<"$inside")
height=$(awk '/^ *Height:/ {print $NF}' <<<"$inside")
read -r left right top bottom <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
read -r screenWidth screenHeight <<<"$(xdotool getdisplaygeometry)"
echo "inside ${width}x${height} at $x,$y, frame $left $right $top $bottom, screen ${screenWidth}x${screenHeight}" >&2
((x - left >= 0 && y - top >= 0 && x + width + right <= screenWidth && y + height + bottom <= screenHeight))
