#!/usr/bin/env bash
# Interface checks: types, lint, formatting and unit tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root/web"
npx tsc -b
npm run --silent lint
npm run --silent format:check
npx vitest run --passWithNoTests
