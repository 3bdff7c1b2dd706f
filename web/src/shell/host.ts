// The page's side of the host bridge: the presence test and the one way to call a
// host command. The host answers with JSON and rejects with a plain message string.

/** A persisted query as the host's store keeps it. */
export interface CacheEntry {
  cacheKey: string;
  data: string;
  fetchedAt: number;
}

export interface CacheRow extends CacheEntry {
  userId: string;
}

export interface OutboxRow {
  userId: string;
  entry: string;
}

/** What `check_update` offers when a newer release is published. */
export interface UpdateOffer {
  version: string;
  currentVersion: string;
  notes: string | null;
}

export interface AppInfo {
  name: string;
  version: string;
  identifier: string;
  platform: string;
  dataDir: string | null;
}

export interface DbStats {
  path: string;
  bytes: number;
  cacheRows: number;
  queuedSales: number;
}

type NoArgs = Record<string, never> | undefined;

interface HostCommands {
  cache_all: { args: NoArgs; result: CacheRow[] };
  cache_replace: { args: { userId: string; entries: CacheEntry[] }; result: null };
  cache_clear: { args: NoArgs; result: null };
  outbox_all: { args: NoArgs; result: OutboxRow[] };
  outbox_replace: { args: { userId: string; entries: string[] }; result: null };
  db_stats: { args: NoArgs; result: DbStats };
  app_info: { args: NoArgs; result: AppInfo };
  open_external: { args: { url: string }; result: null };
  save_file: { args: { name: string; data: string }; result: string | null };
  check_update: { args: NoArgs; result: UpdateOffer | null };
  install_update: { args: NoArgs; result: null };
}

export type HostCommand = keyof HostCommands;

interface Invoker {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

interface HostGlobals {
  __HOST__?: { core?: Partial<Invoker> };
  __HOST_INTERNALS__?: Partial<Invoker>;
}

function hostGlobals(): HostGlobals {
  return globalThis as HostGlobals;
}

/** True when the page runs inside the desktop host. */
export function isDesktop(): boolean {
  const g = hostGlobals();
  return g.__HOST_INTERNALS__ !== undefined || g.__HOST__ !== undefined;
}

function invoker(): Invoker | null {
  const g = hostGlobals();
  const core = g.__HOST__?.core;
  if (core && typeof core.invoke === 'function') return core as Invoker;
  const internals = g.__HOST_INTERNALS__;
  if (internals && typeof internals.invoke === 'function') return internals as Invoker;
  return null;
}

/** Calls a host command; rejects with the host's message, or when there is no host. */
export async function invokeHost<C extends HostCommand>(
  command: C,
  ...args: HostCommands[C]['args'] extends NoArgs ? [] : [HostCommands[C]['args']]
): Promise<HostCommands[C]['result']> {
  const target = invoker();
  if (!target) throw new Error('The desktop app is not running.');
  // The bridge expects to be called as a method of the object that owns it.
  return (await target.invoke(command, args[0] ?? {})) as HostCommands[C]['result'];
}
