import { defineConfig } from 'vitest/config';

// Each test file starts its own server (harness.ts), so files may run side by side;
// two at a time matches the machines the suite runs on.
export default defineConfig({
  test: {
    include: ['**/*.test.ts'],
    exclude: ['node_modules/**'],
    environment: 'node',
    testTimeout: 30000,
    hookTimeout: 60000,
    maxWorkers: 2,
    isolate: true,
  },
});
