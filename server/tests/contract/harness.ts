/**
 * Contract test harness: starts the real tallo-server on a fresh data folder and a free
 * port, on SQLite, or on PostgreSQL when TALLO_TEST_PG_URL is set (a fresh database per
 * server), and hands out supabase-js clients that talk to it.
 *
 *   import { startServer, type TestServer } from './harness';
 *   let server: TestServer;
 *   beforeAll(async () => { server = await startServer(); });     // auto-confirm sign-ups
 *   afterAll(() => server.stop());
 *
 *   const account = await server.newAccount();   // confirmed account, signed-in client
 *   await account.client.rpc('setup_business', { ... });
 *   const res = await server.request('/rest/v1/stores', { token: account.session.access_token });
 *   const mail = await server.waitForMail('ana@example.test');   // newest .eml to that address
 *
 * Options: autoConfirm (default true), captcha (starts a stub verifier: token "pass"
 * passes, anything else fails), limits, otpExpiry, args, env. Environment:
 * TALLO_SERVER_BIN (default build/test/server/tallo-server), TALLO_TEST_PG_URL.
 */
import { createClient, type Session, type SupabaseClient, type User } from '@supabase/supabase-js';
import { spawn, execFileSync, type ChildProcess } from 'node:child_process';
import { randomBytes, createHmac } from 'node:crypto';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer, request as httpRequest, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

export interface Limits {
  signIn?: number;
  refresh?: number;
  verify?: number;
  otp?: number;
  email?: number;
  mailInterval?: number;
}

export interface ServerOptions {
  autoConfirm?: boolean;
  captcha?: boolean;
  limits?: Limits;
  otpExpiry?: number;
  jwtExpiry?: number;
  args?: string[];
  env?: Record<string, string>;
}

export interface Mail {
  file: string;
  to: string;
  subject: string;
  text: string;
  link: string | null;
  code: string | null;
}

export interface Account {
  email: string;
  password: string;
  client: SupabaseClient;
  session: Session;
  user: User;
}

export interface RequestOptions {
  method?: string;
  headers?: Record<string, string>;
  body?: unknown;
  token?: string; // Bearer token; the publishable key when absent
  apikey?: string | null; // null sends no apikey header
}

/** The CAPTCHA verifier stub: what it was asked, and how it answered. */
export interface CaptchaStub {
  url: string;
  calls: { secret: string; response: string; remoteip: string }[];
  close(): Promise<void>;
}

const generous: Required<Limits> = {
  signIn: 100000,
  refresh: 100000,
  verify: 100000,
  otp: 100000,
  email: 100000,
  mailInterval: 60,
};

/** A memory-backed storage adapter, so each client keeps its own session in Node. */
export function memoryStorage() {
  const items = new Map<string, string>();
  return {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
  };
}

class NoWebSocket {
  constructor() {
    throw new Error('realtime is not used by these tests');
  }
}

let counter = 0;
/** A unique e-mail address for this run. */
export function uniqueEmail(prefix = 'user'): string {
  counter += 1;
  return `${prefix}-${Date.now().toString(36)}-${counter}-${randomBytes(3).toString('hex')}@example.test`;
}

