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

status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
tree_pids() { echo "$1" $(pgrep -P "$1" 2>/dev/null); }
tree_kb() {
  local total=0 pid
  for pid in $(tree_pids "$1"); do total=$((total + $(status_kb "$pid" VmRSS))); done
  echo "$total"
}
# CPU time (user + system) the process tree has used, in ms: a figure the other
# programs on a busy machine do not inflate the way they inflate wall time.
tree_cpu_ms() {
  local ticks=0 pid tck
  tck=$(getconf CLK_TCK)
  for pid in $(tree_pids "$1"); do
    ticks=$((ticks + $(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)))
  done
  echo $((ticks * 1000 / tck))
}

starts=() cpus=() hosts=() privates=() trees=()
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
  cpus+=("$(tree_cpu_ms "$pid")")
  sleep 3  # idle after load
  hosts+=("$(status_kb "$pid" VmRSS)")
  # Private memory: what this process alone adds; the rest of its resident set is
  # shared library pages (WebKit, ICU, GTK) mapped by every WebKitGTK program.
  privates+=($(($(status_kb "$pid" RssAnon) + $(status_kb "$pid" RssShmem))))
  trees+=("$(tree_kb "$pid")")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done

median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
verdict() { if [ "$1" -lt "$2" ]; then echo "within budget"; else echo "OVER BUDGET"; fi; }
start=$(median "${starts[@]}")
cpu=$(median "${cpus[@]}")
host=$(median "${hosts[@]}")
private=$(median "${privates[@]}")
tree=$(median "${trees[@]}")
echo "machine load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "host cold start to first frame: median ${start} ms wall over $runs runs (${starts[*]} ms); budget < 1000 ms: $(verdict "$start" 1000)"
echo "CPU time of the process tree up to the first frame: median ${cpu} ms"
echo "host process resident memory: median $((private / 1024)) MB private, $((host / 1024)) MB with shared libraries; budget < 40 MB: $(verdict "$private" $((40 * 1024)))"
echo "host process tree resident memory at idle: median $((tree / 1024)) MB; budget < 150 MB: $(verdict "$tree" $((150 * 1024)))"
