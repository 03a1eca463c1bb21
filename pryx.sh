#!/usr/bin/env bash
# One entry point for the whole set-up:
#   ./pryx.sh play       install what is missing, build, start the game
#   ./pryx.sh test       install what is missing, build, run every test (a soak
#                        of 20 games; 200 in CI or with "./pryx.sh test long")
#   ./pryx.sh test-asan  the same with AddressSanitizer and UBSan
#   ./pryx.sh test-tsan  the sound library's tests with ThreadSanitizer
#   ./pryx.sh fuzz [S]   build the libFuzzer targets with clang, run each S seconds
#   ./pryx.sh package    build the Debian package and check its contents
#   ./pryx.sh format     check that every C++ file follows .clang-format
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libopenal-dev
          fonts-liberation libbenchmark-dev xauth xvfb libcsv-dev
          qt6-svg-dev)
# The accessibility bus and a reader of it, for the screen-reader test.
packages+=(at-spi2-core gir1.2-atspi-2.0 python3-pyatspi dbus xdotool)
# The real screen reader for the test that listens to it: Orca, speaking
# through speech-dispatcher with espeak-ng, under a light window manager.
packages+=(orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng openbox)
# Phone buzzers: QR codes; Qt's WebSocket client for the tests' phones; the
# browser test drives Debian's chromium with puppeteer-core from npm.
packages+=(qt6-websockets-dev libqrencode-dev chromium)
# Pictures in clues: Qt's own readers do PNG, JPEG and GIF; SVG is drawn by
# Qt SVG and svgz inflated with zlib; the tests write the JPEGs they need
# with the JPEG library.
packages+=(libqt6svg6 zlib1g-dev libjpeg-dev)
# Translations: Qt Linguist's tools and their CMake functions, Qt's own
# translations of its standard buttons.
packages+=(qt6-tools-dev qt6-l10n-tools qt6-translations-l10n)
# The desktop's tools for the tests of the desktop entry, the file types, the
# metainfo and the manual pages (gio and mimetype: how xdg-utils asks for a
# file's type on GNOME and elsewhere).
packages+=(desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin libfile-mimeinfo-perl
           man-db bsdextrautils)
# Clips in clues: Qt Multimedia on Debian's GStreamer back end, with the
# plugins that play MP3, Ogg (Vorbis, Opus), FLAC and WAV (base, good),
# AAC/M4A and MP4/H.264 (libav's decoders, bad's parsers) and WebM (good);
# the tests make their clips with gst-launch-1.0 and play them into bad's
# fake audio sink.
packages+=(qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
           gstreamer1.0-libav gstreamer1.0-tools)
# Node.js and npm from Debian, unless a Node.js with its npm is there already.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

install_missing() {
    local missing=()
    local packages=("${packages[@]}" "$@")
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# PRYX_JOBS caps the parallel jobs (a machine shared by several builds).
jobs=${PRYX_JOBS:-$(nproc 2>/dev/null || echo 2)}

# The soak test's number of games: 200 in CI and when asked for, else 20.
soak_games() {
    if [ -n "${PRYX_SOAK_GAMES:-}" ]; then echo "$PRYX_SOAK_GAMES"
    elif [ "${CI:-}" = true ] || [ "${1:-}" = long ]; then echo 200
    else echo 20; fi
}

# build PRESET [TARGET...]: everything of the preset, or only the targets named.
build() {
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build --preset "$preset" -j "$jobs" --target "$@"
    else
        cmake --build --preset "$preset" -j "$jobs"
    fi
}

case "${1:-}" in
play)
    install_missing
    # The game, its two libraries, the tool and the sets; no tests or benchmarks.
    build default PryxTriv PryxTSnd PryxTBmp pryxsets sample_sets
    exec ./build/program/PryxTriv
    ;;
test)
    install_missing
    build default
    PRYX_SOAK_GAMES=$(soak_games "${2:-}") ctest --preset default -j "$jobs"
    ;;
test-asan)
    install_missing
    build asan
    PRYX_SOAK_GAMES=$(soak_games "${2:-}") ctest --preset asan -j "$jobs"
    ;;
test-tsan)
    install_missing
    build tsan
    # ThreadSanitizer's fixed memory layout fails under full address-space
    # randomisation on some kernels: run without it where that is allowed.
    norandom=()
    setarch "$(uname -m)" -R true 2>/dev/null && norandom=(setarch "$(uname -m)" -R)
    "${norandom[@]}" ctest --preset tsan -j "$jobs"
    ;;
fuzz)
    install_missing clang libclang-rt-14-dev
    tools/fuzz.sh "${2:-30}"
    ;;
format)
    install_missing clang-format
    tools/check-format.sh
    ;;
package)
    install_missing dpkg-dev file
    tools/check-package.sh build
    ;;
*)
    echo "usage: $0 play | test | test-asan | test-tsan | fuzz [SECONDS] | package | format" >&2
    exit 2
    ;;
esac
