#!/usr/bin/env bash
# hideseek BINARY WORKDIR: the game as a user runs it, by taps alone. The home road script ends in
# exit 0 with its three screenshots, two rounds (seek, then hide) each after three loading
# screens; and with --room 3 the round the hide card starts is played in the third room.
set -u
bin=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --headless --gl --size 1280x720 --seed 3 --data-dir "$work/data" --log "$work/road.log" \
  --script "$here/home_road.txt" >/dev/null 2>&1 || fail "the road run exited $?"
for shot in home loading round_menu; do [[ -s $shot.png ]] || fail "no $shot.png"; done
starts=$(grep -c "^\[GameMode\] Round start" road.log)
[[ $starts == 2 ]] || fail "$starts round starts, not 2"
grep -q "Round start: playerSeeker=True" road.log || fail "no seek round"
grep -q "Round start: playerSeeker=False" road.log || fail "no hide round"
[[ $(grep -c "^Show MREC" road.log) == 6 ]] || fail "not three loading screens per round"

printf 'wait 0.5\ntap UI/HomeCanvas/ModeSelectCanvas/Btn_ModeHide\n' >hide.txt
"$bin" --headless --room 3 --seed 3 --data-dir "$work/data3" --log "$work/room3.log" --script hide.txt \
  --seconds 5.5 >/dev/null 2>&1 || fail "the --room 3 run exited $?"
grep -q "Round start: playerSeeker=False" room3.log || fail "no hide round with --room 3"
grep -q "room 'Room3'" room3.log || fail "the --room 3 round was not in Room3"
echo "ok: $starts rounds by taps; --room 3 plays Room3"