export async function startCaptchaStub(): Promise<CaptchaStub> {
  const calls: CaptchaStub['calls'] = [];
  const server: Server = createServer((req, res) => {
    let body = '';
    req.on('data', (chunk) => (body += chunk));
    req.on('end', () => {
      const form = new URLSearchParams(body);
      const call = {
        secret: form.get('secret') ?? '',
        response: form.get('response') ?? '',
        remoteip: form.get('remoteip') ?? '',
      };
      calls.push(call);
      const ok = call.response === 'pass' && call.secret === captchaSecret;
      res.setHeader('Content-Type', 'application/json');
      res.end(
        JSON.stringify(
          ok
            ? { success: true, 'error-codes': [] }
            : { success: false, 'error-codes': ['invalid-input-response'] },
        ),
      );
    });
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    url: `http://127.0.0.1:${port}/siteverify`,
    calls,
    close: () => new Promise<void>((done) => server.close(() => done())),
  };
}

const captchaSecret = 'captcha-secret-for-tests';
export const jwtSecret = `contract-tests-secret-${'x'.repeat(32)}`;

/** The PostgreSQL client the tests run SQL with: the server's version when installed. */
export const psql = existsSync('/usr/lib/postgresql/15/bin/psql')
  ? '/usr/lib/postgresql/15/bin/psql'
  : 'psql';

function pgDatabase(): { url: string; drop: () => void } | null {
  const base = process.env.TALLO_TEST_PG_URL;
  if (!base) return null;
  const name = `tallo_t_${Date.now().toString(36)}_${randomBytes(4).toString('hex')}`;
  execFileSync(psql, [base, '-v', 'ON_ERROR_STOP=1', '-qc', `CREATE DATABASE ${name}`], {
    stdio: 'pipe',
  });
  const url = new URL(base);
  url.pathname = `/${name}`;
  return {
    url: url.toString(),
    drop: () => {
      try {
        execFileSync(psql, [base, '-qc', `DROP DATABASE IF EXISTS ${name} WITH (FORCE)`], {
          stdio: 'pipe',
        });
      } catch {
        // a database left behind is removed with the throw-away cluster
      }
    },
  };
}

export class TestServer {
  readonly url: string;
  readonly key: string;
  readonly dataDir: string;
  readonly captcha: CaptchaStub | null;
  /** The PostgreSQL database this server uses, or null on its SQLite file. */
  readonly dbUrl: string | null;
  private readonly proc: ChildProcess;
  private readonly log: string[];
  private readonly dropDb: (() => void) | null;

  constructor(init: {
    url: string;
    key: string;
    dataDir: string;
    captcha: CaptchaStub | null;
    dbUrl: string | null;
    proc: ChildProcess;
    log: string[];
    dropDb: (() => void) | null;
  }) {
    this.url = init.url;
    this.key = init.key;
    this.dataDir = init.dataDir;
    this.captcha = init.captcha;
    this.dbUrl = init.dbUrl;
    this.proc = init.proc;
    this.log = init.log;
    this.dropDb = init.dropDb;
  }

  /** Everything the server wrote to standard error so far. */
  logs(): string {
    return this.log.join('');
  }

  /** A supabase-js client with its own in-memory session storage. */
  client(): SupabaseClient {
    return createClient(this.url, this.key, {
      auth: {
        storage: memoryStorage(),
        autoRefreshToken: false,
        persistSession: true,
        detectSessionInUrl: false,
      },
      // Node 20 has no WebSocket; nothing here subscribes to realtime, so none is needed.
      realtime: { transport: NoWebSocket as never },
    });
  }

  /** A fresh account (confirmed through its mail when the server does not auto-confirm), signed in. */
  async newAccount(email = uniqueEmail(), password = 'correct-horse-42'): Promise<Account> {
    const client = this.client();
    const { data, error } = await client.auth.signUp({ email, password });
    if (error) throw error;
    let session = data.session;
    if (!session) {
      const mail = await this.waitForMail(email);
      const verified = await client.auth.verifyOtp({
        email,
        token: mail.code ?? '',
        type: 'email',
      });
      if (verified.error) throw verified.error;
      session = verified.data.session;
    }
    if (!session) throw new Error('no session after sign-up');
    return { email, password, client, session, user: session.user };
  }

  /** A raw HTTP request to the server; sends the publishable key unless told otherwise. */
  async request(path: string, opts: RequestOptions = {}): Promise<Response> {
    const headers: Record<string, string> = { ...(opts.headers ?? {}) };
    if (opts.apikey !== null) headers.apikey ??= opts.apikey ?? this.key;
    if (opts.token) headers.Authorization = `Bearer ${opts.token}`;
    let body: string | undefined;
    if (opts.body !== undefined) {
      body = typeof opts.body === 'string' ? opts.body : JSON.stringify(opts.body);
      headers['Content-Type'] ??= 'application/json';
    }
    return fetch(this.url + path, {
      method: opts.method ?? (body ? 'POST' : 'GET'),
      headers,
      body,
      redirect: 'manual',
    });
  }

  /** Every mail written so far, oldest first. */
  mails(to?: string): Mail[] {
    const dir = join(this.dataDir, 'mail');
    const files = existsSync(dir)
      ? readdirSync(dir)
          .filter((f) => f.endsWith('.eml'))
          .sort()
      : [];
    return files
      .map((f) => parseMail(join(dir, f)))
      .filter((m) => !to || m.to === to.toLowerCase());
  }

  /** The newest mail to `to`, waiting up to `timeoutMs` for one newer than `after` mails. */
  async waitForMail(to: string, opts: { after?: number; timeoutMs?: number } = {}): Promise<Mail> {
    const deadline = Date.now() + (opts.timeoutMs ?? 5000);
    for (;;) {
      const found = this.mails(to);
      if (found.length > (opts.after ?? 0)) return found[found.length - 1];
      if (Date.now() > deadline) throw new Error(`no mail to ${to}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  /** Signs arbitrary claims with the server's JWT secret (for forged and expired tokens). */
  sign(
    claims: Record<string, unknown>,
    header: Record<string, unknown> = { alg: 'HS256', typ: 'JWT' },
  ): string {
    const enc = (v: unknown) => Buffer.from(JSON.stringify(v)).toString('base64url');
    const input = `${enc(header)}.${enc(claims)}`;
    return `${input}.${createHmac('sha256', jwtSecret).update(input).digest('base64url')}`;
  }

  async stop(): Promise<void> {
    if (this.proc.exitCode === null) {
      const exited = new Promise((done) => this.proc.once('exit', done));
      this.proc.kill('SIGTERM');
      await exited;
    }
    await this.captcha?.close();
    this.dropDb?.();
    rmSync(this.dataDir, { recursive: true, force: true });
  }
}

function parseMail(file: string): Mail {
  const raw = readFileSync(file, 'utf8').replace(/\r\n/g, '\n');
  const split = raw.indexOf('\n\n');
  const head = raw.slice(0, split);
  const text = raw.slice(split + 2);
  const header = (name: string) =>
    new RegExp(`^${name}: (.*)$`, 'mi').exec(head)?.[1]?.trim() ?? '';
  return {
    file,
    to: header('To').toLowerCase(),
    subject: header('Subject'),
    text,
    link: /^(https?:\/\/\S+\/auth\/v1\/verify\?\S+)$/m.exec(text)?.[1] ?? null,
    code: /\b(\d{6})\b/.exec(text)?.[1] ?? null,
  };
}

export async function startServer(opts: ServerOptions = {}): Promise<TestServer> {
  const bin = resolve(repoRoot, process.env.TALLO_SERVER_BIN ?? 'build/test/server/tallo-server');
  const dataDir = mkdtempSync(join(tmpdir(), 'tallo-contract-'));
  const limits = { ...generous, ...(opts.limits ?? {}) };
  const captcha = opts.captcha ? await startCaptchaStub() : null;
  const db = pgDatabase();
  const args = [
    '--listen',
    '127.0.0.1:0',
    '--data',
    dataDir,
    '--rate-sign-in',
    String(limits.signIn),
    '--rate-refresh',
    String(limits.refresh),
    '--rate-verify',
    String(limits.verify),
    '--rate-otp',
    String(limits.otp),
    '--rate-email',
    String(limits.email),
    '--mail-interval',
    String(limits.mailInterval),
    '--cors-origin',
    'http://127.0.0.1:5173',
  ];
  if (opts.autoConfirm ?? true) args.push('--auto-confirm');
  if (opts.otpExpiry) args.push('--otp-expiry', String(opts.otpExpiry));
  if (opts.jwtExpiry) args.push('--jwt-expiry', String(opts.jwtExpiry));
  if (db) args.push('--db', db.url);
  if (captcha) args.push('--captcha-verify-url', captcha.url);
  args.push(...(opts.args ?? []));
  const env: Record<string, string> = {
    ...(process.env as Record<string, string>),
    TALLO_JWT_SECRET: jwtSecret,
    ...(captcha ? { TALLO_CAPTCHA_SECRET: captchaSecret } : {}),
    ...(opts.env ?? {}),
  };
  delete env.TALLO_TEST_PG_URL;

  const proc = spawn(bin, args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
  const log: string[] = [];
  const url = await new Promise<string>((done, fail) => {
    const timer = setTimeout(
      () => fail(new Error(`server did not start:\n${log.join('')}`)),
      30000,
    );
    proc.stderr!.setEncoding('utf8');
    proc.stderr!.on('data', (chunk: string) => {
      log.push(chunk);
      if (process.env.TALLO_TEST_SERVER_LOG) process.stderr.write(chunk);
      const m = /listening on (http:\/\/\S+)/.exec(log.join(''));
      if (m) {
        clearTimeout(timer);
        done(m[1]);
      }
    });
    proc.once('exit', (code) => {
      clearTimeout(timer);
      fail(new Error(`server exited with ${code}:\n${log.join('')}`));
    });
    proc.once('error', (e) => {
      clearTimeout(timer);
      fail(e);
    });
  });
  const key = readFileSync(join(dataDir, 'secrets', 'publishable_key'), 'utf8').trim();
  return new TestServer({
    url,
    key,
    dataDir,
    captcha,
    dbUrl: db?.url ?? null,
    proc,
    log,
    dropDb: db?.drop ?? null,
  });
}

/** A request sent exactly as written (fetch would tidy the path or refuse some headers). */
export function rawRequest(
  url: string,
  path: string,
  headers: Record<string, string> = {},
  body?: string,
) {
  return new Promise<{
    status: number;
    headers: Record<string, string | string[] | undefined>;
    body: string;
  }>((done, fail) => {
    const u = new URL(url);
    const req = httpRequest(
      {
        host: u.hostname,
        port: u.port,
        path,
        method: body === undefined ? 'GET' : 'POST',
        headers,
      },
      (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (c) => (text += c));
        res.on('end', () =>
          done({ status: res.statusCode ?? 0, headers: res.headers, body: text }),
        );
      },
    );
    req.on('error', fail);
    if (body !== undefined) req.write(body);
    req.end();
  });
}
