#!/bin/sh
# Plays with the game's window as a player would, on an X server under a
# window manager: F11 to full screen, Alt+Enter back, a resize by the window's edge,
# F11 again, then quits and opens the game again, and leaves full screen. Writes each size the window had to
# OUT/sizes.txt ("opened W H", "full W H", ...) and copies the screen, with
# where the window is on it ("at X Y"), after full screen and after the resize.
#     window-full-screen.sh SALON DATA_DIR SCRIPT READY_PNG FBDIR OUT
# SCRIPT must write READY_PNG once the game stands still, then wait.
set -u
salon=$1 data=$2 script=$3 ready=$4 fbdir=$5 out=$6
name="Princess Beauty Salon"
: > "$out/sizes.txt"

openbox >/dev/null 2>&1 &
wm=$!
# Until the window manager owns the screen, a new window would not be managed.
i=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done

size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'; }
place() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'; }
# Waits (at most 5 s) until the window is not `$2` any more, then half a second for the frame to follow.
changed() {
  j=0
  while [ "$(size "$1")" = "$2" ] && [ $j -lt 100 ]; do sleep 0.05; j=$((j+1)); done
  sleep 0.5
}
window() { timeout 30 xdotool search --sync --onlyvisible --name "$name" | head -1; }

env -u SALON_PICTURES_DIR SDL_AUDIODRIVER=dummy "$salon" --data-dir "$data" --seed 7 --script "$script" &
pid=$!
w=$(window)
i=0
while [ ! -s "$ready" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done
echo "opened $(size "$w")" >> "$out/sizes.txt"
xdotool windowfocus --sync "$w"

before=$(size "$w"); xdotool key F11; changed "$w" "$before"
echo "full $(size "$w")" >> "$out/sizes.txt"
echo "at $(place "$w")" > "$out/full.at"; cp "$fbdir/Xvfb_screen0" "$out/full.xwd"

before=$(size "$w"); xdotool key alt+Return; changed "$w" "$before"
echo "back $(size "$w")" >> "$out/sizes.txt"

before=$(size "$w"); xdotool windowsize "$w" 360 640; changed "$w" "$before"
echo "resized $(size "$w")" >> "$out/sizes.txt"
echo "at $(place "$w")" > "$out/resized.at"; cp "$fbdir/Xvfb_screen0" "$out/resized.xwd"
before=$(size "$w"); xdotool key F11; changed "$w" "$before"
echo "left $(size "$w")" >> "$out/sizes.txt"
kill -TERM $pid
wait $pid || exit 1

# The next time, the window opens as it was left: full screen, and out of it the size it had.
env -u SALON_PICTURES_DIR SDL_AUDIODRIVER=dummy "$salon" --data-dir "$data" --seconds 600 &
pid=$!
w=$(window)
j=0
while [ "$(size "$w")" != "$(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')" ] && [ $j -lt 100 ]; do
  sleep 0.05; j=$((j+1))
done
echo "reopened $(size "$w")" >> "$out/sizes.txt"
xdotool windowfocus --sync "$w"
before=$(size "$w"); xdotool key F11; changed "$w" "$before"
echo "out of full screen $(size "$w")" >> "$out/sizes.txt"
kill -TERM $pid
wait $pid || exit 1
kill $wm
