#!/usr/bin/env bash
# The files a desktop reads, checked with the desktop's own tools, each in
# scratch folders (XDG_DATA_HOME, XDG_CONFIG_HOME) so nothing of the machine's
# is read or changed:
#   check-desktop.sh entry DESKTOP_FILE
#   check-desktop.sh metainfo METAINFO TEMPLATE METAINFO_SCRIPT SCREENSHOTS_DIR VERSION
#   check-desktop.sh mime MIME_XML DESKTOP_FILE
#   check-desktop.sh open MIME_XML DESKTOP_FILE
#   check-desktop.sh man PROGRAM_DIR PAGE...
# Exits 77 (skipped) with a message when a tool it needs is missing.
set -uo pipefail

skip() {
    echo "SKIPPED: $*"
    exit 77
}
need() {
    command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed (Debian package $2)"
}
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
finish() {
    [ "$failures" -eq 0 ] && echo "all checks passed"
    exit $((failures > 0))
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The sample files a file manager may meet, as NAME TAB WHAT: "set" is a
# question set, "bom" one after UTF-8's byte-order mark, "utf16" one in
# UTF-16 with its mark, "older" a set of the older format, "ini" another
# program's settings, "text" plain text.
samples() {
    printf '%s\t%s\n' \
        "Trivia Night.TQ2" set \
        "lower case.tq2" set \
        "Party night" set \
        "Saved with a mark" bom \
        "Saved by Notepad" utf16 \
        "OldClassics.TQA" older \
        "settings" ini \
        "notes.txt" text
}
write_sample() {
    local path=$1 what=$2
    local set='[Round1]\r\nDescription=A sample\r\nCategory0=Birds\r\n'
    case $what in
    set) printf "$set" >"$path" ;;
    bom) printf '\357\273\277'"$set" >"$path" ;;
    utf16) printf '\377\376' >"$path" && printf "$set" | iconv -f UTF-8 -t UTF-16LE >>"$path" ;;
    older) printf '[Round1]\nDescription=Old\nCategory0=Rivers\n' >"$path" ;;
    ini) printf '[General]\nvolume=3\n' >"$path" ;;
    text) printf 'Buy milk\n' >"$path" ;;
    esac
}
expected_type() {
    case $1 in
    set | bom | utf16) echo application/x-pryxtriv-set ;;
    older) echo application/x-pryxtriv-old-set ;;
    *) echo text/plain ;;
    esac
}

# The file types in a scratch data folder, as a package installs them.
install_mime() {
    mkdir -p "$scratch/data/mime/packages"
    cp "$1" "$scratch/data/mime/packages/pryxtriv.xml"
    # (It notes that the scratch folder is none the session searches.)
    local out
    out=$(update-mime-database "$scratch/data/mime" 2>&1) || fail "update-mime-database refused $1: $out"
}

# The desktops xdg-utils tells apart: GNOME's asks gio; one it does not know
# asks the mimetype command, where that is installed.
desktops() {
    echo GNOME
    if command -v mimetype >/dev/null 2>&1; then echo generic; else echo "  (no mimetype command: the generic desktop is left out)" >&2; fi
}
as_desktop() {
    local desktop=$1
    shift
    [ "$desktop" = generic ] && desktop=
    env XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_DIRS=/usr/local/share:/usr/share \
        XDG_CURRENT_DESKTOP="$desktop" DISPLAY="${DISPLAY:-:0}" "$@"
}

mode=${1:-}
shift || true
case $mode in
entry)
    need desktop-file-validate desktop-file-utils
    out=$(desktop-file-validate "$1" 2>&1)
    problems=$(grep -v ': hint: ' <<<"$out" | grep -v '^$')
    [ -z "$problems" ] || fail "desktop-file-validate: $problems"
    grep -qx 'Exec=pryxtriv %f' "$1" || fail "the entry does not pass the file on: $(grep ^Exec= "$1")"
    finish
    ;;
metainfo)
    need appstreamcli appstream
    metainfo=$1 template=$2 script=$3 shots=$4 version=$5
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused $metainfo"
    # With the address where a publisher puts the screenshots (a domain kept
    # for examples), every one named is a picture of ours.
    with="$scratch/with-screenshots.metainfo.xml"
    cmake -DTEMPLATE="$template" -DOUTPUT="$with" -DID=localhost.pryx.pryxtriv \
        -DSCREENSHOT_URL=https://example.org/pryxtriv -P "$script" || fail "the metainfo script failed"
    appstreamcli validate --no-net "$with" || fail "appstreamcli refused the metainfo with screenshots"
    named=$(grep -o 'https://example.org/pryxtriv/[^<]*' "$with")
    [ -n "$named" ] || fail "no screenshot named"
    for url in $named; do
        file="$shots/${url##*/}"
        [ -f "$file" ] || fail "screenshot $file is missing"
        head -c 8 "$file" | cmp -s - <(printf '\211PNG\r\n\032\n') || fail "$file is no PNG picture"
    done
    grep -q '<screenshot' "$metainfo" && fail "a metainfo built without PRYX_SCREENSHOT_URL names screenshots"
    newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
    [ "$newest" = "$version" ] || fail "the newest release is $newest, the project's version $version"
    finish
    ;;
