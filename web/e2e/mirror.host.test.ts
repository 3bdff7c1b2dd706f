import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDriver, type HostDriver, type HostSession } from './mirror-webdriver';

const binary = process.env.TALLO_HOST_BINARY;
if (!binary) throw new Error('set TALLO_HOST_BINARY to the built tallo-pos');

const USER = 'a1111111-1111-4111-8111-111111111111';
const sale = (ref: string, at: string) => ({ ref, at, total: 1500, lines: [{ id: 'i1', qty: 1 }] });

const INVOKE = `
  const [command, args, done] = arguments;
  window.__HOST_INTERNALS__.invoke(command, args).then(
    (result) => done({ ok: true, result }),
    (error) => done({ ok: false, error: String(error) }),
  );`;

async function invoke<T>(session: HostSession, command: string, args: object = {}): Promise<T> {
  const answer = await session.executeAsync<{ ok: boolean; result: T; error: string }>(
    INVOKE,
    command,
    args,
  );
  if (!answer.ok) throw new Error(`${command}: ${answer.error}`);
  return answer.result;
}

async function waitUntil<T>(read: () => Promise<T>, done: (value: T) => boolean): Promise<T> {
  const deadline = Date.now() + 15000;
  for (;;) {
    const value = await read();
    if (done(value) || Date.now() > deadline) return value;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const readKey = (session: HostSession, key: string) =>
  session.execute<string | null>('return localStorage.getItem(arguments[0]);', key);

// The page has started once its root is rendered; the restore runs at start-up.
async function opened(session: HostSession): Promise<void> {
  await waitUntil(
    () =>
      session.execute<boolean>(
        `return document.readyState === 'complete' && !!document.getElementById('root')?.childElementCount;`,
      ),
    Boolean,
  );
}

async function wipeAndReload(
  session: HostSession,
  seed: Record<string, string> = {},
): Promise<void> {
  await session.execute(
    'localStorage.clear(); for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem(k, v);',
    seed,
  );
  await session.refresh();
  await opened(session);
}

describe('offline mirror in the desktop window', () => {
  let driver: HostDriver;
  beforeAll(async () => {
    driver = await startDriver(binary);
  });
  afterAll(async () => {
    await driver?.stop();
  });

  it('keeps queued sales and the offline cache through wiped web storage and a restart', async () => {
    let session = await driver.start();
    await opened(session);

    // A sale queued while the host's store was out of reach lives only in web storage;
    // the start-up restore hands it to the host.
    const local = [sale('r0', '2026-03-01T11:00:00.000Z')];
    await wipeAndReload(session, { [`tallo-offline-${USER}`]: JSON.stringify(local) });
    const rows = await waitUntil(
      () => invoke<{ userId: string; entry: string }[]>(session, 'outbox_all'),
      (list) => list.length > 0,
    );
    expect(rows.map((row) => [row.userId, JSON.parse(row.entry)])).toEqual([[USER, local[0]]]);

    // More sales and cached reads in the host's store, then web storage is lost.
    await invoke(session, 'outbox_replace', {
      userId: USER,
      entries: [
        sale('r2', '2026-03-01T10:00:00.000Z'),
        sale('r1', '2026-03-01T09:00:00.000Z'),
        local[0],
      ].map((entry) => JSON.stringify(entry)),
    });
    await invoke(session, 'cache_replace', {
      userId: USER,
      entries: [
        {
          cacheKey: JSON.stringify(['stores', USER]),
          data: '[{"id":"s1","name":"Main"}]',
          fetchedAt: 1700000000000,
        },
        {
          cacheKey: JSON.stringify(['products', 'till', 's1', 'milk']),
          data: '[]',
          fetchedAt: 1700000000000,
        },
      ],
    });
    await session.close();

    session = await driver.start();
    await opened(session);
    await wipeAndReload(session);
    const outbox = await waitUntil(
      () => readKey(session, `tallo-offline-${USER}`),
      (value) => value !== null,
    );
    expect((JSON.parse(outbox ?? '[]') as { ref: string }[]).map((entry) => entry.ref)).toEqual([
      'r1',
      'r2',
      'r0',
    ]);
    expect(JSON.parse((await readKey(session, `tallo-cache-${USER}`)) ?? 'null')).toEqual({
      v: 2,
      q: [{ k: ['stores', USER], d: [{ id: 's1', name: 'Main' }], t: 1700000000000 }],
    });
    await session.close();
  });
});
