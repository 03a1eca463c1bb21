#!/usr/bin/env bash
# A set double-clicked in a file manager, as the desktop does it: the file
# types and the desktop entry installed into a scratch XDG_DATA_HOME, the
# game made the default for its types in a scratch XDG_CONFIG_HOME's
# mimeapps.list, the launcher on the PATH, and xdg-open on the files under
# Xvfb with a light window manager. Saves a screenshot of each:
#   tools/open-from-file-manager.sh OUTPUT_FOLDER [BUILD_DIR]
#     opened-set.png          a set from outside the listed folders, selected
#     opened-older-set.png    a set of the older format, in the editor
#     opened-no-set.png       a file that is no set, and the message about it
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUTPUT_FOLDER [BUILD_DIR]" >&2; exit 2; }
mkdir -p "$1"
shots=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
build=${2:-build}

source tools/require.sh
require_commands xvfb-run:xvfb xauth:xauth xdotool:xdotool import:imagemagick openbox:openbox \
    xdg-open:xdg-utils gio:libglib2.0-bin update-mime-database:shared-mime-info
[ -f "$build/CMakeCache.txt" ] || cmake --preset default >/dev/null
cmake --build "$build" -j "${PRYX_JOBS:-3}" --target PryxTriv PryxTSnd PryxTBmp pryxsets sample_sets >/dev/null
program=$(cd "$build/program" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home="$work/home"
mkdir -p "$home/Documents" "$work/data/mime/packages" "$work/data/applications" "$work/config" "$work/bin" \
    "$work/stick/quiz night"
mkdir -m 700 "$work/runtime"
cp app/desktop/pryxtriv-mime.xml "$work/data/mime/packages/pryxtriv.xml"
update-mime-database "$work/data/mime" 2>/dev/null
cp app/desktop/pryxtriv.desktop "$work/data/applications/"
printf '[Default Applications]\napplication/x-pryxtriv-set=pryxtriv.desktop\napplication/x-pryxtriv-old-set=pryxtriv.desktop\n' \
    >"$work/config/mimeapps.list"
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$home/Documents" >"$work/config/user-dirs.dirs"
ln -s "$program/PryxTriv" "$work/bin/pryxtriv"

# The files on a memory stick: a set made from the sample spreadsheet, the
# sample of the older format, and a file that is no set.
stick="$work/stick/quiz night"
"$program/pryxsets" import-csv sets/SpreadsheetQuiz.csv "$stick/Spreadsheet Quiz.TQ2"
cp sets/OldClassics.TQA "$stick/"
printf 'Shopping list\n' >"$stick/Not a set.TQ2"

cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
stick=$1 shots=$2
openbox >/dev/null 2>&1 &
sleep 1
# xdg-open FILE TITLE SHOT: opens FILE as a double-click does, waits for the
# window TITLE, saves the screen, ends the program.
open_and_shoot() {
    xdg-open "$1"
    local window pid
    window=$(xdotool search --sync --onlyvisible --name "$2" | head -n 1)
    pid=$(xdotool getwindowpid "$window")
    sleep 1.5
    import -window root "$shots/$3"
    echo "  $3"
    kill "$pid"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
}
open_and_shoot "$stick/Spreadsheet Quiz.TQ2" '^Select the question set to use$' opened-set.png
open_and_shoot "$stick/OldClassics.TQA" '^Question Editor/Creator' opened-older-set.png
open_and_shoot "$stick/Not a set.TQ2" '^PRYX\(tm\) Trivolo!$' opened-no-set.png
INSIDE
chmod +x "$work/inside.sh"
echo "screenshots in $shots:"
HOME="$home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CURRENT_DESKTOP=GNOME PATH="$work/bin:$PATH" ALSOFT_DRIVERS=null \
    xvfb-run -a -s "-screen 0 1280x800x24" "$work/inside.sh" "$stick" "$shots"
