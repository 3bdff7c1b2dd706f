// A sale rung up in the real host while the backend is gone is queued, outlives the
// loss of the web view's whole storage and a restart of the till, and reaches the
// backend exactly once when it is back.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, rmSync } from "node:fs";
import { basename, join } from "node:path";
import { after, before, test } from "node:test";

import { DEMO, startBackend } from "./backend.mjs";
import { userEnvironment } from "./environment.mjs";
import {
  bodyText,
  clickWhen,
  enabledButton,
  signInAndUnlock,
  typeInto,
  withHost,
} from "./hostRuns.mjs";
import { execute, invoke, waitFor } from "./webdriver.mjs";

const binary = process.env.TALLO_HOST_BINARY;
const origin = process.env.TALLO_HOST_BACKEND_ORIGIN ?? "http://127.0.0.1:54321";
assert.ok(binary, "TALLO_HOST_BINARY must name the tallo-pos executable");

const account = { email: DEMO.email, password: DEMO.password, pin: DEMO.ownerPin };

let backend;
before(async () => {
  backend = await startBackend({ hostBinary: binary, origin });
});
after(async () => {
  await backend?.stop();
});

function sql(query) {
  const run = spawnSync("sqlite3", ["-readonly", join(backend.data, "tallo.db"), query], {
    encoding: "utf8",
  });
  if (run.status !== 0) throw new Error(`sqlite3 failed: ${run.stderr}`);
  return run.stdout.trim();
}

// The account's queued sales in the page's local storage, with the account's user id.
const pageOutbox = (session) =>
  execute(
    session,
    `const key = Object.keys(localStorage).find((k) => k.startsWith('tallo-offline-'));
     return key ? { userId: key.slice('tallo-offline-'.length),
                    list: JSON.parse(localStorage.getItem(key)) } : null;`,
  ).catch(() => null);

async function hostOutbox(session) {
  const answer = await invoke(session, "outbox_all");
  assert.equal(answer.ok, true, `outbox_all: ${answer.reason}`);
  return answer.result.map((row) => ({ userId: row.userId, ref: JSON.parse(row.entry).ref }));
}

const statusBar = (session) =>
  execute(
    session,
    `return [...document.querySelectorAll('[role=status]')]
       .map((node) => node.innerText).find((text) => /Online|Offline/.test(text)) ?? null;`,
  ).catch(() => null);

test(
  "a sale queued while the backend is gone survives wiped web storage and a restart, and is sent once",
  {
    timeout: 600000,
  },
  async () => {
    const environment = userEnvironment();
    const run = { binary, environment, args: [`--interface=${backend.web}`] };
    const salesBefore = Number(sql("SELECT count(*) FROM sales"));

    const queued = await withHost(run, async (session) => {
      await signInAndUnlock(session, account);
      const search = "input[aria-label='Search items by name or code']";
      await typeInto(session, search, "rice");
      await clickWhen(
        session,
        "an item in stock",
        `return [...document.querySelectorAll('button[aria-label]')]
         .find((b) => / in stock$/.test(b.getAttribute('aria-label')) && !b.disabled) ?? null;`,
      );

      // The backend goes away with the sale in the cart.
      await backend.pause();
      await clickWhen(
        session,
        "the charge button",
        `return [...document.querySelectorAll('button')]
         .find((b) => /^Charge MK/.test(b.textContent.trim()) && !b.disabled) ?? null;`,
      );
      await enabledButton(session, "Exact cash");
      // Notes every text shown from now on: a busy machine may miss a short-lived toast.
      await execute(
        session,
        `window.seenTexts = [];
         new MutationObserver(() => window.seenTexts.push(document.body.innerText))
           .observe(document.body, { childList: true, subtree: true, characterData: true });`,
      );
      await enabledButton(session, "Complete sale");
      await waitFor(
        () =>
          execute(session, "return window.seenTexts.some((text) => text.includes(arguments[0]));", [
            "saved on this device and will sync automatically.",
          ]),
        "the offline sale notification",
      );
      await waitFor(
        async () => (await statusBar(session))?.includes("1 sale waiting to sync"),
        "the status bar to show the queued sale",
      );
      const { userId, list } = await waitFor(() => pageOutbox(session), "the page's outbox");
      assert.equal(list.length, 1);
      assert.equal(list[0].error, undefined);
      // It is already in the host's store when the till closes.
      const mirrored = JSON.stringify([{ userId, ref: list[0].ref }]);
      await waitFor(
        async () => JSON.stringify(await hostOutbox(session)) === mirrored,
        "the queued sale in the host's store",
      );
      return { userId, entry: list[0] };
    });
    assert.equal(Number(sql("SELECT count(*) FROM sales")), salesBefore);

    // The web view's storage is lost as on a reinstall: its whole data folder goes,
    // while the host's own store stays.
    const webData = join(environment.data, basename(binary));
    assert.ok(existsSync(join(webData, "localstorage")), `web storage expected in ${webData}`);
    rmSync(webData, { recursive: true, force: true });
    rmSync(join(environment.root, "cache", basename(binary)), { recursive: true, force: true });
    await backend.resume();

    await withHost(run, async (session) => {
      // The account's session went with the web storage, the queued sale did not.
      await waitFor(
        async () => (await execute(session, "return location.hash;").catch(() => "")) === "#/auth",
        "the sign-in page",
        120000,
      );
      const restored = await waitFor(() => pageOutbox(session), "the restored outbox");
      assert.deepEqual(restored, { userId: queued.userId, list: [queued.entry] });

      await signInAndUnlock(session, account);
      // Online and unlocked, the till sends what waits at once.
      await waitFor(
        async () => (await pageOutbox(session)) === null && (await statusBar(session)) === null,
        "the queued sale to be sent",
        120000,
      );
      assert.deepEqual(await hostOutbox(session), []);
      assert.doesNotMatch(await bodyText(session), /not recorded/);
    });

    const ref = queued.entry.ref;
    assert.match(ref, /^[0-9a-f-]{36}$/);
    assert.equal(sql(`SELECT count(*) FROM sales WHERE client_ref = '${ref}'`), "1");
    assert.equal(Number(sql("SELECT count(*) FROM sales")), salesBefore + 1);
    // Dated when it was rung up, not when it arrived.
    const createdAt = sql(`SELECT created_at FROM sales WHERE client_ref = '${ref}'`);
    assert.equal(Date.parse(createdAt), Date.parse(queued.entry.at));
  },
);
