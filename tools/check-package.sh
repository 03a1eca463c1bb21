#!/usr/bin/env bash
# Builds the Debian package and checks what it holds: the game, pryxsets, its
# two libraries, the sample sets and the translations in one program folder,
# the launchers, the desktop entry with its icon and file types, the
# metainfo, the manual pages and the run-time dependencies; then runs the
# launchers of the unpacked package.
#   tools/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v dpkg-shlibdeps >/dev/null || { echo "check-package.sh needs dpkg-dev" >&2; exit 1; }

cmake --preset default >/dev/null
cmake --build "$build" -j "${PRYX_JOBS:-$(nproc)}" \
    --target PryxTriv PryxTSnd PryxTBmp pryxsets sample_sets man_pages >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/pryxtriv_*.deb | head -n 1)
echo "package: $deb"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
fail=0
expect() {
    if grep -qx "$1" <<<"$contents"; then echo "  has $1"; else echo "  MISSING $1"; fail=1; fi
}
id=$(sed -n 's/^set(PRYX_APPSTREAM_ID \([^ ]*\) .*/\1/p' cmake/Install.cmake)
for path in ./usr/lib/pryxtriv/PryxTriv ./usr/lib/pryxtriv/pryxsets \
            ./usr/lib/pryxtriv/libPryxTSnd.so ./usr/lib/pryxtriv/libPryxTBmp.so \
            ./usr/lib/pryxtriv/TriviaNight.TQ2 ./usr/lib/pryxtriv/FamilyChallenge.TQ2 ./usr/lib/pryxtriv/QuickDemo.TQ2 \
            ./usr/lib/pryxtriv/OldClassics.TQA ./usr/bin/pryxtriv ./usr/bin/pryxsets \
            ./usr/lib/pryxtriv/translations/pryxtriv_de.qm ./usr/lib/pryxtriv/translations/pryxtriv_fr.qm \
            ./usr/lib/pryxtriv/translations/pryxtriv_es.qm \
            ./usr/share/applications/pryxtriv.desktop ./usr/share/icons/hicolor/256x256/apps/pryxtriv.png \
            ./usr/share/icons/hicolor/scalable/apps/pryxtriv.svg ./usr/share/mime/packages/pryxtriv.xml \
            "./usr/share/metainfo/$id.metainfo.xml" \
            ./usr/share/man/man6/pryxtriv.6.gz ./usr/share/man/man1/pryxsets.1.gz; do
    expect "$path"
done
for launcher in pryxtriv:PryxTriv pryxsets:pryxsets; do
    link=$(dpkg-deb -c "$deb" | awk -v p="./usr/bin/${launcher%%:*}" '$6 == p {print $8}')
    want="../lib/pryxtriv/${launcher##*:}"
    [ "$link" = "$want" ] && echo "  ${launcher%%:*} links to $link" || { echo "  ${launcher%%:*} link wrong: '$link'"; fail=1; }
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for need in libqt6widgets6 libqt6gui6 libqt6core6 libopenal1 fonts-liberation qt6-qpa-plugins libqt6multimedia6 \
            gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav; do
    grep -q "$need" <<<"$depends" || { echo "  MISSING dependency $need"; fail=1; }
done
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "recommends: $recommends"
grep -q qt6-translations-l10n <<<"$recommends" || { echo "  MISSING recommendation qt6-translations-l10n"; fail=1; }

# The unpacked package: its launchers run the programs, which find their
# translations beside themselves and pass their arguments on.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
run() { env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$tree" "$@" 2>/dev/null; }
first=$(run "$tree/usr/bin/pryxtriv" --language de --help | head -n 1)
[[ $first == "Aufruf: PryxTriv "* ]] && echo "  pryxtriv --language de --help: $first" ||
    { echo "  pryxtriv does not speak German: '$first'"; fail=1; }
code=0
run "$tree/usr/bin/pryxtriv" --no-such-option >/dev/null || code=$?
[ "$code" = 2 ] && echo "  pryxtriv passes its arguments on" || { echo "  pryxtriv --no-such-option ended with $code"; fail=1; }
first=$(run "$tree/usr/bin/pryxsets" --language fr --help | head -n 1)
[[ $first == Usage* && $first != "Usage:" ]] && echo "  pryxsets --language fr --help: $first" ||
    { echo "  pryxsets does not speak French: '$first'"; fail=1; }
found=$(run "$tree/usr/bin/pryxsets" list "$tree/usr/lib/pryxtriv" | cut -f1 | sort | tr '\n' ' ')
[ "$found" = "FamilyChallenge.TQ2 QuickDemo.TQ2 TriviaNight.TQ2 " ] && echo "  pryxsets lists $found" ||
    { echo "  pryxsets lists '$found'"; fail=1; }
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$tree/usr/share/metainfo/$id.metainfo.xml" >/dev/null &&
        echo "  the metainfo validates" || { echo "  appstreamcli refuses the metainfo"; fail=1; }
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$tree/usr/share/applications/pryxtriv.desktop" | grep -v ': hint: ' | grep . &&
        { echo "  desktop-file-validate refuses the entry"; fail=1; } || echo "  the desktop entry validates"
fi
[ "$fail" -eq 0 ] && echo "package contents OK"
exit "$fail"
