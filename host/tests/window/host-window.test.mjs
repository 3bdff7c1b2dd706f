// The real host window under Xvfb, driven through WebKitWebDriver: the page calls
// the host commands through the bridge, dialogs, nonces, the single instance and a
// store that cannot be opened.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { readdirSync, readlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { userEnvironment } from "./environment.mjs";
import {
  command,
  endSession,
  execute,
  executeAsync,
  invoke,
  startSession,
  waitFor,
  waitForInterface,
} from "./webdriver.mjs";

const binary = process.env.TALLO_HOST_BINARY;
assert.ok(binary, "TALLO_HOST_BINARY must name the tallo-pos executable");

async function withHost(environment, body) {
  const before = new Set(hostProcesses());
  const session = await startSession({ binary, env: environment.env });
  try {
    await waitForInterface(session);
    await body(session);
  } finally {
    await endSession(session);
    // Ending the session closes the window, which ends the host.
    const started = () => hostProcesses().filter((pid) => !before.has(pid));
    await waitFor(() => started().length === 0, "the host to exit", 20000).catch(() => {
      for (const pid of started()) process.kill(Number(pid), "SIGKILL");
    });
  }
  return session;
}

const rejection = (answer) => {
  assert.equal(answer.ok, false, `expected a rejection, got ${JSON.stringify(answer)}`);
  assert.equal(answer.type, "string");
  return answer.reason;
};

