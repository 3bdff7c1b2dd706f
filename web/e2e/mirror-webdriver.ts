// A small W3C WebDriver client for WebKitWebDriver driving the desktop host's own
// window, and the temporary folders that keep one run's host apart from the next.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => resolve(typeof address === 'object' && address ? address.port : 0));
    });
  });
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

// Host processes started for this run: the binary, with this run's HOME.
function hostRunning(binary: string, home: string): boolean {
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const argv0 = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0];
      if (argv0 !== binary) continue;
      if (readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home}`))
        return true;
    } catch {
      // The process ended while it was being read.
    }
  }
  return false;
}

export interface HostSession {
  /** Runs a script in the page and returns its value. */
  execute<T>(script: string, ...args: unknown[]): Promise<T>;
  /** Runs a script whose last argument is the callback that ends it. */
  executeAsync<T>(script: string, ...args: unknown[]): Promise<T>;
  refresh(): Promise<void>;
  close(): Promise<void>;
}

export interface HostDriver {
  /** Starts the host under automation; every session shares the same data folders. */
  start(): Promise<HostSession>;
  stop(): Promise<void>;
}

export async function startDriver(binary: string): Promise<HostDriver> {
  const home = mkdtempSync(join(tmpdir(), 'tallo-mirror-e2e-'));
  const port = await freePort();
  const driver: ChildProcess = spawn(
    process.env.WEBKIT_WEBDRIVER ?? '/usr/bin/WebKitWebDriver',
    [`--port=${port}`],
    {
      env: {
        ...process.env,
        HOME: home,
        XDG_DATA_HOME: join(home, 'data'),
        XDG_CONFIG_HOME: join(home, 'config'),
        XDG_CACHE_HOME: join(home, 'cache'),
        XDG_RUNTIME_DIR: join(home, 'runtime'),
      },
      stdio: ['ignore', 'inherit', 'inherit'],
    },
  );
  const base = `http://127.0.0.1:${port}`;

  async function call<T>(method: string, path: string, body?: unknown): Promise<T> {
    const response = await fetch(base + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(30000),
    }).catch((error: Error) => {
      throw new Error(`WebDriver ${method} ${path}: ${error.message}`);
    });
    const answer = (await response.json()) as { value: T & { error?: string; message?: string } };
    if (!response.ok) {
      throw new Error(
        `WebDriver ${method} ${path}: ${answer.value?.error} ${answer.value?.message}`,
      );
    }
    return answer.value;
  }

  for (let tries = 0; ; tries += 1) {
    try {
      await call('GET', '/status');
      break;
    } catch (error) {
      if (tries > 100) throw error;
      await sleep(100);
    }
  }

  return {
    async start() {
      const { sessionId } = await call<{ sessionId: string }>('POST', '/session', {
        capabilities: {
          alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } },
        },
      });
      const at = `/session/${sessionId}`;
      return {
        execute: (script, ...args) => call('POST', `${at}/execute/sync`, { script, args }),
        executeAsync: (script, ...args) => call('POST', `${at}/execute/async`, { script, args }),
        refresh: () => call('POST', `${at}/refresh`, {}),
        async close() {
          // The driver closes the host's one window and then ends the process; with
          // the window already gone it answers "no such window", which is fine here.
          await call('DELETE', at).catch((error: Error) => {
            if (!error.message.includes('no such window')) throw error;
          });
          // A host still shutting down would take the next start's hand-over instead.
          for (let waited = 0; hostRunning(binary, home); waited += 100) {
            if (waited > 10000) throw new Error('the host did not end after its session');
            await sleep(100);
          }
        },
      };
    },
    async stop() {
      if (driver.exitCode === null && driver.signalCode === null) {
        const exited = new Promise((resolve) => driver.once('exit', resolve));
        driver.kill('SIGTERM');
        await exited;
      }
      // WebKit's helper processes may still be writing their caches for a moment.
      rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });
    },
  };
}
