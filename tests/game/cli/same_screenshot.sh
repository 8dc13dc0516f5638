#!/usr/bin/env bash
# hideseek BINARY WORKDIR: a headless GL run draws only the frames it reads, and the screenshot it
# takes is the same, byte for byte, as one from a run that draws every frame.
set -u
bin=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
# A hide round as a player starts it: the hide card on Home, three loading screens.
printf 'wait 0.5\ntap UI/HomeCanvas/ModeSelectCanvas/Btn_ModeHide\n' >"$work/hide.txt"
shoot() {
  local name=$1
  shift
  "$bin" --headless --gl --seed 5 --script "$work/hide.txt" --data-dir "$work/data-$name" --log "$work/$name.log" \
    --size 640x360 --screenshot "$work/$name.png" --at 6 "$@" >/dev/null 2>&1 || fail "the $name run exited $?"
  [[ -s $work/$name.png ]] || fail "the $name run wrote no screenshot"
  grep -q "Round start: playerSeeker=False" "$work/$name.log" || fail "the $name run began no hide round"
}
shoot lazy
shoot every --draw-every-frame
cmp "$work/lazy.png" "$work/every.png" || fail "the screenshots differ"
echo "ok: $(stat -c %s "$work/lazy.png") bytes, the same either way"
