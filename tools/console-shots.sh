#!/usr/bin/env bash
# The host console and the board on two screens of a real X server: a laptop
# (1366 x 768, primary) beside a projector (1920 x 1080), as two monitors of
# one Xvfb screen. Plays the whole game of tst_twoscreens, then the phone
# buzzers of tst_consolebuzzers (files buzzers-*), and saves each screen at
# every step:
#   tools/console-shots.sh OUTPUT_FOLDER [BUILD_DIR] [LAPTOP_SIZE]
# LAPTOP_SIZE defaults to 1366x768 (try 1920x1080 for a large host screen).
# Qt reads the screens from RandR's monitors (xrandr --setmonitor), not from
# Xinerama, so the monitors are set on the running server (-noreset keeps them).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUTPUT_FOLDER [BUILD_DIR] [LAPTOP_SIZE]" >&2; exit 2; }
mkdir -p "$1"
shots=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
build=${2:-build}
laptop=${3:-1366x768}
lw=${laptop%x*} lh=${laptop#*x}

source tools/require.sh
require_commands xvfb-run:xvfb xauth:xauth xrandr:x11-xserver-utils
[ -f "$build/CMakeCache.txt" ] || cmake --preset default >/dev/null
cmake --build "$build" -j 3 --target tst_twoscreens tst_consolebuzzers PryxTBmp PryxTSnd sample_sets >/dev/null
test=$(cd "$build/tests" && pwd)/tst_twoscreens
buzzers=$(cd "$build/tests" && pwd)/tst_consolebuzzers
program=$(cd "$build/program" && pwd)

width=$((lw + 1920)) height=$((lh > 1080 ? lh : 1080))
xvfb-run -a -s "-screen 0 ${width}x${height}x24 -noreset" bash -c '
    set -e
    xrandr --setmonitor "*Laptop" '"$lw/340x$lh/190+0+0"' none >/dev/null
    xrandr --setmonitor Projector 1920/1000x1080/560+'"$lw"'+0 screen >/dev/null
    QT_QPA_PLATFORM=xcb ALSOFT_DRIVERS=null QTEST_DISABLE_STACK_DUMP=1 \
    PRYX_PROGRAM_DIR='"$program"' PRYX_SHOTS_DIR='"$shots"' \
        '"$test"' aWholeGameFromTheConsole boardOnTheRoomsScreenConsoleOnTheHosts aResumedGameOpensBothWindows \
            aBoxForTheHostAnswersForBoth 2>&1 | grep -v "propagateSizeHints\|raise()"
    QT_QPA_PLATFORM=xcb ALSOFT_DRIVERS=null QTEST_DISABLE_STACK_DUMP=1 PRYX_SHOTS_DIR='"$shots"' \
        '"$buzzers"' 2>&1 | grep -v "propagateSizeHints\|raise()"'
ls "$shots"
