#!/usr/bin/env bash
# Speed and size of the game, measured on a Release build:
#   - start-up of the real program to its selection window shown, as a
#     process under Xvfb (from exec to the window mapped), RUNS times;
#   - resident memory of the real program with a game under way on the board;
#   - every benchmark program of bench/, medians of their repetitions;
# then one table with each goal beside its measured median.
#   tools/measure.sh [BUILD_DIR] [RUNS]      (defaults: build-release, 15)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-15}
for tool in xvfb-run xdotool python3 xauth; do
    command -v "$tool" >/dev/null || { echo "measure.sh needs $tool" >&2; exit 1; }
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRYX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j 3 --target PryxTriv PryxTSnd PryxTBmp sample_sets \
    bench_board bench_pictures bench_questionset bench_select bench_sound bench_textfit bench_program bench_journal >/dev/null
build=$(cd "$build" && pwd)
out=$(mktemp -d)
# A home of its own: the catalogue sees only the program folder's sets.
mkdir -p "$out/home/Documents"
mkdir -m 700 "$out/runtime"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_DATA_HOME="$out/home/.local/share" XDG_RUNTIME_DIR="$out/runtime" ALSOFT_DRIVERS=null

# Everything below runs inside one X server.
cat >"$out/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
build=$1 runs=$2 out=$3
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
wait_for_window() { # name timeout_s -> window id of the largest visible match
    local deadline=$(( $(now_ms) + $2 * 1000 ))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        local best="" area=0
        for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            if [ $((WIDTH * HEIGHT)) -gt "$area" ]; then area=$((WIDTH * HEIGHT)); best=$w; fi
        done
        [ -n "$best" ] && { echo "$best"; return 0; }
    done
    return 1
}

# Start-up: exec to the selection window mapped; the first run warms the caches.
: >"$out/startup.txt"
for i in $(seq 0 "$runs"); do
    t0=$(now_ms)
    "$build/program/PryxTriv" &
    pid=$!
    wait_for_window '^Select the question set to use$' 20 >/dev/null
    t1=$(now_ms)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    [ "$i" -gt 0 ] && echo $((t1 - t0)) >>"$out/startup.txt"
done

# Memory of a game under way: Start Game on the first set (the default
# button), OK on the wait-for-sounds box, the start cue, then a clue.
"$build/program/PryxTriv" &
pid=$!
home=$(wait_for_window '^Select the question set to use$' 20)
xdotool windowactivate --sync "$home" 2>/dev/null || true
xdotool key --window "$home" Return
sleep 1
xdotool key Return   # the message box has the focus
sleep 6              # cue 107 (3.5 s) and the round's set-up
board=$(wait_for_window '^PRYX\(tm\) Trivolo!$' 10)
eval "$(xdotool getwindowgeometry --shell "$board")"
xdotool mousemove --window "$board" $((WIDTH / 2)) $((HEIGHT * 6 / 10)) click 1
sleep 2
grep -E '^(VmRSS|VmHWM):' /proc/$pid/status >"$out/game_memory.txt"
kill "$pid"; wait "$pid" 2>/dev/null || true

# The benchmark programs; the parts' own ones offscreen, the program's on X.
for b in "$build"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    name=$(basename "$b")
    platform=offscreen
    [ "$name" = bench_program ] && platform=xcb
    QT_QPA_PLATFORM=$platform "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=json --benchmark_out="$out/$name.json" --benchmark_out_format=json >/dev/null 2>"$out/$name.err" \
        || echo "$name failed, see $out/$name.err" >&2
done
INSIDE
chmod +x "$out/inside.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$out/inside.sh" "$build" "$runs" "$out" 2> >(grep -v XGetInputFocus >&2)

python3 - "$out" <<'PY'
import json, glob, os, re, statistics, sys, datetime, subprocess
out = sys.argv[1]
unit_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

