#!/usr/bin/env bash
# hideseek BINARY WORKDIR: what the command line cannot honour ends the run before the game starts,
# with exit code 2 and one line on stderr naming it; --help lists the flags and exits 0.
set -u
bin=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
echo "not a folder" >"$work/file"
failed=0

# expect CODE TEXT ARGS...: the run exits CODE, and TEXT is in its one stderr line (or in stdout for 0).
expect() {
  local code=$1 text=$2 rc=0
  shift 2
  "$bin" "$@" >"$work/out" 2>"$work/err" || rc=$?
  local said=$work/err
  [[ $code == 0 ]] && said=$work/out
  if [[ $rc != "$code" ]]; then
    echo "FAIL: hideseek $* exited $rc, not $code"; cat "$work/err"; failed=1
  elif [[ $code != 0 && $(wc -l <"$work/err") != 1 ]]; then
    echo "FAIL: hideseek $* printed $(wc -l <"$work/err") lines on stderr, not one"; cat "$work/err"; failed=1
  elif ! grep -qF -- "$text" "$said"; then
    echo "FAIL: hideseek $* did not say \"$text\""; cat "$said"; failed=1
  else
    echo "ok: hideseek $*: $(head -n 1 "$said")"
  fi
}

expect 0 "--draw-every-frame" --help
expect 2 "unknown flag --headles" --headles
expect 2 "--room" --headless --room 99
expect 2 "--start-mode" --headless --start-mode 7
expect 2 "--seconds" --headless --seconds nan
expect 2 "--dt" --headless --dt 1e-30
expect 2 "--frames" --headless --frames 4294967296
expect 2 "not the flag --headless" --log --headless
expect 2 "--gl" --headless --screenshot "$work/shot.png"
expect 2 "cannot read the script" --headless --data-dir "$work/data" --script "$work/missing.txt"
expect 2 "cannot use the data folder" --headless --data-dir "$work/file/below"
[[ -e $work/--headless ]] && { echo "FAIL: a file named --headless was written"; failed=1; }
exit $failed
