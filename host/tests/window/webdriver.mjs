// A minimal W3C WebDriver client for WebKitWebDriver driving the host's own window.
import { spawn } from "node:child_process";
import { createServer } from "node:net";
import { setTimeout as sleep } from "node:timers/promises";

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts WebKitWebDriver with `env` (which the host inherits) and opens a session
// whose browser is the host binary, started with `--automation` and `args`. Standard
// error of the driver and the host is collected in `session.stderr`.
export async function startSession({ binary, env, args = [] }) {
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
    env,
    stdio: ["ignore", "pipe", "pipe"],
  });
  const session = { driver, base: `http://127.0.0.1:${port}`, stderr: "", id: null };
  driver.stderr.on("data", (chunk) => (session.stderr += chunk));
  driver.stdout.on("data", () => {});
  for (let i = 0; ; i++) {
    try {
      await fetch(`${session.base}/status`);
      break;
    } catch (error) {
      if (i > 100) throw new Error(`WebKitWebDriver did not start: ${error}`);
      await sleep(100);
    }
  }
  const created = await command(session, "POST", "/session", {
    capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] } } },
  });
  session.id = created.sessionId;
  return session;
}

export async function command(session, method, path, body) {
  const prefix = session.id && path !== "/session" ? `/session/${session.id}` : "";
  const response = await fetch(`${session.base}${prefix}${path}`, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const payload = await response.json();
  if (!response.ok) {
    const error = new Error(`${method} ${path}: ${JSON.stringify(payload.value)}`);
    error.value = payload.value;
    throw error;
  }
  return payload.value;
}

export const execute = (session, script, args = []) =>
  command(session, "POST", "/execute/sync", { script, args });

export const executeAsync = (session, script, args = []) =>
  command(session, "POST", "/execute/async", { script, args });

// Calls a host command through the page's bridge; never throws for a rejection.
export const invoke = (session, name, args) =>
  executeAsync(
    session,
    `const done = arguments[arguments.length - 1];
     window.__HOST_INTERNALS__.invoke(arguments[0], arguments[1] ?? undefined).then(
       (result) => done({ ok: true, result }),
       (reason) => done({ ok: false, reason, type: typeof reason }));`,
    [name, args ?? null],
  );

export async function waitFor(check, what, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(200);
  }
}

export async function waitForInterface(session) {
  await waitFor(
    () =>
      execute(
        session,
        "return document.readyState === 'complete' && typeof window.__HOST_INTERNALS__ === 'object';",
      ),
    "the interface document",
  );
}

export async function endSession(session) {
  try {
    if (session.id) await command(session, "DELETE", "", undefined);
  } catch {
    // the host may already be gone
  }
  session.driver.kill("SIGTERM");
  await new Promise((resolve) => {
    if (session.driver.exitCode !== null) resolve();
    else session.driver.on("exit", resolve);
  });
}
