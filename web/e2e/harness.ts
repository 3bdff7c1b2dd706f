// End-to-end harness: the built interface served by the real server on a fresh data
// folder, driven in Debian's Chromium through playwright-core.
//
// The interface is built once with fixed settings (see buildWeb). Chromium resolves
// the fixed origin E2E_ORIGIN to whichever free port this run's server took, so one
// build serves every server and the page calls its backend on its own origin.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { createHmac } from 'node:crypto';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { startWebFront, type WebFront } from './webFront';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';

export const WEB_DIR = fileURLToPath(new URL('..', import.meta.url));
export const REPO_DIR = resolve(WEB_DIR, '..');

/** The address the page is opened at and built for. */
export const E2E_ORIGIN = 'http://tallo-e2e.test';
const E2E_HOST = new URL(E2E_ORIGIN).host;

// Test-only secrets: the server signs with this, and the page's publishable key is an
// anonymous token signed with it, exactly as the server would mint one.
const JWT_SECRET = 'e2e-only-jwt-secret-0123456789abcdef0123456789';

function base64Url(value: string | Buffer): string {
  return Buffer.from(value).toString('base64url');
}

function signHs256(claims: object): string {
  const head = base64Url(JSON.stringify({ alg: 'HS256', typ: 'JWT' }));
  const body = base64Url(JSON.stringify(claims));
  const signature = createHmac('sha256', JWT_SECRET).update(`${head}.${body}`).digest();
  return `${head}.${body}.${base64Url(signature)}`;
}

export const PUBLISHABLE_KEY = signHs256({
  iss: 'tallo',
  ref: 'e2e',
  role: 'anon',
  iat: 1767225600,
  exp: 2082758400,
});

/** Where the interface built for these tests lives. */
export const E2E_WEB_OUT = process.env.E2E_WEB_DIR ?? join(REPO_DIR, 'build', 'e2e-web');

/** Builds the interface with the test settings (no CAPTCHA). */
export function buildWeb(outDir: string = E2E_WEB_OUT): void {
  const result = spawnSync('npx', ['vite', 'build', '--outDir', outDir, '--emptyOutDir'], {
    cwd: WEB_DIR,
    stdio: ['ignore', 'ignore', 'inherit'],
    env: {
      ...process.env,
      SUPABASE_URL: E2E_ORIGIN,
      SUPABASE_PUBLISHABLE_KEY: PUBLISHABLE_KEY,
      TALLO_CAPTCHA_SITE_KEY: '',
      TALLO_SITE_ORIGIN: E2E_ORIGIN,
      TALLO_BACKEND_URL: E2E_ORIGIN,
    },
  });
  if (result.status !== 0) throw new Error('building the interface for e2e failed');
}

function serverBinary(): string {
  const candidates = [
    process.env.TALLO_SERVER_BIN,
    join(REPO_DIR, 'build/test/server/tallo-server'),
    join(REPO_DIR, 'build/run/server/tallo-server'),
  ].filter((path): path is string => Boolean(path));
  const found = candidates.find((path) => existsSync(path));
  if (!found) throw new Error(`no tallo-server found; set TALLO_SERVER_BIN (tried ${candidates})`);
  return found;
}

export async function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address();
      probe.close(() => done(typeof address === 'object' && address ? address.port : 0));
    });
  });
}

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

// A server whose file answers are broken makes every page wait for its load event;
// one clear failure up front beats a timeout in every test.
async function checkServesInterface(url: string, child: ChildProcess, log: string): Promise<void> {
  try {
    const page = await (await fetch(`${url}/auth`)).text();
    if (page.includes('<div id="root">')) return;
  } catch {
    // Reported below.
  }
  child.kill('SIGKILL');
  throw new Error(`tallo-server did not serve the interface's start page at /auth:\n${log}`);
}

export interface TestServer {
  /** The port the browser's test origin points at. */
  port: number;
  /** The server's own address, for calls from the test process. */
  url: string;
  dataDir: string;
  stop(): Promise<void>;
}

export interface ServerOptions {
  /** Extra command-line flags, such as a lower sign-in rate limit. */
  flags?: string[];
}

