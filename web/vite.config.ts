import { fileURLToPath } from 'node:url';
import { loadEnv, type Plugin } from 'vite';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { BUILD_SETTING_NAMES } from './src/env';

const webDir = fileURLToPath(new URL('.', import.meta.url));

// sonner adds its styles as a <style> element at run time, which the host's policy
// (a style nonce) refuses. The app imports sonner/dist/styles.css instead, and the
// build drops the run-time insertion; a sonner that inserts differently fails the
// build rather than shipping unstyled toasts.
function sonnerStylesFromFile(): Plugin {
  const module = /[\\/]node_modules[\\/]sonner[\\/]dist[\\/]index\.mjs$/;
  const insertion = /^__insertCSS\("(?:[^"\\]|\\.)*"\);$/m;
  return {
    name: 'tallo:sonner-styles-from-file',
    apply: 'build',
    transform(code, id) {
      if (!module.test(id)) return null;
      if (!insertion.test(code)) this.error('sonner no longer inserts its styles as expected');
      return { code: code.replace(insertion, ''), map: null };
    },
  };
}

// The host allows the CAPTCHA provider in its content policy only for an interface
// built with a site key; this mark in index.html tells it so (see host/src/serve).
function captchaMark(siteKey: string): Plugin {
  return {
    name: 'tallo:captcha-mark',
    transformIndexHtml() {
      if (!siteKey.trim()) return [];
      return [
        { tag: 'meta', attrs: { name: 'tallo-captcha', content: 'turnstile' }, injectTo: 'head' },
      ];
    },
  };
}

export default defineConfig(({ mode, command }) => {
  // A build started from a test runner (NODE_ENV=test) is still the production
  // interface: React's development build would be measured and tested instead.
  if (command === 'build' && process.env.NODE_ENV === 'test') process.env.NODE_ENV = 'production';
  // The process environment wins over .env, .env.local, .env.<mode> and
  // .env.<mode>.local. Only the named settings are copied into the bundle, so a
  // server secret in the same environment can never end up in the page.
  const loaded = loadEnv(mode, webDir, '');
  const settings = Object.fromEntries(
    BUILD_SETTING_NAMES.map((name) => [name, loaded[name] ?? '']),
  );
  return {
    plugins: [
      react(),
      tailwindcss(),
      sonnerStylesFromFile(),
      captchaMark(settings.TALLO_CAPTCHA_SITE_KEY),
    ],
    define: {
      __TALLO_BUILD_ENV__: JSON.stringify(settings),
    },
    build: { target: 'es2022', sourcemap: false },
    test: {
      include: ['src/**/*.test.{ts,tsx}'],
      environment: 'node',
    },
  };
});
