#!/usr/bin/env bash
# hideseek BINARY WORKDIR: a windowed run with no display says so in one line and exits 1 at once,
# rather than drawing into nothing.
set -u
bin=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --data-dir "$work/data" >"$work/out" 2>"$work/err" || rc=$?
cat "$work/err"
fail() { echo "FAIL: $*"; exit 1; }
[[ $rc == 1 ]] || fail "exit code $rc, not 1"
[[ $(wc -l <"$work/err") == 1 ]] || fail "stderr holds $(wc -l <"$work/err") lines, not one"
grep -q "no display" "$work/err" || fail "the line does not say there is no display"
grep -q -- "--headless" "$work/err" && grep -q "xvfb-run" "$work/err" || fail "the line does not say how to run"
echo "ok"
