#!/usr/bin/env bash
# The desktop host's real window under Xvfb, driven through WebKitWebDriver: the
# bridge and every host command, dialogs, nonces, the single instance, a local
# store that cannot be opened, start-up to the PIN screen against a real
# tallo-server on the backend origin the host was built for, and a sale queued while
# that server is down that outlives wiped web storage and a restart, then is sent
# once. Uses the sanitized build of scripts/build test (TALLO_HOST_BINARY and
# TALLO_SERVER_BIN pick others).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
binary="${TALLO_HOST_BINARY:-$root/build/test/host/tallo-pos}"
if [ ! -x "$binary" ]; then
  echo "missing $binary: run scripts/build test first" >&2
  exit 1
fi
# Tests find the host's processes by their executable, which the system names in full.
binary=$(realpath "$binary")
build_dir=$(dirname "$(dirname "$binary")")
export TALLO_SERVER_BIN="${TALLO_SERVER_BIN:-$build_dir/server/tallo-server}"
if [ ! -x "$TALLO_SERVER_BIN" ]; then
  echo "missing $TALLO_SERVER_BIN: run scripts/build test first" >&2
  exit 1
fi
origin=$(sed -n 's/^TALLO_BACKEND_ORIGIN:[A-Z]*=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)
export TALLO_HOST_BACKEND_ORIGIN="${origin:-http://127.0.0.1:54321}"
for tool in WebKitWebDriver xvfb-run xwininfo python3 node; do
  if ! command -v "$tool" >/dev/null; then
    echo "missing $tool: run scripts/setup" >&2
    exit 1
  fi
done
# GTK and WebKit keep their caches until exit by design; real faults still abort.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TALLO_HOST_BINARY="$binary"
export NO_AT_BRIDGE=1
unset DBUS_SESSION_BUS_ADDRESS
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  node --test --test-concurrency=1 --test-timeout=300000 --test-reporter=spec \
  "$root/host/tests/window/host-window.test.mjs" \
  "$root/host/tests/window/startup.test.mjs" \
  "$root/host/tests/window/outbox-restart.test.mjs" \
  "$root/web/e2e/mirror-host.test.mjs"
