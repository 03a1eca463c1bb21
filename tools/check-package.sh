#!/usr/bin/env bash
# Builds the Debian package and checks what it holds: the game, its two
# libraries and the sample sets in one program folder, the launcher, the
# desktop entry and the icon, and the run-time dependencies.
#   tools/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v dpkg-shlibdeps >/dev/null || { echo "check-package.sh needs dpkg-dev" >&2; exit 1; }

cmake --preset default >/dev/null
cmake --build "$build" -j "$(nproc)" --target PryxTriv PryxTSnd PryxTBmp pryxsets sample_sets >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/pryxtriv_*.deb | head -n 1)
echo "package: $deb"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
fail=0
expect() {
    if grep -qx "$1" <<<"$contents"; then echo "  has $1"; else echo "  MISSING $1"; fail=1; fi
}
for path in ./usr/lib/pryxtriv/PryxTriv ./usr/lib/pryxtriv/libPryxTSnd.so ./usr/lib/pryxtriv/libPryxTBmp.so \
            ./usr/lib/pryxtriv/TriviaNight.TQ2 ./usr/lib/pryxtriv/FamilyChallenge.TQ2 ./usr/lib/pryxtriv/QuickDemo.TQ2 \
            ./usr/lib/pryxtriv/OldClassics.TQA ./usr/bin/pryxtriv ./usr/bin/pryxsets \
            ./usr/share/applications/pryxtriv.desktop ./usr/share/icons/hicolor/256x256/apps/pryxtriv.png \
            ./usr/share/icons/hicolor/scalable/apps/pryxtriv.svg; do
    expect "$path"
done
link=$(dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/pryxtriv" {print $8}')
[ "$link" = "../lib/pryxtriv/PryxTriv" ] && echo "  launcher links to $link" || { echo "  launcher link wrong: '$link'"; fail=1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for need in libqt6widgets6 libqt6gui6 libqt6core6 libopenal1 fonts-liberation qt6-qpa-plugins libqt6multimedia6 \
            gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav; do
    grep -q "$need" <<<"$depends" || { echo "  MISSING dependency $need"; fail=1; }
done
[ "$fail" -eq 0 ] && echo "package contents OK"
exit "$fail"