mime)
    need update-mime-database shared-mime-info
    need xdg-mime xdg-utils
    need gio libglib2.0-bin
    need update-desktop-database desktop-file-utils
    install_mime "$1"
    mkdir -p "$scratch/files"
    for desktop in $(desktops); do
        while IFS=$'\t' read -r name what; do
            write_sample "$scratch/files/$name" "$what"
            got=$(cd "$scratch/files" && as_desktop "$desktop" xdg-mime query filetype "$name")
            want=$(expected_type "$what")
            [ "$got" = "$want" ] && echo "  $desktop: $name is $got" || fail "$desktop: $name is '$got', not $want"
        done < <(samples)
    done
    # The entry claims both types: with it installed and no mimeapps.list,
    # it is what opens them.
    mkdir -p "$scratch/data/applications"
    cp "$2" "$scratch/data/applications/pryxtriv.desktop"
    update-desktop-database "$scratch/data/applications" || fail "update-desktop-database refused $2"
    for desktop in $(desktops); do
        for type in application/x-pryxtriv-set application/x-pryxtriv-old-set; do
            got=$(as_desktop "$desktop" xdg-mime query default "$type")
            [ "$got" = pryxtriv.desktop ] && echo "  $desktop: $type opens with $got" ||
                fail "$desktop: $type opens with '$got'"
        done
    done
    finish
    ;;
open)
    need update-mime-database shared-mime-info
    need xdg-open xdg-utils
    need gio libglib2.0-bin
    mime=$1 entry=$2
    install_mime "$mime"
    mkdir -p "$scratch/data/applications" "$scratch/config" "$scratch/bin" "$scratch/stick/quiz night"
    cp "$entry" "$scratch/data/applications/pryxtriv.desktop"
    printf '[Default Applications]\napplication/x-pryxtriv-set=pryxtriv.desktop\napplication/x-pryxtriv-old-set=pryxtriv.desktop\n' \
        >"$scratch/config/mimeapps.list"
    # In place of the launcher: writes down the arguments it was given, one a line.
    cat >"$scratch/bin/pryxtriv" <<'STUB'
#!/bin/sh
for argument in "$@"; do printf '%s\n' "$argument"; done >"$PRYX_ARGUMENTS.part"
mv "$PRYX_ARGUMENTS.part" "$PRYX_ARGUMENTS"
STUB
    chmod +x "$scratch/bin/pryxtriv"
    folder="$scratch/stick/quiz night"
    for desktop in $(desktops); do
        while IFS=$'\t' read -r name what; do
            [ "$(expected_type "$what")" = text/plain ] && continue
            write_sample "$folder/$name" "$what"
            record="$scratch/arguments"
            rm -f "$record"
            (cd "$folder" && PRYX_ARGUMENTS="$record" PATH="$scratch/bin:$PATH" as_desktop "$desktop" xdg-open "$name") ||
                fail "$desktop: xdg-open $name failed"
            # gio starts the program and returns: wait for what it wrote.
            for _ in $(seq 600); do [ -f "$record" ] && break; sleep 0.1; done
            got=$(cat "$record" 2>/dev/null)
            if [ "$(cd "$folder" && realpath -- "$got" 2>/dev/null)" = "$(realpath -- "$folder/$name")" ]; then
                echo "  $desktop: xdg-open $name runs pryxtriv '$got'"
            else
                fail "$desktop: xdg-open $name ran pryxtriv with '$got'"
            fi
        done < <(samples)
    done
    finish
    ;;
man)
    need man man-db
    programs=$1
    shift
    for page in "$@"; do
        warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page: $warnings"
        # Every option of the program's own usage is in its page.
        name=$(basename "$page")
        case $name in
        pryxtriv.*) usage=$(QT_QPA_PLATFORM=offscreen PRYX_LANGUAGE=en "$programs/PryxTriv" --help 2>/dev/null) ;;
        pryxsets.*) usage=$(PRYX_LANGUAGE=en "$programs/pryxsets" --help 2>/dev/null) ;;
        esac
        text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
        options=$(grep -oE '(^|[ [])--?[a-z][a-z-]*' <<<"$usage" | grep -oE -- '--?[a-z][a-z-]*' | sort -u)
        [ -n "$options" ] || fail "no options found in the usage of $name"
        for option in $options; do
            grep -qe "$option" <<<"$text" && echo "  $name: $option" || fail "$name does not mention $option"
        done
        grep -q PRYX_LANGUAGE <<<"$text" || fail "$name does not mention PRYX_LANGUAGE"
    done
    finish
    ;;
*)
    echo "usage: $0 entry|metainfo|mime|open|man ..." >&2
    exit 2
    ;;
esac
