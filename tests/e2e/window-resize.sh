#!/bin/sh
# Resizes the game's window to another shape while the selection shows, on an
# X server under a window manager; the script then taps Start, and once the
# home menu stands still the screen is copied ("at X Y" says where the window is).
#     window-resize.sh SALON DATA_DIR SCRIPT READY_PNG FBDIR OUT W H
# SCRIPT must write READY_PNG once the home menu stands still, then wait.
set -u
salon=$1 data=$2 script=$3 ready=$4 fbdir=$5 out=$6 width=$7 height=$8
name="Princess Beauty Salon"

openbox >/dev/null 2>&1 &
wm=$!
i=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done

env -u SALON_PICTURES_DIR SDL_AUDIODRIVER=dummy "$salon" --data-dir "$data" --seed 7 --script "$script" &
pid=$!
w=$(timeout 30 xdotool search --sync --onlyvisible --name "$name" | head -1)
xdotool windowsize "$w" "$width" "$height"
i=0
while [ ! -s "$ready" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done
sleep 0.5
xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print "size", w, h}' > "$out/resized.size"
xwininfo -id "$w" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print "at", x, y}' > "$out/resized.at"
cp "$fbdir/Xvfb_screen0" "$out/resized.xwd"
kill -TERM $pid
wait $pid || exit 1
kill $wm