test("the page reaches every host command through the bridge", async () => {
  const environment = userEnvironment();
  await withHost(environment, async (session) => {
    const info = await invoke(session, "app_info");
    assert.deepEqual(info, {
      ok: true,
      result: {
        name: "Tallo POS",
        version: "1.1.0",
        identifier: "mw.tallo.pos",
        platform: "linux",
        dataDir: join(environment.data, "mw.tallo.pos"),
      },
    });
    const keys = await executeAsync(
      session,
      "const done = arguments[0]; window.__HOST_INTERNALS__.invoke('app_info').then((r) => done(Object.keys(r)));",
    );
    assert.deepEqual(keys, [
      "name",
      "version",
      "identifier",
      "platform",
      "dataDir",
    ]);

    const entries = [{ cacheKey: '["stores","u1"]', data: "[]", fetchedAt: 1700000000000 }];
    assert.deepEqual(await invoke(session, "cache_replace", { userId: "u1", entries }), {
      ok: true,
      result: null,
    });
    const cached = await invoke(session, "cache_all");
    assert.deepEqual(cached.result, [{ userId: "u1", ...entries[0] }]);
    const sales = [JSON.stringify({ ref: "r1", at: "2025-01-01" }), "not json"];
    await invoke(session, "outbox_replace", { userId: "u1", entries: sales });
    const outbox = await invoke(session, "outbox_all");
    assert.deepEqual(outbox.result, [
      { userId: "u1", entry: sales[0] },
      { userId: "u1", entry: sales[1] },
    ]);
    const stats = await invoke(session, "db_stats");
    assert.equal(stats.result.path, join(environment.data, "mw.tallo.pos", "tallo.db"));
    assert.equal(stats.result.cacheRows, 1);
    assert.equal(stats.result.queuedSales, 2);
    assert.ok(stats.result.bytes > 0);
    await invoke(session, "cache_clear");
    assert.deepEqual((await invoke(session, "cache_all")).result, []);

    assert.equal(
      rejection(await invoke(session, "cache_replace", { userId: "u1" })),
      'missing argument "entries" for command "cache_replace"',
    );
    assert.equal(
      rejection(
        await invoke(session, "cache_replace", {
          userId: "u1",
          entries: [{ cacheKey: "k", data: "d", fetchedAt: 1.5 }],
        }),
      ),
      'invalid argument "entries[0].fetchedAt" for command "cache_replace": expected a signed 64-bit integer',
    );
    assert.match(rejection(await invoke(session, "no_such_command")), /no_such_command/);

    assert.equal(
      rejection(await invoke(session, "open_external", { url: "tel:+265999" })),
      "only web links can be opened outside the till",
    );
    assert.deepEqual(await invoke(session, "open_external", { url: "  https://tallo.mw/help " }), {
      ok: true,
      result: null,
    });
    await waitFor(
      () => environment.openedLinks().includes("https://tallo.mw/help"),
      "the desktop to receive the link",
    );

    assert.match(
      rejection(await invoke(session, "save_file", { name: "r.pdf", data: "@@@" })),
      /^invalid file payload: /,
    );
    assert.match(rejection(await invoke(session, "save_file", { name: "r.pdf" })), /"data"/);
    assert.match(rejection(await invoke(session, "check_update")), /check_update/);
    assert.match(rejection(await invoke(session, "install_update")), /install_update/);

    // A call that does not carry the bridge token, as from a foreign frame.
    const forged = await executeAsync(
      session,
      `const done = arguments[0];
       window.webkit.messageHandlers.tallo
         .postMessage(JSON.stringify({ command: "app_info" }))
         .then((answer) => done(JSON.parse(answer)), (error) => done({ error: String(error) }));`,
    );
    assert.equal(forged.ok, false);
    assert.match(forged.message, /only from the till's own pages/);
  });
});

test("a telephone anchor opening a new window goes to the desktop; a plain one stays", async () => {
  const environment = userEnvironment();
  await withHost(environment, async (session) => {
    const handledByPage = await execute(
      session,
      `const plain = document.createElement("a");
       plain.href = "tel:+265111";
       document.body.append(plain);
       let reached = false;
       document.addEventListener("click", (e) => { reached = true; e.preventDefault(); }, { once: true });
       plain.click();
       const blank = document.createElement("a");
       blank.href = "tel:+265222";
       blank.target = "_blank";
       document.body.append(blank);
       blank.click();
       return reached;`,
    );
    assert.equal(handledByPage, true);
    await waitFor(() => environment.openedLinks().includes("tel:+265222"), "the tel: handler");
    assert.ok(!environment.openedLinks().includes("tel:+265111"));
  });
});

test("every HTML response gets fresh nonces and the fallback serves the document", async () => {
  await withHost(userEnvironment(), async (session) => {
    const served = await executeAsync(
      session,
      `const done = arguments[0];
       const get = async (path) => {
         const response = await fetch(path);
         return { policy: response.headers.get("content-security-policy"),
                  type: response.headers.get("content-type"), text: await response.text() };
       };
       Promise.all(["/index.html", "/index.html", "/app/sales", "/assets/missing.js",
                    "/nowhere/"].map(get))
         .then(done, (error) => done({ error: String(error) }));`,
    );
    assert.ok(Array.isArray(served), JSON.stringify(served));
    const nonces = served.map(({ policy }) => {
      const script = /script-src [^;]*'nonce-([0-9a-f]+)'/.exec(policy ?? "");
      const style = /style-src [^;]*'nonce-([0-9a-f]+)'/.exec(policy ?? "");
      assert.ok(script && style, `no nonces in ${policy}`);
      return { script: script[1], style: style[1] };
    });
    assert.notEqual(nonces[0].script, nonces[1].script);
    assert.notEqual(nonces[0].style, nonces[1].style);
    for (const [i, response] of served.entries()) {
      assert.match(response.type, /^text\/html/);
      assert.ok(!response.text.includes("__HOST_STYLE_NONCE__"));
      assert.ok(response.text.includes(`nonce="${nonces[i].style}"`));
      assert.match(response.policy, /connect-src 'self' [^;]*http:\/\/127\.0\.0\.1:54321/);
      assert.match(response.policy, /object-src 'none'/);
    }
    const script = await execute(
      session,
      "return fetch(document.querySelector('script[src]').src).then((r) => r.headers.get('content-type'));",
    );
    assert.match(script, /^text\/javascript/);
  });
});

test("confirm waits for the answer: Cancel leaves things unchanged, OK goes ahead", async () => {
  await withHost(userEnvironment(), async (session) => {
    const ask = (key) =>
      execute(
        session,
        `setTimeout(() => {
           window.__answer = confirm("Discard this offline sale?");
           if (window.__answer) localStorage.setItem(arguments[0], "discarded");
         }, 0);`,
        [key],
      );
    const alertText = () =>
      waitFor(
        () => command(session, "GET", "/alert/text").catch(() => null),
        "the confirmation",
      );
    await ask("tallo-test-cancel");
    assert.equal(await alertText(), "Discard this offline sale?");
    await command(session, "POST", "/alert/dismiss", {});
    assert.deepEqual(
      await execute(session, "return [window.__answer, localStorage.getItem('tallo-test-cancel')];"),
      [false, null],
    );
    await ask("tallo-test-ok");
    await alertText();
    await command(session, "POST", "/alert/accept", {});
    assert.deepEqual(
      await execute(session, "return [window.__answer, localStorage.getItem('tallo-test-ok')];"),
      [true, "discarded"],
    );
  });
});

function hostProcesses() {
  return readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .filter((pid) => {
      try {
        return readlinkSync(`/proc/${pid}/exe`) === binary;
      } catch {
        return false;
      }
    });
}

function x11(...args) {
  const result = spawnSync("python3", [join(import.meta.dirname, "x11.py"), ...args], {
    encoding: "utf8",
  });
  assert.equal(result.status, 0, result.stderr);
  return result.stdout.trim();
}

function mainWindow() {
  const info = spawnSync("xwininfo", ["-name", "Tallo POS"], { encoding: "utf8" });
  const id = /Window id: (0x[0-9a-f]+)/.exec(info.stdout);
  assert.ok(id, `no "Tallo POS" window: ${info.stderr}`);
  return { id: Number(id[1]), viewable: /Map State: IsViewable/.test(info.stdout) };
}

test("a second launch hands over to the first, which presents its window", async () => {
  const environment = userEnvironment();
  await withHost(environment, async () => {
    assert.equal(hostProcesses().length, 1);
    const window = mainWindow();
    assert.ok(window.viewable);
    // As if the window had been minimised and another program had the focus.
    x11("unmap", String(window.id));
    x11("focus-root");
    await waitFor(() => !mainWindow().viewable, "the window to be hidden");
    assert.notEqual(Number(x11("focus")), window.id);

    const second = spawn(binary, [], { env: environment.env, stdio: "ignore" });
    const code = await new Promise((resolve) => second.on("exit", resolve));
    assert.equal(code, 0);
    assert.equal(hostProcesses().length, 1);
    await waitFor(() => mainWindow().viewable, "the window to be shown again");
    await waitFor(() => Number(x11("focus")) === window.id, "the window to take the focus");
  });
});

test("a store that cannot be opened is reported and the window still opens", async () => {
  const environment = userEnvironment();
  writeFileSync(join(environment.data, "mw.tallo.pos"), "not a folder");
  const session = await withHost(environment, async (session) => {
    const answer = await invoke(session, "cache_all");
    assert.match(rejection(answer), /local database/);
    const info = await invoke(session, "app_info");
    assert.equal(info.result.platform, "linux");
  });
  assert.match(
    session.stderr,
    /tallo: local database unavailable: could not create .*mw\.tallo\.pos: /,
  );
});
