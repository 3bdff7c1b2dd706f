// @vitest-environment jsdom
import { QueryClient } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installTestHost, type TestHost } from './testHost';

type Shell = typeof import('./restore') &
  typeof import('./outbox') &
  typeof import('./queryCache') &
  typeof import('./hostMirror');

// Each test starts from a fresh page load: new module state, empty web storage.
async function loadShell(): Promise<Shell> {
  vi.resetModules();
  return {
    ...(await import('./restore')),
    ...(await import('./outbox')),
    ...(await import('./queryCache')),
    ...(await import('./hostMirror')),
  };
}

const sale = (ref: string, at: string, note = '') => ({ ref, at, note });
const stored = (key: string): unknown => JSON.parse(localStorage.getItem(key) ?? 'null');
const row = (userId: string, key: unknown, data: unknown, fetchedAt = 1000) => ({
  userId,
  cacheKey: typeof key === 'string' ? key : JSON.stringify(key),
  data: typeof data === 'string' ? data : JSON.stringify(data),
  fetchedAt,
});
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

let host: TestHost;
let errors: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  localStorage.clear();
  host = installTestHost();
  errors = vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  host.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('restorePersistedCaches', () => {
  it('rebuilds wiped web storage from the host, keeping only offline queries', async () => {
    host.cache = [
      row('A', ['business', 'A'], { name: 'Duka' }, 5),
      row('A', ['products', 'till', 's1'], []),
      row('A', ['products', 's1', true], [{ cost: 3 }]),
      row('A', ['products', 's1', false], [{ id: 'i1' }], 7),
      row('A', ['sales', 's1'], []),
      row('A', '{"not":"a list"}', 1),
      row('A', ['stock', 's1'], '{broken'),
      row('B', ['stores', 'B'], [{ id: 's9' }], 9),
    ];
    host.outbox = [
      { userId: 'A', entry: JSON.stringify(sale('r1', '2026-03-01T10:00:00Z')) },
      { userId: 'A', entry: JSON.stringify(sale('r2', '2026-03-01T09:00:00Z')) },
      { userId: 'A', entry: 'not json' },
      { userId: 'A', entry: JSON.stringify({ at: '2026-03-01T08:00:00Z' }) },
    ];
    const shell = await loadShell();
    await shell.restorePersistedCaches();

    expect(stored('tallo-cache-A')).toEqual({
      v: 2,
      q: [
        { k: ['business', 'A'], d: { name: 'Duka' }, t: 5 },
        { k: ['products', 's1', false], d: [{ id: 'i1' }], t: 7 },
      ],
    });
    expect(stored('tallo-cache-B')).toEqual({
      v: 2,
      q: [{ k: ['stores', 'B'], d: [{ id: 's9' }], t: 9 }],
    });
    expect(shell.readOutbox('A').map((entry) => entry.ref)).toEqual(['r2', 'r1']);
    expect(shell.isMirrorReady()).toBe(true);
  });

  it("merges outboxes by ref, the host's copy winning, sorted by queue time", async () => {
    localStorage.setItem(
      'tallo-offline-A',
      JSON.stringify([
        sale('r1', '2026-03-01T10:00:00Z', 'local'),
        sale('r0', '2026-03-01T11:00:00Z'),
      ]),
    );
    const untouched = JSON.stringify({ v: 2, q: [{ k: ['stores', 'C'], d: [], t: 1 }] });
    localStorage.setItem('tallo-cache-C', untouched);
    host.outbox = [
      { userId: 'A', entry: JSON.stringify(sale('r1', '2026-03-01T10:00:00Z', 'host')) },
      { userId: 'A', entry: JSON.stringify(sale('r2', '2026-03-01T09:00:00Z')) },
    ];
    const shell = await loadShell();
    await shell.restorePersistedCaches();

    expect(shell.readOutbox<ReturnType<typeof sale>>('A')).toEqual([
      sale('r2', '2026-03-01T09:00:00Z'),
      sale('r1', '2026-03-01T10:00:00Z', 'host'),
      sale('r0', '2026-03-01T11:00:00Z'),
    ]);
    expect(localStorage.getItem('tallo-cache-C')).toBe(untouched);
    expect(host.outbox.map((r) => JSON.parse(r.entry).ref)).toEqual(['r2', 'r1', 'r0']);
  });

  it('runs once per page load, reading both host tables in parallel', async () => {
    host.held.add('cache_all');
    host.held.add('outbox_all');
    const shell = await loadShell();
    const first = shell.restorePersistedCaches();
    await flush();
    expect(host.calls.map((call) => call.command)).toEqual(['cache_all', 'outbox_all']);
    expect(shell.restorePersistedCaches()).toBe(first);
    host.release();
    await first;
    expect(host.calls).toHaveLength(2);
  });

  it('settles and logs when the host has no local store, leaving web storage as it was', async () => {
    localStorage.setItem('tallo-offline-A', JSON.stringify([sale('r1', '2026-03-01T10:00:00Z')]));
    host.failing.set('outbox_all', 'no local database');
    const shell = await loadShell();
    await shell.restorePersistedCaches();

    expect(errors).toHaveBeenCalledWith(
      'tallo: could not restore the local database',
      'no local database',
    );
    expect(shell.readOutbox('A').map((entry) => entry.ref)).toEqual(['r1']);
    expect(shell.isMirrorReady()).toBe(true);
    expect(host.callsOf('outbox_replace')).toEqual([]);
  });

  it('mirrors nothing to the host before the restore has settled', async () => {
    host.held.add('cache_all');
    host.outbox = [{ userId: 'A', entry: JSON.stringify(sale('r1', '2026-03-01T10:00:00Z')) }];
    const shell = await loadShell();
    const restoring = shell.restorePersistedCaches();

    expect(shell.writeOutbox('A', [sale('r9', '2026-03-01T12:00:00Z')])).toBe(true);
    shell.mirrorCache('A', [{ cacheKey: '["stores","A"]', data: '[]', fetchedAt: 1 }]);
    await flush();
    expect(host.callsOf('outbox_replace')).toEqual([]);

    host.release();
    await restoring;
    expect(host.callsOf('cache_replace')).toEqual([]);
    // The sale queued during the restore survives the merge and then reaches the host.
    expect(shell.readOutbox('A').map((entry) => entry.ref)).toEqual(['r1', 'r9']);
    expect(host.callsOf('outbox_replace')).toHaveLength(1);
    expect(host.outbox.map((r) => JSON.parse(r.entry).ref)).toEqual(['r1', 'r9']);
  });

  it('sends the host the sales only web storage held, and nothing when it has them all', async () => {
    const same = [sale('r1', '2026-03-01T09:00:00Z')];
    localStorage.setItem('tallo-offline-A', JSON.stringify(same));
    localStorage.setItem('tallo-offline-B', JSON.stringify([sale('r5', '2026-03-01T08:00:00Z')]));
    host.outbox = [{ userId: 'A', entry: JSON.stringify(same[0]) }];
    const shell = await loadShell();
    await shell.restorePersistedCaches();

    expect(host.callsOf('outbox_replace').map((args) => args.userId)).toEqual(['B']);
    expect(host.outbox.map((r) => [r.userId, JSON.parse(r.entry).ref])).toEqual([
      ['A', 'r1'],
      ['B', 'r5'],
    ]);
  });

  it('calls no host command outside the desktop', async () => {
    host.uninstall();
    const shell = await loadShell();
    await shell.restorePersistedCaches();
    expect(shell.writeOutbox('A', [sale('r1', 'x')])).toBe(true);
    shell.clearPersistedCaches();
    expect(host.calls).toEqual([]);
  });
});