/** The real server with a fresh data folder on a free port, serving the e2e build. */
export async function startServer(options: ServerOptions = {}): Promise<TestServer> {
  const port = await freePort();
  const dataDir = mkdtempSync(join(tmpdir(), 'tallo-e2e-'));
  const child: ChildProcess = spawn(
    serverBinary(),
    [
      `--listen=127.0.0.1:${port}`,
      `--data=${dataDir}`,
      `--web=${E2E_WEB_OUT}`,
      `--api-url=${E2E_ORIGIN}`,
      `--site-url=${E2E_ORIGIN}`,
      '--auto-confirm',
      ...(options.flags ?? []),
    ],
    {
      env: { ...process.env, TALLO_PUBLISHABLE_KEY: PUBLISHABLE_KEY, TALLO_JWT_SECRET: JWT_SECRET },
      stdio: ['ignore', 'ignore', 'pipe'],
    },
  );
  let log = '';
  child.stderr?.on('data', (chunk: Buffer) => {
    log += chunk.toString();
  });
  const url = `http://127.0.0.1:${port}`;
  let front: WebFront | null = null;
  const deadline = Date.now() + 20000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`tallo-server exited early:\n${log}`);
    try {
      const answer = await fetch(`${url}/auth/v1/health`, { headers: { apikey: PUBLISHABLE_KEY } });
      if (answer.status < 500) break;
    } catch {
      // Not listening yet.
    }
    if (Date.now() > deadline) throw new Error(`tallo-server did not start:\n${log}`);
    await sleep(100);
  }
  // E2E_FRONT=node serves the interface files from this process and passes the API
  // through, for server builds whose static file answers are broken.
  if (process.env.E2E_FRONT === 'node') {
    front = await startWebFront(E2E_WEB_OUT, port);
  } else {
    await checkServesInterface(url, child, log);
  }
  return {
    port: front?.port ?? port,
    url,
    dataDir,
    async stop() {
      await front?.stop();
      if (child.exitCode === null) {
        const ended = new Promise((done) => child.once('exit', done));
        child.kill('SIGTERM');
        await Promise.race([ended, sleep(5000)]);
        if (child.exitCode === null) child.kill('SIGKILL');
      }
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

/** Chromium with the test origin pointed at `server`; each launch has a fresh profile. */
export async function launchBrowser(server: TestServer): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      `--host-resolver-rules=MAP ${E2E_HOST} 127.0.0.1:${server.port}`,
      // The test origin is plain http; the page is treated as the secure site it is in use.
      `--unsafely-treat-insecure-origin-as-secure=${E2E_ORIGIN}`,
    ],
  });
}

export const WIDE = { width: 1280, height: 800 };
export const NARROW = { width: 390, height: 844 };

/** A fresh browser context (empty storage) at the given size. */
export async function newContext(
  browser: Browser,
  viewport: { width: number; height: number } = WIDE,
): Promise<BrowserContext> {
  return browser.newContext({ viewport, baseURL: E2E_ORIGIN, locale: 'en-GB' });
}

/** A page that fails the test on any uncaught page error. */
export async function newPage(context: BrowserContext): Promise<{ page: Page; errors: string[] }> {
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  return { page, errors };
}

// The test process never subscribes to changes; Node 20 has no WebSocket for the
// realtime part of the client to construct, so it gets one that refuses to open.
class NoRealtime {
  constructor() {
    throw new Error('realtime is not used by the e2e tests');
  }
}

/** A supabase-js client for the test process, talking straight to the server. */
export function nodeClient(server: TestServer): SupabaseClient {
  return createClient(server.url, PUBLISHABLE_KEY, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    realtime: { transport: NoRealtime as never },
  });
}

let sequence = 0;

/** A unique address for one test. */
export function uniqueEmail(label = 'owner'): string {
  sequence += 1;
  return `${label}-${Date.now().toString(36)}-${sequence}@shop.example`;
}

export const PASSWORD = 'Kwacha2026!';

/** Creates a confirmed account (the server auto-confirms) and returns its address. */
export async function createAccount(server: TestServer, email = uniqueEmail()): Promise<string> {
  const { error } = await nodeClient(server).auth.signUp({ email, password: PASSWORD });
  if (error) throw new Error(`sign-up failed: ${error.message}`);
  return email;
}

/** Signs in through the sign-in page as a person would. */
export async function signInThroughPage(page: Page, email: string, password = PASSWORD) {
  await page.goto('/auth');
  await page.getByLabel('Business email').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Sign in', exact: true }).last().click();
}

/** Everything one test file needs, started together and stopped together. */
export interface E2E {
  server: TestServer;
  browser: Browser;
  stop(): Promise<void>;
}

export async function startE2E(options: ServerOptions = {}): Promise<E2E> {
  const server = await startServer(options);
  let browser: Browser;
  try {
    browser = await launchBrowser(server);
  } catch (error) {
    await server.stop();
    throw error;
  }
  return {
    server,
    browser,
    async stop() {
      await browser.close().catch(() => undefined);
      await server.stop();
    },
  };
}
