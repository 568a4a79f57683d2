#!/usr/bin/env bash
# scripts/run as a newcomer meets it, with its setup, build and program stood in for: what it
# says and what it starts, with and without a display, on a new station and a configured one,
# and when the build fails.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# A copy of the script in a tree whose setup and build say a line and succeed (or, with
# BUILD_FAILS, fail), and whose program prints what it was started with.
top=$work/top
mkdir -p "$top/scripts" "$top/build/bin"
cp "$source_dir/scripts/run" "$top/scripts/run"
printf '#!/bin/sh\necho "Reading package lists"\n' >"$top/scripts/setup"
printf '#!/bin/sh\necho "warning: unused variable"\n[ -z "$BUILD_FAILS" ] || { echo "error: it broke"; exit 1; }\n' \
  >"$top/scripts/build"
printf '#!/bin/sh\necho "program: $* platform=${QT_QPA_PLATFORM:-}"\n' >"$top/build/bin/mixora"
printf '#!/bin/sh\nexit 0\n' >"$top/build/bin/mixora-demodb"
chmod +x "$top/scripts/"* "$top/build/bin/"*

# run [NAME=VALUE...] [-- ARGUMENT...]: the script without a display unless one is given.
run() {
  local assignments=()
  while [[ $# -gt 0 && $1 != -- ]]; do
    assignments+=("$1")
    shift
  done
  [[ $# -gt 0 ]] && shift
  env -u MIXORA_BUILD_DIR -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DISPLAY XDG_DATA_HOME="$work/xdg" \
    "${assignments[@]}" bash "$top/scripts/run" "$@" 2>&1
}
expect() { # name, text, pattern
  grep -qF -- "$3" <<<"$2" || fail "$1: no \"$3\" in: $2"
}
refuse() {
  ! grep -qF -- "$3" <<<"$2" || fail "$1: \"$3\" shown: $2"
}

out=$(run)
expect "no display" "$out" "There is no display here"
expect "no display" "$out" "program: /S platform=offscreen"
expect "no display" "$out" "$work/xdg/ORVO_SW/ExtCommands/"
expect "no display" "$out" "mixora-send VERSION"
refuse "no display" "$out" "warning: unused variable"
refuse "no display" "$out" "Reading package lists"

mkdir -p "$work/station/MAIN/AppData"
printf '[Settings]\r\nExtCmdPath=/srv/commands/\r\n' >"$work/station/MAIN/AppData/ZOR_Config.Ini"
out=$(run -- "DATAPATH:$work/station/")
expect "settings' folder" "$out" "mixora-send -f '/srv/commands/' VERSION"
expect "settings' folder" "$out" "program: /S DATAPATH:$work/station/"

out=$(run DISPLAY=:9)
expect "display" "$out" "program:  platform="
refuse "display" "$out" "There is no display here"

out=$(run DISPLAY=:9 BUILD_FAILS=1)
status=$?
[[ $status -eq 1 ]] || fail "failed build: exit $status"
expect "failed build" "$out" "Building Mixora failed. The last lines of $top/build/run.log:"
expect "failed build" "$out" "error: it broke"
refuse "failed build" "$out" "program:"

[[ $failures -eq 0 ]] && echo "scripts/run: all cases passed"
exit $((failures > 0))
