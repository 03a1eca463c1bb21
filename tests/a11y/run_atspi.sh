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
# The X server picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb ALSOFT_DRIVERS=null
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME/Documents"
unset QT_ACCESSIBILITY_OFF
# The check listens on the bus first and then starts the game itself, so that
# the game finds a listener from its first moment.
/usr/bin/python3 "$here/atspi_check.py" "$program" "$work/program.log"
rc=$?
[ $rc -eq 0 ] || { echo "--- the game printed:"; tail -n 20 "$work/program.log"; }
kill "$bus" "$xvfb" 2>/dev/null
exit $rc
INSIDE
chmod +x "$work/inside.sh"
dbus-run-session -- "$work/inside.sh" "$program" "$work" "$(cd "$(dirname "$0")" && pwd)"