describe('writeOutbox', () => {
  it('mirrors each change at once, and an empty queue removes the key and the host rows', async () => {
    const shell = await loadShell();
    await shell.restorePersistedCaches();
    shell.writeOutbox('A', [sale('r1', 'a'), sale('r2', 'b')]);
    shell.writeOutbox('B', [sale('r3', 'c')]);
    expect(host.outbox.map((r) => [r.userId, JSON.parse(r.entry).ref])).toEqual([
      ['A', 'r1'],
      ['A', 'r2'],
      ['B', 'r3'],
    ]);

    expect(shell.writeOutbox('A', [])).toBe(true);
    expect(localStorage.getItem('tallo-offline-A')).toBeNull();
    expect(host.callsOf('outbox_replace').at(-1)).toEqual({ userId: 'A', entries: [] });
    expect(host.outbox.map((r) => r.userId)).toEqual(['B']);
  });

  it('returns false and sends nothing when the device has no room', async () => {
    const shell = await loadShell();
    await shell.restorePersistedCaches();
    shell.writeOutbox('A', [sale('r1', 'a')]);
    const before = host.calls.length;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });

    expect(shell.writeOutbox('A', [sale('r1', 'a'), sale('r2', 'b')])).toBe(false);
    expect(host.calls.length).toBe(before);
    expect(shell.readOutbox('A').map((entry) => entry.ref)).toEqual(['r1']);
  });

  it('logs a rejected mirror and keeps the local copy', async () => {
    const shell = await loadShell();
    await shell.restorePersistedCaches();
    host.failing.set('outbox_replace', 'disk full');
    expect(shell.writeOutbox('A', [sale('r1', 'a')])).toBe(true);
    await flush();
    expect(errors).toHaveBeenCalledWith('tallo: outbox mirror failed', 'disk full');
    expect(shell.readOutbox('A')).toHaveLength(1);
  });

  it.each([['not json'], ['{"ref":"r1"}'], ['null']])('reads %s as an empty queue', async (raw) => {
    localStorage.setItem('tallo-offline-A', raw);
    const shell = await loadShell();
    expect(shell.readOutbox('A')).toEqual([]);
  });
});

