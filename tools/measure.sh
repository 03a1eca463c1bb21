#!/usr/bin/env bash
# Speed and size of the game against the floor (bench/floor_window: a minimal
# Qt Widgets window with the same flags), on a Release build, in one X server
# of 1920 x 1080:
#   - start-up to the first paint, as the X server sees it (DAMAGE, through
#     bench/first_paint), the game and the floor taking turns, RUNS each; and
#     the game again with 10,000 sets in the documents folder;
#   - resident memory (smaps_rollup) of the floor full screen and of the game
#     with a clue on the TV; processor time per thread (schedstat) of the game
#     with the board idle;
#   - the benchmarks: the zoom's step intervals and processor time, the cue
#     wait beside the bare device, memory over a whole game, and the rest.
# Then one table with each goal beside its figure and the ratio to the floor.
#   tools/measure.sh [BUILD_DIR] [RUNS]      (defaults: build-release, 15)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-15}
source tools/require.sh
damage=()
pkg-config --exists xcb-damage 2>/dev/null || damage=(libxcb-damage0-dev)
require_commands xvfb-run:xvfb xauth:xauth xdotool:xdotool python3:python3 -- "${damage[@]}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRYX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j 3 --target PryxTriv PryxTSnd PryxTBmp sample_sets floor_window first_paint \
    bench_board bench_pictures bench_questionset bench_select bench_sound bench_textfit bench_program \
    bench_zoom bench_game bench_journal >/dev/null
build=$(cd "$build" && pwd)
out=$(mktemp -d)
mkdir -p "$out/home/Documents" "$out/many/Documents"
mkdir -m 700 "$out/runtime"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_DATA_HOME="$out/home/.local/share" XDG_RUNTIME_DIR="$out/runtime" ALSOFT_DRIVERS=null
# 10,000 sets for the start-up with a full documents folder.
python3 - "$out/many/Documents" <<'PY'
import sys, os
body = "[Description]\r\nDesc=Set %d\r\n[Round1]\r\nTimer=10\r\n" + "".join(
    "Category%d=Category %d\r\n" % (c, c) for c in range(6))
for i in range(10000):
    with open(os.path.join(sys.argv[1], "Set%05d.TQ2" % i), "w", newline="") as f:
        f.write(body % i)
PY

