#!/usr/bin/env bash
# A tour of every screen of the real program under Xvfb (1280 x 800) with a
# light window manager, driven by xdotool, with a screenshot of each screen:
#   tools/tour.sh OUTPUT_FOLDER [BUILD_DIR]      (BUILD_DIR defaults to build)
# The daily doubles come from PRYX_RANDOM_SEED (2026 unless set), the same in
# every tour.
# OUTPUT_FOLDER/metainfo/ gets the four the software centres' metainfo names
# (app/desktop/screenshots/ keeps them).
# The sounds play for their real length on OpenAL's null output, so the tour
# takes a few minutes (the final's thinking music alone lasts 31 s).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUTPUT_FOLDER [BUILD_DIR]" >&2; exit 2; }
mkdir -p "$1"
shots=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
build=${2:-build}

source tools/require.sh
require_commands xvfb-run:xvfb xauth:xauth xdotool:xdotool import:imagemagick openbox:openbox
[ -f "$build/CMakeCache.txt" ] || cmake --preset default >/dev/null
cmake --build "$build" -j 3 --target PryxTriv PryxTSnd PryxTBmp sample_sets >/dev/null
program=$(cd "$build/program" && pwd)/PryxTriv

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/tour-inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
program=$1 shots=$2 work=$3
n=0
shot() { n=$((n + 1)); import -window root "$shots/$(printf %02d "$n")-$1.png"; echo "  $(printf %02d "$n")-$1"; }
click() { xdotool mousemove "$1" "$2" click 1; }
tv() { click 640 560; }   # anywhere on the TV while it covers the board
host_key() { xdotool key "$1"; }
# True when the centre of the screen shows the daily-double picture (grey
# and gold) rather than the blue TV with an answer, or the board.
daily_double_shown() {
    local blueness
    blueness=$(import -window root -crop 640x400+320+250 -format '%[fx:mean.b-mean.r]' info:)
    awk -v d="$blueness" 'BEGIN { exit !(d < 0.2) }'
}
# Finds the board's rows and columns on the screen: the bands of the screen
# where a line crosses six panels (blue, or white where their text is).
# Sets category_y, row_y (the visible value rows) and col_x.
find_board() {
    import -window root -depth 8 ppm:"$work/board.ppm"
    eval "$(python3 - "$work/board.ppm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
head, size, depth, pixels = data.split(b'\n', 3)
w, h = map(int, size.split())
def panels(y):
    row = pixels[y * w * 3:(y + 1) * w * 3]
    found, start = [], None
    for x in range(w + 1):
        if x < w:
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            inside = (b > 110 and b > r + 50) or (r > 170 and g > 170 and b > 170)
        else:
            inside = False
        if inside and start is None:
            start = x
        elif not inside and start is not None:
            found.append((start, x))
            start = None
    return [(a, b) for a, b in found if w / 30 < b - a < w / 4]
bands = []
for y in range(int(h * 0.1), h, 3):
    cols = panels(y)
    if len(cols) != 6:
        continue
    if bands and y - bands[-1][1] <= 3:
        bands[-1][1] = y
        bands[-1][2] = cols
    else:
        bands.append([y, y, cols])
bands = [b for b in bands if b[1] - b[0] >= 15]
centre = lambda b: (b[0] + b[1]) // 2
print("category_y=%d" % centre(bands[0]))
print("row_y=(%s)" % " ".join(str(centre(b)) for b in bands[1:6]))
print("col_x=(%s)" % " ".join(str((a + b) // 2) for a, b in bands[-1][2]))
PY
)"
    echo "  board: categories at y=$category_y, value rows at y=${row_y[*]}, columns at x=${col_x[*]}"
}

openbox >/dev/null 2>&1 &
sleep 1
"$program" &
pid=$!
xdotool search --sync --onlyvisible --name '^Select the question set to use$' >/dev/null
sleep 1
shot selection

# Start Game on the first set with three teams, OK on the wait message.
host_key Return; sleep 1
shot wait-for-sounds-message
host_key Return; sleep 6     # the start cue, then the round is set up
shot board-round1
find_board

click "${col_x[2]}" "$category_y"; sleep 1.2
shot category-reveal
sleep 16                     # every title, 2.5 s each

# One ordinary clue: answer, question, back to the board, team 1 scores.
click "${col_x[0]}" "${row_y[0]}"; sleep 1.5
shot answer
sleep 2; tv; sleep 1
shot question
sleep 3; tv; sleep 1
host_key 1; sleep 0.5
shot scored-team1

# Play on until a daily double comes up.
found=0
for row in "${!row_y[@]}"; do
    for col in 0 1 2 3 4 5; do
        [ "$row$col" = 00 ] && continue
        click "${col_x[$col]}" "${row_y[$row]}"; sleep 1.5
        if daily_double_shown; then
            shot daily-double
            sleep 2; tv; sleep 1
            shot daily-double-answer
            found=1
        fi
        sleep 2; tv; sleep 3.2; tv; sleep 1
        host_key 2
        [ $found = 1 ] && break 2
    done
done
[ $found = 1 ] || echo "  (no daily double found)"

# The host moves on: round 2, then the final.
host_key shift+ctrl+alt+n; sleep 4
shot board-round2
host_key shift+ctrl+alt+n; sleep 4
shot final-round
sleep 2; tv; sleep 2
shot final-category
sleep 2; tv; sleep 2
shot final-answer
sleep 31; tv; sleep 1     # the thinking music ends first
shot final-question
sleep 3; tv; sleep 1
host_key 3; host_key 3; host_key 3
click "${col_x[0]}" "${row_y[0]}"; sleep 1.5
shot scores-box
host_key Return; sleep 16    # the closing music, then home again
shot selection-again

# The editor on the first set: round 1, then the final round.
click 640 617; sleep 1
shot editor-question
host_key Return; sleep 1.5
shot editor-round1
click 870 262; sleep 1
shot editor-final-round
host_key alt+F4; sleep 1
shot editor-save-question
host_key alt+n; sleep 1

# How To Play, every topic.
click 850 617; sleep 1.5
topics=(starting playing special-keys scoring editing)
xs=(398 519 640 761 882)
for i in 0 1 2 3 4; do
    click "${xs[$i]}" 220; sleep 0.5
    shot "help-${topics[$i]}"
done
host_key alt+F4; sleep 1
host_key alt+F4; sleep 1     # closing home ends the program
if kill -0 "$pid" 2>/dev/null; then
    echo "  the program did not end when its selection window closed" >&2
    kill "$pid"
fi
INSIDE
chmod +x "$work/tour-inside.sh"

mkdir -p "$work/home/Documents"
mkdir -m 700 "$work/runtime"
echo "screenshots in $shots:"
# The same daily doubles in every tour, so that two tours' screenshots compare.
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime" ALSOFT_DRIVERS=null \
    PRYX_RANDOM_SEED="${PRYX_RANDOM_SEED:-2026}" \
    xvfb-run -a -s "-screen 0 1280x800x24" "$work/tour-inside.sh" "$program" "$shots" "$work"

# The metainfo's screenshots, under the names it gives them.
mkdir -p "$shots/metainfo"
for pair in selection:selection board:board-round1 answer:answer editor:editor-round1; do
    cp "$shots"/[0-9][0-9]-"${pair#*:}".png "$shots/metainfo/${pair%%:*}.png"
done
echo "metainfo screenshots in $shots/metainfo"