describe('persistQueryCache', () => {
  async function readyShell() {
    vi.useFakeTimers();
    const shell = await loadShell();
    await shell.restorePersistedCaches();
    return shell;
  }

  it('writes one snapshot 1.5 s after the last of a burst, and one host replace 1.5 s later', async () => {
    const shell = await readyShell();
    const client = new QueryClient();
    const stop = shell.persistQueryCache(client, 'A');
    const writes = vi.spyOn(Storage.prototype, 'setItem');

    for (let i = 0; i < 3; i += 1) {
      client.setQueryData(['stores', 'A'], [{ id: `s${i}` }]);
      client.setQueryData(['products', 'till', 's1'], [{ id: 'search' }]);
      vi.advanceTimersByTime(1000);
    }
    expect(writes).not.toHaveBeenCalled();
    vi.advanceTimersByTime(500);
    expect(writes).toHaveBeenCalledTimes(1);
    const snapshot = stored('tallo-cache-A') as { v: number; q: { k: unknown; d: unknown }[] };
    expect(snapshot.v).toBe(2);
    expect(snapshot.q.map((item) => [item.k, item.d])).toEqual([[['stores', 'A'], [{ id: 's2' }]]]);

    expect(host.callsOf('cache_replace')).toEqual([]);
    vi.advanceTimersByTime(1500);
    expect(host.callsOf('cache_replace')).toEqual([
      {
        userId: 'A',
        entries: [
          {
            cacheKey: '["stores","A"]',
            data: '[{"id":"s2"}]',
            fetchedAt: client.getQueryState(['stores', 'A'])?.dataUpdatedAt,
          },
        ],
      },
    ]);
    stop();
  });

  it('sends one replace per account for snapshots inside one quiet period', async () => {
    const shell = await readyShell();
    const a = new QueryClient();
    const b = new QueryClient();
    const stops = [shell.persistQueryCache(a, 'A'), shell.persistQueryCache(b, 'B')];
    // Snapshots of A at 1.5 s and 3.1 s and of B at 2 s keep restarting the shared quiet period.
    a.setQueryData(['business', 'A'], { v: 1 });
    vi.advanceTimersByTime(500);
    b.setQueryData(['business', 'B'], { v: 1 });
    vi.advanceTimersByTime(1100);
    a.setQueryData(['business', 'A'], { v: 2 });
    vi.advanceTimersByTime(2999);
    expect(host.callsOf('cache_replace')).toEqual([]);
    vi.advanceTimersByTime(1);

    const replaces = host.callsOf('cache_replace');
    expect(replaces.map((args) => args.userId)).toEqual(['A', 'B']);
    expect(host.cache.map((r) => [r.userId, r.data])).toEqual([
      ['A', '{"v":2}'],
      ['B', '{"v":1}'],
    ]);
    stops.forEach((stop) => stop());
  });

  it('drops a waiting snapshot when stopped, and writes nothing when it starts', async () => {
    const shell = await readyShell();
    const client = new QueryClient();
    client.setQueryData(['stores', 'A'], []);
    const stop = shell.persistQueryCache(client, 'A');
    vi.advanceTimersByTime(5000);
    client.setQueryData(['stores', 'A'], [{ id: 's1' }]);
    stop();
    vi.advanceTimersByTime(5000);
    expect(localStorage.getItem('tallo-cache-A')).toBeNull();
    expect(host.callsOf('cache_replace')).toEqual([]);
  });

  it('logs a rejected cache mirror', async () => {
    const shell = await readyShell();
    host.failing.set('cache_replace', 'database lock poisoned');
    shell.mirrorCache('A', []);
    await vi.advanceTimersByTimeAsync(1500);
    expect(errors).toHaveBeenCalledWith('tallo: cache mirror failed', 'database lock poisoned');
  });
});

