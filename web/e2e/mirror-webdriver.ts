// A small W3C WebDriver client for WebKitWebDriver driving the desktop host's own
// window, and the temporary folders that keep one run's host apart from the next.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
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
        close: () => call('DELETE', at),
      };
    },
    async stop() {
      driver.kill('SIGTERM');
      await new Promise((resolve) => driver.once('exit', resolve));
      rmSync(home, { recursive: true, force: true });
    },
  };
}