cat >"$out/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
build=$1 runs=$2 out=$3
fp=$build/bench/first_paint
rss_kb() { awk '/^Rss:/ {print $2}' "/proc/$1/smaps_rollup"; }
wait_for_window() { # name timeout_s -> window id of the largest visible match
    local deadline=$(( $(date +%s) + $2 ))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        local best="" area=0
        for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            if [ $((WIDTH * HEIGHT)) -gt "$area" ]; then area=$((WIDTH * HEIGHT)); best=$w; fi
        done
        [ -n "$best" ] && { echo "$best"; return 0; }
        sleep 0.1
    done
    return 1
}
# Processor time of each thread over a span, from schedstat (ns on the CPU).
thread_cpu() { # pid seconds -> "name pct" lines, main thread first
    local pid=$1 span=$2
    declare -A before
    for t in /proc/$pid/task/*; do before[$t]=$(cut -d' ' -f1 "$t/schedstat"); done
    sleep "$span"
    for t in /proc/$pid/task/*; do
        local now; now=$(cut -d' ' -f1 "$t/schedstat")
        local was=${before[$t]:-0}
        echo "$(basename "$t") $(tr ' ' '_' <"$t/comm") $(awk -v a="$now" -v b="$was" -v s="$span" 'BEGIN { printf "%.3f", (a - b) / (s * 1e7) }')"
    done
}

# Start-up to the first paint: floor and game by turns; the first pair warms the caches.
: >"$out/startup.txt"
for i in $(seq 0 "$runs"); do
    f=$("$fp" "$build/bench/floor_window" | awk '{print $2}')
    g=$("$fp" "$build/program/PryxTriv" | awk '{print $2}')
    m=$(HOME="$out/many" "$fp" "$build/program/PryxTriv" | awk '{print $2}')
    [ "$i" -gt 0 ] && echo "$f $g $m" >>"$out/startup.txt"
done

# The floor's memory, full screen.
"$build/bench/floor_window" & pid=$!
sleep 2; echo "floor $(rss_kb $pid)" >"$out/memory.txt"; kill $pid; wait $pid 2>/dev/null || true

# The game: Start Game on the first set, OK on the wait-for-sounds box, the
# start cue and the round's set-up; then the board idle, then a clue.
"$build/program/PryxTriv" & pid=$!
home=$(wait_for_window '^Select the question set to use$' 20)
xdotool windowactivate --sync "$home" 2>/dev/null || true
xdotool key --window "$home" Return
sleep 1
xdotool key Return
sleep 8
thread_cpu $pid 10 >"$out/idle_cpu.txt"
board=$(wait_for_window '^PRYX\(tm\) Trivolo!$' 10)
eval "$(xdotool getwindowgeometry --shell "$board")"
xdotool mousemove --window "$board" $((WIDTH / 2)) $((HEIGHT * 6 / 10)) click 1
sleep 2
echo "game_clue $(rss_kb $pid)" >>"$out/memory.txt"
kill $pid; wait $pid 2>/dev/null || true

# The benchmarks, each on this X server.
for b in "$build"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    name=$(basename "$b")
    reps=5
    case $name in bench_game|bench_zoom) reps=3 ;; esac
    "$b" --benchmark_repetitions=$reps --benchmark_format=json --benchmark_out="$out/$name.json" \
        --benchmark_out_format=json >/dev/null 2>"$out/$name.err" || echo "$name failed, see $out/$name.err" >&2
done
INSIDE
chmod +x "$out/inside.sh"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
xvfb-run -a -s "-screen 0 1920x1080x24" "$out/inside.sh" "$build" "$runs" "$out" 2> >(grep -v 'XGetInputFocus\|XDG_RUNTIME' >&2)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$out" "$load_before" "$load_after" <<'PY'
import json, glob, os, statistics, sys, datetime
out, load_before, load_after = sys.argv[1:4]
med = statistics.median

def bench(program, name):
    """Median counters and time of one benchmark over its repetitions."""
    try:
        data = json.load(open(os.path.join(out, program + ".json")))
    except Exception:
        return None
    runs = [b for b in data.get("benchmarks", []) if b.get("run_type") == "iteration"
            and b.get("run_name", b["name"]).startswith(name)]
    if not runs:
        return None
    keys = set().union(*[r.keys() for r in runs])
    return {k: med([r[k] for r in runs if isinstance(r.get(k), (int, float))])
            for k in keys if all(isinstance(r.get(k), (int, float)) for r in runs)}

rows = []
def row(what, figure, floor, goal, met):
    rows.append((what, figure, floor, goal, "yes" if met else ("NO" if met is not None else "-")))

z = bench("bench_zoom", "BM_ZoomToAnswer")
if z:
    off = z.get("worst_step_off_ms", 99)
    row("zoom step interval at 1920x1080 (median; range)",
        f"{z['step_interval_ms']:.1f} ms ({z.get('step_interval_min_ms', 0):.0f}-{z.get('step_interval_max_ms', 0):.0f})",
        "25 ms specified", "25 ms ± 2, no step more than 5 ms late",
        abs(z["step_interval_ms"] - 25) <= 2 and off <= 5)
    row("CPU of one zoom, click to answer shown (process; main thread)",
        f"{z['process_cpu_ms_per_zoom']:.0f} ms ({z['cpu_ms_per_zoom']:.0f} ms); {z['page_faults_per_zoom']:.0f} page faults",
        "-", "under 40 ms", z["process_cpu_ms_per_zoom"] < 40)
w = bench("bench_sound", "BM_WaitForTwoSecondCue")
bare = bench("bench_sound", "BM_BareDevicePlayingTwoSecondCue")
if w and bare:
    row("CPU while a cue is waited for (process; waiting thread; status reads)",
        f"{w['process_cpu_pct']:.2f} % ({w['wait_thread_cpu_pct']:.3f} %; {w['status_reads_per_s']:.0f}/s)",
        f"bare device playing: {bare['process_cpu_pct']:.2f} %", "under 0.7 %", w["process_cpu_pct"] < 0.7)
idle = [l.split() for l in open(os.path.join(out, "idle_cpu.txt"))]
if idle:
    pid = min(int(t[0]) for t in idle)
    main = next(float(t[2]) for t in idle if int(t[0]) == pid)
    total = sum(float(t[2]) for t in idle)
    # The sound library's threads carry the program's name; the game's own
    # are the main thread and Qt's named ones.
    name = next(t[1] for t in idle if int(t[0]) == pid)
    audio = sum(float(t[2]) for t in idle if int(t[0]) != pid and t[1] == name)
    row("CPU with the board idle (main thread; the game's own threads; whole process with the sound mixer)",
        f"{main:.3f} % ; {total - audio:.3f} % ; {total:.3f} %", "0 %", "under 0.05 % (the game's own)",
        total - audio < 0.05)
s = [l.split() for l in open(os.path.join(out, "startup.txt"))]
floor = med(float(x[0]) for x in s)
game = med(float(x[1]) for x in s)
many = med(float(x[2]) for x in s)
row(f"start-up to first paint, warm ({len(s)} runs each, by turns)", f"{game:.1f} ms, {game / floor:.2f}x the floor",
    f"{floor:.1f} ms", "at most 1.15x the floor", game <= 1.15 * floor)
row("start-up to first paint with 10,000 sets in the documents folder", f"{many:.0f} ms",
    f"0 sets: {game:.0f} ms", "under 150 ms", many < 150)
mem = dict(l.split() for l in open(os.path.join(out, "memory.txt")))
floor_mib = int(mem["floor"]) / 1024
clue_mib = int(mem["game_clue"]) / 1024
g = bench("bench_game", "BM_ResidentMemoryOverAWholeGame")
extra = ""
if g:
    extra = (f"; whole game in process: {g['VmRSS_on_tv_MiB']:.1f} on the TV, final {g['VmRSS_final_on_tv_MiB']:.1f}, "
             f"peak {g['VmHWM_MiB']:.1f}, growth {g['growth_over_clues_MiB']:.1f} over {g['clues']:.0f} clues")
row("resident memory, clue on the TV, 1920x1080 (MiB)", f"{clue_mib:.1f}{extra}", f"floor full screen: {floor_mib:.1f}",
    "under 70 MiB, no growth from clue to clue", clue_mib < 70 and (not g or g["growth_over_clues_MiB"] < 1))

cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
print(f"Measured {datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC, Release build, {os.cpu_count()} cores of {cpu}, "
      f"{os.sysconf('SC_PAGE_SIZE') * os.sysconf('SC_PHYS_PAGES') / 2**30:.0f} GB, Xvfb 1920x1080x24; "
      f"load average {load_before} before, {load_after} after.")
print()
print("| what | now | floor or specified | goal | met |")
print("|---|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
print()
print("Every benchmark (median of its repetitions):")
for path in sorted(glob.glob(os.path.join(out, "bench_*.json"))):
    try:
        data = json.load(open(path))
    except Exception:
        continue
    for b in data.get("benchmarks", []):
        if b.get("aggregate_name") == "median":
            counters = {k: v for k, v in b.items() if k not in ("name", "run_name", "run_type", "repetitions",
                        "repetition_index", "threads", "aggregate_name", "aggregate_unit", "iterations",
                        "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index")}
            extra = " ".join(f"{k}={v:.3g}" for k, v in counters.items() if isinstance(v, (int, float)))
            print(f"  {b['run_name']}: {b['real_time']:.4g} {b['time_unit']} {extra}")
PY
echo
echo "raw results: $out"
