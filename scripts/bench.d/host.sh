#!/usr/bin/env bash
# Host budgets: cold start to the first painted frame of the interface, and the
# resident memory of the host process (and of its whole process tree) once idle.
# Runs the optimised build under its own Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
binary="${TALLO_HOST_BINARY:-$root/build/run/host/tallo-pos}"
runs=${TALLO_BENCH_RUNS:-5}
if [ -z "${TALLO_BENCH_INNER:-}" ]; then
  export TALLO_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" bash "$0"
fi
[ -x "$binary" ] || { echo "missing $binary: run scripts/build run first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
export NO_AT_BRIDGE=1 TALLO_BENCH=1
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
tree_kb() {
  local total=0 pid
  for pid in $1 $(pgrep -P "$1" 2>/dev/null) $(pgrep -P "$(pgrep -d, -P "$1")" 2>/dev/null); do
    total=$((total + $(rss_kb "$pid")))
  done
  echo "$total"
}

starts=() hosts=() trees=()
for i in $(seq "$runs"); do
  log="$work/stderr-$i"
  begin=$(date +%s%N)
  "$binary" 2>"$log" &
  pid=$!
  for _ in $(seq 300); do
    grep -q "first frame" "$log" && break
    sleep 0.02
  done
  end=$(date +%s%N)
  grep -q "first frame" "$log" || { echo "run $i: no first frame"; cat "$log"; kill "$pid"; exit 1; }
  starts+=($(((end - begin) / 1000000)))
  sleep 3  # idle after load
  hosts+=("$(rss_kb "$pid")")
  trees+=("$(tree_kb "$pid")")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done

median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
verdict() { if [ "$1" -lt "$2" ]; then echo "within budget"; else echo "OVER BUDGET"; fi; }
start=$(median "${starts[@]}")
host=$(median "${hosts[@]}")
tree=$(median "${trees[@]}")
echo "host cold start to first frame: median ${start} ms over $runs runs (${starts[*]} ms); budget < 1000 ms: $(verdict "$start" 1000)"
echo "host process resident memory: median $((host / 1024)) MB; budget < 40 MB: $(verdict "$host" $((40 * 1024)))"
echo "host process tree resident memory at idle: median $((tree / 1024)) MB; budget < 150 MB: $(verdict "$tree" $((150 * 1024)))"
