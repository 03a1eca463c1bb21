#!/bin/sh
# Renders the eight cues of the sound library to WAV files for listening,
# and prints sox's statistics of each.
#   tools/render-cues.sh [build-folder] [output-folder]
# The build folder defaults to ./build, the output folder to ./cues.
set -eu

build=${1:-build}
out=${2:-cues}

command -v sox >/dev/null 2>&1 || { echo "render-cues: sox is not installed" >&2; exit 1; }
cmake --build "$build" --target PryxCueGen
mkdir -p "$out"
raw=$(mktemp -d)
trap 'rm -rf "$raw"' EXIT
"$build/soundlib/PryxCueGen" --raw "$raw"

for cue in 101 102 103 104 105 106 107 108; do
    sox -t raw -r 11025 -e unsigned-integer -b 8 -c 1 "$raw/cue$cue.raw" "$out/cue$cue.wav"
    printf '%s: %s s\n' "$out/cue$cue.wav" "$(soxi -D "$out/cue$cue.wav")"
    sox "$out/cue$cue.wav" -n stat 2>&1 | grep -E 'Maximum amplitude|Minimum amplitude|RMS     amplitude'
done
