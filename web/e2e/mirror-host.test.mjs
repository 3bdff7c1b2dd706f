// The offline mirror in the desktop host's real window (WebKitWebDriver under Xvfb),
// on the helpers of the host's own window tests:
//   TALLO_HOST_BINARY=<tallo-pos> xvfb-run -a node --test web/e2e/mirror-host.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { userEnvironment } from '../../host/tests/window/environment.mjs';
import { withHost } from '../../host/tests/window/hostRuns.mjs';
import {
  command,
  execute,
  invoke,
  waitFor,
  waitForInterface,
} from '../../host/tests/window/webdriver.mjs';

const binary = process.env.TALLO_HOST_BINARY;
assert.ok(binary, 'TALLO_HOST_BINARY must name the tallo-pos executable');

const USER = 'a1111111-1111-4111-8111-111111111111';
const sale = (ref, at) => ({ ref, at, total: 1500, lines: [{ id: 'i1', qty: 1 }] });

const hostCall = async (session, command, args) => {
  const answer = await invoke(session, command, args);
  assert.equal(answer.ok, true, `${command}: ${answer.reason}`);
  return answer.result;
};

const readKey = (session, key) =>
  execute(session, 'return localStorage.getItem(arguments[0]);', [key]);

// Web storage lost, as on a reinstalled web view; the page then starts again.
async function wipeAndReload(session, seed = {}) {
  await execute(
    session,
    'localStorage.clear(); for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem(k, v);',
    [seed],
  );
  await command(session, 'POST', '/refresh', {});
  await waitForInterface(session);
}

test('queued sales and the offline cache survive wiped web storage and a restart', async () => {
  const environment = userEnvironment();
  const local = sale('r0', '2026-03-01T11:00:00.000Z');

  await withHost({ binary, environment }, async (session) => {
    // A sale queued while the host's store was out of reach lives only in web
    // storage; the start-up restore hands it to the host.
    await wipeAndReload(session, { [`tallo-offline-${USER}`]: JSON.stringify([local]) });
    const rows = await waitFor(async () => {
      const list = await hostCall(session, 'outbox_all');
      return list.length > 0 && list;
    }, 'the queued sale in the host store');
    assert.deepEqual(
      rows.map((row) => [row.userId, JSON.parse(row.entry)]),
      [[USER, local]],
    );

    await hostCall(session, 'outbox_replace', {
      userId: USER,
      entries: [
        sale('r2', '2026-03-01T10:00:00.000Z'),
        sale('r1', '2026-03-01T09:00:00.000Z'),
        local,
      ].map((entry) => JSON.stringify(entry)),
    });
    await hostCall(session, 'cache_replace', {
      userId: USER,
      entries: [
        {
          cacheKey: JSON.stringify(['stores', USER]),
          data: '[{"id":"s1"}]',
          fetchedAt: 1700000000000,
        },
        { cacheKey: JSON.stringify(['products', 'till', 's1', 'milk']), data: '[]', fetchedAt: 1 },
      ],
    });
  });

  await withHost({ binary, environment }, async (session) => {
    await wipeAndReload(session);
    const outbox = await waitFor(
      () => readKey(session, `tallo-offline-${USER}`),
      'the restored outbox',
    );
    assert.deepEqual(
      JSON.parse(outbox).map((entry) => entry.ref),
      ['r1', 'r2', 'r0'],
    );
    assert.deepEqual(JSON.parse(await readKey(session, `tallo-cache-${USER}`)), {
      v: 2,
      q: [{ k: ['stores', USER], d: [{ id: 's1' }], t: 1700000000000 }],
    });
  });
});
