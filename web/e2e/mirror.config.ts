// The offline mirror in the desktop host's real window (WebKitWebDriver under Xvfb):
//   TALLO_HOST_BINARY=<path to tallo-pos> xvfb-run -a npx vitest run --config e2e/mirror.config.ts
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  root: fileURLToPath(new URL('..', import.meta.url)),
  test: {
    include: ['e2e/mirror*.test.ts'],
    environment: 'node',
    testTimeout: 120000,
    hookTimeout: 60000,
    fileParallelism: false,
  },
});
