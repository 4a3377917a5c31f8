#!/usr/bin/env bash
# framedwindow.sh KELO PATTERN TITLE KEY [KEY...], on an X display: opens the pattern, opens a window by the first key
# and presses the others in it, and fails unless the window, with the frame that the window manager gives it, lies
# wholly on the screen each time.
set -eu
source "$(dirname "$0")/xwait.sh"

# Whether the active window's frame lies on the screen.
onscreen() {
    local window inside x y width height left right top bottom screenWidth screenHeight
    window=$(xdotool getactivewindow)
    inside=$(xwininfo -id "$window")
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$inside")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$inside")
    width=$(awk '/^ *Width:/ {print $NF}' <<<"$inside")
    height=$(awk '/^ *Height:/ {print $NF}' <<<"$inside")
    read -r left right top bottom <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    read -r screenWidth screenHeight <<<"$(xdotool getdisplaygeometry)"
    echo "after $1: inside ${width}x${height} at $x,$y, frame $left $right $top $bottom," \
        "screen ${screenWidth}x${screenHeight}" >&2
    ((x - left >= 0 && y - top >= 0 && x + width + right <= screenWidth && y + height + bottom <= screenHeight))
}

startWindowManager
"$1" "$2" &

press "$(basename "$2")" "$4"
awaitKeyboard "^$3"
sleep 1
fits=0
onscreen "$4" || fits=1
for key in "${@:5}"; do
    xdotool key "$key"
    sleep 1
    onscreen "$key" || fits=1
done
exit $fits
