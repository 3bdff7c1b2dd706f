#!/usr/bin/env bash
# End-to-end tests: the interface, built with test settings, served by the real
# server from build/test on a fresh data folder, driven in Debian's Chromium.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
export TALLO_SERVER_BIN=${TALLO_SERVER_BIN:-$root/build/test/server/tallo-server}
if [ ! -x "$TALLO_SERVER_BIN" ]; then
  echo "50-e2e: $TALLO_SERVER_BIN is missing; run scripts/build test first" >&2
  exit 1
fi
cd "$root/web"
npx vitest run --config e2e/vitest.config.ts
