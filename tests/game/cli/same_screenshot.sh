#!/usr/bin/env bash
# hideseek BINARY WORKDIR: a headless GL run draws only the frames it reads, and the screenshot it
# takes is the same, byte for byte, as one from a run that draws every frame.
set -u
bin=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
# A hide round as a player starts it: the hide card on Home, three loading screens.
echo "tap UI/HomeCanvas/ModeSelectCanvas/Btn_ModeHide" >"$work/hide.txt"
shoot() {
  local name=$1
  shift
  "$bin" --headless --gl --seed 5 --script "$work/hide.txt" --data-dir "$work/data-$name" --log "$work/$name.log" \
    --size 640x360 --screenshot "$work/$name.png" --at 5.5 "$@" >/dev/null 2>&1 || fail "the $name run exited $?"
  [[ -s $work/$name.png ]] || fail "the $name run wrote no screenshot"
}
shoot lazy
shoot every --draw-every-frame
cmp "$work/lazy.png" "$work/every.png" || fail "the screenshots differ"
echo "ok: $(stat -c %s "$work/lazy.png") bytes, the same either way"
