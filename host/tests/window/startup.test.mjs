// Start-up inside the real host (WebKitWebDriver under Xvfb) against a real
// tallo-server: "/" goes to "/app" and on to "/auth"; a wrong password shows a styled
// notification; signing in to an account with a business goes through "Opening the
// till…" to the PIN screen.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { DEMO, startBackend } from "./backend.mjs";
import { userEnvironment } from "./environment.mjs";
import { clickWhen, typeInto, waitForText } from "./hostRuns.mjs";
import {
  endSession,
  execute,
  startSession,
  waitFor,
  waitForInterface,
} from "./webdriver.mjs";

const binary = process.env.TALLO_HOST_BINARY;
const origin = process.env.TALLO_HOST_BACKEND_ORIGIN ?? "http://127.0.0.1:54321";
assert.ok(binary, "TALLO_HOST_BINARY must name the tallo-pos executable");

const route = (session) => execute(session, "return location.hash;");
const submit = (session) =>
  clickWhen(session, "the sign-in button", "return document.querySelector('form button[type=submit]');");

let backend;
let session;
before(async () => {
  backend = await startBackend({ hostBinary: binary, origin });
  session = await startSession({
    binary,
    env: userEnvironment().env,
    args: [`--interface=${backend.web}`],
  });
  await waitForInterface(session);
});
after(async () => {
  if (session) await endSession(session);
  await backend?.stop();
});

test("a device without a session goes from / through /app to the sign-in page", async () => {
  assert.match(await execute(session, "return location.href;"), /^tallo:\/\/app\//);
  await waitFor(async () => (await route(session)) === "#/auth", "the sign-in page");
  await waitFor(
    async () => (await execute(session, "return document.title;")) === "Sign in | Tallo",
    "the sign-in title",
  );
  for (const start of ["#/", "#/app"]) {
    await execute(session, "location.hash = arguments[0];", [start]);
    await waitFor(async () => (await route(session)) === "#/auth", `${start} to end on #/auth`);
  }
});

test("a refused sign-in shows its notification styled inside the host", async () => {
  await typeInto(session, "input[type=email]", DEMO.email);
  await typeInto(session, "input[type=password]", "not-the-password-1");
  await submit(session);
  const style = await waitFor(
    () =>
      execute(
        session,
        `const toast = document.querySelector('[data-sonner-toast]');
         if (!toast || !toast.textContent.includes('Email or password is incorrect.')) return null;
         const list = getComputedStyle(toast.closest('[data-sonner-toaster]'));
         const own = getComputedStyle(toast);
         return { list: list.position, toast: own.position, radius: own.borderTopLeftRadius };`,
      ),
    "the refusal notification",
  );
  // Unstyled, the list would sit in the page's flow and the toast would be square.
  assert.deepEqual(style, { list: "fixed", toast: "absolute", radius: "8px" });
});

test("signing in opens the till through 'Opening the till…' to the PIN screen", async () => {
  // Notes every text the page shows from now on, so a short-lived screen is not missed.
  await execute(
    session,
    `window.seenTexts = [];
     new MutationObserver(() => window.seenTexts.push(document.body.innerText))
       .observe(document.body, { childList: true, subtree: true, characterData: true });`,
  );
  // The refused attempt above blocks the form for five seconds.
  await waitFor(
    () =>
      execute(
        session,
        "const button = document.querySelector('form button[type=submit]'); return !!button && !button.disabled;",
      ),
    "the sign-in form to take attempts again",
  );
  await execute(session, "document.querySelector('input[type=password]').select();");
  await typeInto(session, "input[type=password]", DEMO.password);
  await submit(session);
  await waitForText(session, "Enter your PIN");
  assert.equal(await route(session), "#/app");
  const seen = await execute(session, "return window.seenTexts;");
  assert.ok(
    seen.some((text) => text.includes("Opening the till…")),
    "the till showed 'Opening the till…' before the PIN screen",
  );
});
