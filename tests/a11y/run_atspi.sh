#!/usr/bin/env bash
# The game as a screen reader meets it, through the accessibility bus under
# Xvfb: run_atspi.sh PROGRAM_FOLDER. Skips (77) where the bus is missing.
set -u
program=$1/PryxTriv
need() { echo "SKIP: $1 is missing; ./pryx.sh test installs it"; exit 77; }
command -v Xvfb >/dev/null || need Xvfb
command -v xdotool >/dev/null || need xdotool
command -v dbus-run-session >/dev/null || need dbus-run-session
[ -x /usr/libexec/at-spi-bus-launcher ] || need at-spi2-core
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || need python3-pyatspi
[ -x "$program" ] || { echo "no program at $program"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -u
program=$1 work=$2 here=$3
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
sleep 1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb ALSOFT_DRIVERS=null
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME/Documents"
unset QT_ACCESSIBILITY_OFF
"$program" >"$work/program.log" 2>&1 &
game=$!
/usr/bin/python3 "$here/atspi_check.py"
rc=$?
kill "$game" 2>/dev/null; wait "$game" 2>/dev/null
kill "$bus" "$xvfb" 2>/dev/null
exit $rc
INSIDE
chmod +x "$work/inside.sh"
dbus-run-session -- "$work/inside.sh" "$program" "$work" "$(cd "$(dirname "$0")" && pwd)"
