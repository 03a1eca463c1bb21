#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 30)
# on a copy of the seed corpus, with the format's tokens as a dictionary
# (fuzz/TARGET.dict, such as fuzz/svgpicture.dict for fuzz_svgpicture, where a
# target has its own, else fuzz/profile.dict). Any
# crash, hang, leak or sanitizer report fails.
#   tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_profile fuzz_setloader fuzz_catalogue fuzz_csv fuzz_picture fuzz_journal
                                     fuzz_buzzerwire fuzz_svgpicture)

jobs=${PRYX_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 8 ] && jobs=8
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
# What fontconfig keeps for the process's life is no leak of ours (the SVG
# target draws text), as in the tests.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for t in "${targets[@]}"; do
    work=$(mktemp -d)
    cp fuzz/corpus/* "$work/"
    # A target's own tokens where it has them (fuzz/svgpicture.dict), else the set format's.
    dict=$PWD/fuzz/${t#fuzz_}.dict
    [ -f "$dict" ] || dict=$PWD/fuzz/profile.dict
    echo "== $t for ${seconds}s"
    set +e
    ./build-fuzz/fuzz/"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -dict="$dict" -print_final_stats=1 -artifact_prefix="$work/" "$work" >"$work/log" 2>&1
    status=$?
    set -e
    # Coverage at the start (the seeds) and at the end.
    grep -m1 'INITED' "$work/log" || true
    grep -E '^#[0-9]+[[:space:]]+DONE' "$work/log" | tail -n 1 || true
    tail -n 6 "$work/log"
    if [ "$status" -ne 0 ]; then
        echo "$t failed; its log and crash input are kept in $work"
        exit 1
    fi
    rm -rf "$work"
done
