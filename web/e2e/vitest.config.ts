// End-to-end suites in Chromium against the real server:
//   npx vitest run --config e2e/vitest.config.ts
// TALLO_SERVER_BIN picks the server (default build/test/server/tallo-server);
// E2E_WEB_DIR with E2E_SKIP_BUILD=1 reuses an interface already built by buildWeb.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  root: fileURLToPath(new URL('..', import.meta.url)),
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    globalSetup: ['e2e/globalSetup.ts'],
    testTimeout: 60000,
    hookTimeout: 60000,
    // Two shared cores: one browser and one server at a time.
    fileParallelism: false,
  },
});
