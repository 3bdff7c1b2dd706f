#!/usr/bin/env bash
# Register search on screen (budget: within 100 ms of the debounce on a 10,000-item
# store): the interface built with the test settings, served by the optimised server
# with the demo business at that size, driven in Chromium. The page's own clock times
# the search request from leaving to the result tiles being painted.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
export TALLO_SERVER_BIN=${TALLO_SERVER_BIN:-$root/build/run/server/tallo-server}
export TALLO_BENCH_RENDER=1
[ -x "$TALLO_SERVER_BIN" ] || { echo "missing $TALLO_SERVER_BIN: run scripts/build run first" >&2; exit 1; }
cd "$root/web"
npx vitest run --config e2e/vitest.config.ts e2e/register-render.e2e.ts 2>&1 |
  grep -E 'register search shown|FAIL|Error' || { echo "register-render: no figure" >&2; exit 1; }