# name pattern -> (goal text, limit in ms or None, counter to judge or None)
goals = [
    (r"BM_ProfileLookup", "lookup < 20 µs", 0.020, None),
    (r"BM_WriteSetFile_FullSet", "full save < 1 ms", 1.0, None),
    (r"BM_BuildCatalogue_1000Sets", "1,000 sets listed well under 1 s", 1000.0, None),
    (r"BM_PopulateTQ2_2000Sets", "(2,000 sets; 1,000 well under 1 s)", 2000.0, None),
    (r"BM_LoadSound105", "load of cue 105 < 2 ms", 2.0, None),
    (r"BM_PlayCueToPlayCall", "PlayCue to the play call < 0.5 ms", 0.5, None),
    (r"BM_WaitForTwoSecondCue", "< 2 % of one core while waiting", None, ("wait_thread_cpu_pct", 2.0)),
    (r"BM_PanelPaint1920x1080/1920/1080", "full-screen panel paint well under 8 ms", 8.0, None),
    (r"BM_CramText_Answer1999", "1999-char answer into 1920x1080 TV < 5 ms", 5.0, None),
    (r"BM_FormResizeWithAllFits1920", "board Form_Resize, 36 fits, 1920 px < 8 ms", 8.0, None),
    (r"BM_ZoomStepRepaint1920x1080", "one zoom step repaint < 8 ms", 8.0, None),
    (r"BM_StartupToSelectionExposed", "start-up to selection window < 300 ms (in process)", 300.0, None),
    (r"BM_ResidentMemoryOfARunningGame", "running game < 80 MB resident (in process)", None, ("VmRSS_MB", 80.0)),
]

rows = []
for path in sorted(glob.glob(os.path.join(out, "bench_*.json"))):
    program = os.path.basename(path)[:-5]
    try:
        data = json.load(open(path))
    except Exception:
        continue
    picked = {}
    for b in data.get("benchmarks", []):
        base = b.get("run_name", b["name"])
        kind = b.get("aggregate_name")
        if kind in ("mean", "stddev", "cv"):
            continue
        if kind == "median" or base not in picked:
            picked[base] = b
    for base, b in picked.items():
        ms = b["real_time"] * unit_ms[b.get("time_unit", "ns")]
        goal, limit, counter = "", None, None
        for pattern, text, lim, cnt in goals:
            if re.search(pattern, base):
                goal, limit, counter = text, lim, cnt
                break
        if counter:
            value = b.get(counter[0])
            shown = f"{value:.2f} {counter[0]}" if value is not None else "-"
            met = value is not None and value < counter[1]
        else:
            shown = f"{ms:.4g} ms"
            met = limit is not None and ms < limit
        rows.append((program, base, shown, goal or "-", ("yes" if met else "NO") if goal else ""))

startup = [int(x) for x in open(os.path.join(out, "startup.txt")).read().split()]
memory = {l.split(":")[0]: int(l.split()[1]) / 1024 for l in open(os.path.join(out, "game_memory.txt"))}
rss, hwm = memory["VmRSS"], memory["VmHWM"]
med = statistics.median(startup)
rows.insert(0, ("PryxTriv", f"start-up to selection window mapped, process under Xvfb ({len(startup)} runs)",
                f"{med:.0f} ms (min {min(startup)}, max {max(startup)})", "< 300 ms warm", "yes" if med < 300 else "NO"))
rows.insert(1, ("PryxTriv", "resident memory, game under way on the board (1280x800)",
                f"{rss:.1f} MB (peak {hwm:.1f})", "< 80 MB", "yes" if rss < 80 else "NO"))

cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
print(f"Measured {datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC, Release build, on {os.cpu_count()} cores of {cpu}, "
      f"{os.sysconf('SC_PAGE_SIZE') * os.sysconf('SC_PHYS_PAGES') / 2**30:.0f} GB, Xvfb 1280x800x24.")
print()
print("| program | measurement | median | goal | met |")
print("|---|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
PY
echo
echo "raw results: $out"
