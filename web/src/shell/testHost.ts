// An in-memory stand-in for the host bridge, for the shell's unit tests. It keeps
// the host store's rules: rows replaced per account, outbox rows in list order.
import type { CacheEntry, CacheRow, OutboxRow } from './host';

type Args = Record<string, unknown>;

export interface TestHost {
  cache: CacheRow[];
  outbox: OutboxRow[];
  calls: { command: string; args: Args }[];
  /** Commands that reject with this message instead of running. */
  failing: Map<string, string>;
  /** Commands whose answer waits until `release` is called. */
  held: Set<string>;
  release(): void;
  answers: Map<string, unknown>;
  callsOf(command: string): Args[];
  uninstall(): void;
}

interface HostWindow {
  __HOST_INTERNALS__?: { invoke(command: string, args?: Args): Promise<unknown> };
}

export function installTestHost(): TestHost {
  const waiting: (() => void)[] = [];
  const host: TestHost = {
    cache: [],
    outbox: [],
    calls: [],
    failing: new Map(),
    held: new Set(),
    answers: new Map(),
    release() {
      host.held.clear();
      for (const go of waiting.splice(0)) go();
    },
    callsOf(command) {
      return host.calls.filter((call) => call.command === command).map((call) => call.args);
    },
    uninstall() {
      delete (globalThis as HostWindow).__HOST_INTERNALS__;
    },
  };

  function run(command: string, args: Args): unknown {
    const failure = host.failing.get(command);
    if (failure !== undefined) throw failure;
    const userId = args.userId as string;
    switch (command) {
      case 'cache_all':
        return structuredClone(host.cache);
      case 'outbox_all':
        return structuredClone(host.outbox);
      case 'cache_replace':
        host.cache = host.cache.filter((row) => row.userId !== userId);
        for (const entry of args.entries as CacheEntry[]) host.cache.push({ userId, ...entry });
        return null;
      case 'outbox_replace':
        host.outbox = host.outbox.filter((row) => row.userId !== userId);
        for (const entry of args.entries as string[]) host.outbox.push({ userId, entry });
        return null;
      case 'cache_clear':
        host.cache = [];
        return null;
      default:
        if (host.answers.has(command)) return host.answers.get(command);
        throw `unknown command ${command}`;
    }
  }

  (globalThis as HostWindow).__HOST_INTERNALS__ = {
    invoke(command, args = {}) {
      host.calls.push({ command, args });
      const answer = () =>
        new Promise<unknown>((resolve, reject) => {
          try {
            resolve(run(command, args));
          } catch (error) {
            reject(error);
          }
        });
      if (!host.held.has(command)) return answer();
      return new Promise<void>((resolve) => waiting.push(resolve)).then(answer);
    },
  };
  return host;
}