describe('hydrateQueryCache', () => {
  const NOW = Date.UTC(2026, 2, 1, 12);

  it.each([
    ['a fetch time in the past', 1000, 1000],
    ['a fetch time in the future', NOW + 60000, NOW],
    ['a zero fetch time', 0, 0],
    ['a fetch time that is not a number', '5', 0],
  ])('loads an item with %s', async (_name, t, updatedAt) => {
    vi.useFakeTimers({ now: NOW });
    localStorage.setItem(
      'tallo-cache-A',
      JSON.stringify({ v: 2, q: [{ k: ['stores', 'A'], d: [1], t }] }),
    );
    const shell = await loadShell();
    const client = new QueryClient();
    shell.hydrateQueryCache(client, 'A');
    expect(client.getQueryData(['stores', 'A'])).toEqual([1]);
    expect(client.getQueryState(['stores', 'A'])?.dataUpdatedAt).toBe(updatedAt);
  });

  it('never replaces data the cache already holds', async () => {
    localStorage.setItem(
      'tallo-cache-A',
      JSON.stringify({ v: 2, q: [{ k: ['stores', 'A'], d: ['old'], t: 1 }] }),
    );
    const shell = await loadShell();
    const client = new QueryClient();
    client.setQueryData(['stores', 'A'], ['fresh']);
    shell.hydrateQueryCache(client, 'A');
    expect(client.getQueryData(['stores', 'A'])).toEqual(['fresh']);
  });

  it.each([
    ['unreadable JSON', '{v:2', null],
    ['an item without a key', JSON.stringify({ v: 2, q: [{ d: 1, t: 1 }] }), null],
    ['another version', JSON.stringify({ v: 1, q: [] }), JSON.stringify({ v: 1, q: [] })],
  ])('with %s leaves the expected storage', async (_name, raw, after) => {
    localStorage.setItem('tallo-cache-A', raw);
    const shell = await loadShell();
    shell.hydrateQueryCache(new QueryClient(), 'A');
    expect(localStorage.getItem('tallo-cache-A')).toBe(after);
  });
});

describe('clearPersistedCaches', () => {
  it("removes every account's cache, here and in the host, but no outbox", async () => {
    vi.useFakeTimers();
    const shell = await loadShell();
    await shell.restorePersistedCaches();
    localStorage.setItem('tallo-cache-A', '{}');
    localStorage.setItem('tallo-cache-B', '{}');
    localStorage.setItem('tallo-locale', 'ny');
    shell.writeOutbox('A', [sale('r1', 'a')]);
    shell.mirrorCache('A', [{ cacheKey: '["stores","A"]', data: '[]', fetchedAt: 1 }]);
    host.failing.set('cache_clear', 'no local database');

    shell.clearPersistedCaches();
    await vi.advanceTimersByTimeAsync(3000);

    expect(Object.keys(localStorage).sort()).toEqual(['tallo-locale', 'tallo-offline-A']);
    expect(host.callsOf('cache_clear')).toHaveLength(1);
    // A snapshot still waiting would otherwise refill the host after the sign-out.
    expect(host.callsOf('cache_replace')).toEqual([]);
    expect(errors).toHaveBeenCalledWith('tallo: cache clear failed', 'no local database');
    expect(host.outbox).toHaveLength(1);
  });
});
