#!/usr/bin/env bash
# The game heard through a real screen reader: run_orca.sh PROGRAM_FOLDER.
# Xvfb with openbox, the accessibility bus, speech-dispatcher speaking with
# espeak-ng to ALSA's null device, and Orca writing what it says to its debug
# file; orca_check.py plays from the keyboard and reads that file. Everything
# lives in a scratch home; skips (77) where a piece is missing.
set -u
program=$1/PryxTriv
need() { echo "SKIP: $1 is missing; ./pryx.sh test installs it"; exit 77; }
command -v Xvfb >/dev/null || need Xvfb
command -v openbox >/dev/null || need openbox
command -v xdotool >/dev/null || need xdotool
command -v dbus-run-session >/dev/null || need dbus-run-session
[ -x /usr/libexec/at-spi-bus-launcher ] || need at-spi2-core
[ -x /usr/bin/orca ] || need orca
command -v speech-dispatcher >/dev/null || need speech-dispatcher
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] || need speech-dispatcher-espeak-ng
command -v espeak-ng >/dev/null || need espeak-ng
/usr/bin/python3 -c 'import pyatspi, speechd' 2>/dev/null || need "python3-pyatspi or python3-speechd"
[ -x "$program" ] || { echo "no program at $program"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -u
program=$1 work=$2 here=$3
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME/Documents" "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# Without a sound output of its own speech-dispatcher blocks, and Orca stops
# speaking: espeak-ng plays into ALSA's null device.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
CONF
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"

pids=()
stop() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap stop EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
speech-dispatcher --run-single --timeout 0 --communication-method unix_socket --socket-path default \
    >"$work/speechd.log" 2>&1 &
pids+=($!)

# Orca's own program, copied: its debug file written line by line (it is
# block-buffered), and neither stopped by nor stopping another Orca of this
# user elsewhere on the machine.
sed -e "s/open(args.debug_file, 'w')/open(args.debug_file, 'w', buffering=1)/" \
    -e "s/setProcessName('orca')/setProcessName('orca-pryx-test')/" \
    -e "s/^    if otherOrcas():/    if False:/" /usr/bin/orca >"$work/orca"
grep -q "buffering=1" "$work/orca" || { echo "FAIL: Orca's debug file cannot be made unbuffered"; exit 1; }
/usr/bin/python3 "$work/orca" --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 &
pids+=($!)

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb PRYX_LANGUAGE=en
# The same board every run: with PRYX_RANDOM_SEED=5 a full first round has
# its daily doubles on the second column's top cell and on cell 20.
export PRYX_RANDOM_SEED=5
# No sound device: the game says so and plays silently, so no cue is
# waited for (the final's thinking music alone lasts 31 s).
export ALSOFT_DRIVERS=none
unset QT_ACCESSIBILITY_OFF
/usr/bin/python3 "$here/orca_check.py" "$program" "$work/orca.log" "$work/program.log" "$HOME/Documents"
rc=$?
if [ $rc -ne 0 ]; then
    echo "--- the game printed:"; tail -n 20 "$work/program.log"
    echo "--- Orca printed:"; tail -n 20 "$work/orca.out"
fi
exit $rc
INSIDE
chmod +x "$work/inside.sh"
dbus-run-session -- "$work/inside.sh" "$program" "$work" "$(cd "$(dirname "$0")" && pwd)"
