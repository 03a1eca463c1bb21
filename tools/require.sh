# Sourced by the tools: installs the Debian packages of the commands they use.
#   require_commands COMMAND:PACKAGE ... [-- PACKAGE ...]
# Packages after "--" are installed as they stand.
require_commands() {
    local need=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        command -v "${1%%:*}" >/dev/null || need+=("${1##*:}")
        shift
    done
    [ $# -gt 0 ] && shift
    need+=("$@")
    [ ${#need[@]} -gt 0 ] || return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get install -y --no-install-recommends "${need[@]}"
}
