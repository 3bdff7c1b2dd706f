import { fileURLToPath } from 'node:url';
import { loadEnv } from 'vite';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { BUILD_SETTING_NAMES } from './src/env';

const webDir = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig(({ mode }) => {
  // The process environment wins over .env, .env.local, .env.<mode> and
  // .env.<mode>.local. Only the named settings are copied into the bundle, so a
  // server secret in the same environment can never end up in the page.
  const loaded = loadEnv(mode, webDir, '');
  const settings = Object.fromEntries(
    BUILD_SETTING_NAMES.map((name) => [name, loaded[name] ?? '']),
  );
  return {
    plugins: [react(), tailwindcss()],
    define: { __TALLO_BUILD_ENV__: JSON.stringify(settings) },
    build: { target: 'es2022', sourcemap: false },
    test: {
      include: ['src/**/*.test.{ts,tsx}'],
      environment: 'node',
    },
  };
});
