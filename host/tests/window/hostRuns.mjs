// Runs of the host one after another on one user environment, as a till that is
// closed and opened again, and the page steps the till tests share.
import { readdirSync, readFileSync } from "node:fs";

import {
  command,
  endSession,
  execute,
  startSession,
  waitFor,
  waitForInterface,
} from "./webdriver.mjs";

// Every process of this user environment: the host, its web processes and the driver.
// Other window tests may run the same binary at the same time on their own environment.
export function environmentProcesses(environment) {
  const mark = `XDG_RUNTIME_DIR=${environment.env.XDG_RUNTIME_DIR}`;
  return readdirSync("/proc").filter((pid) => {
    try {
      return (
        /^\d+$/.test(pid) &&
        Number(pid) !== process.pid &&
        readFileSync(`/proc/${pid}/environ`, "utf8").split("\0").includes(mark)
      );
    } catch {
      return false;
    }
  });
}

// One run of the host. It returns once the host and its web processes have ended, so
// the next run does not hand its start-up over to this one and the web view's files
// are no longer written.
export async function withHost({ binary, environment, args = [] }, body) {
  const session = await startSession({ binary, env: environment.env, args });
  try {
    await waitForInterface(session);
    return await body(session);
  } finally {
    await endSession(session);
    const ended = () => environmentProcesses(environment).length === 0;
    await waitFor(ended, "the host to exit", 30000).catch(async () => {
      // The store commits every change at once, so ending the process loses nothing.
      for (const pid of environmentProcesses(environment)) process.kill(Number(pid), "SIGTERM");
      await waitFor(ended, "the host to end after SIGTERM", 30000);
    });
  }
}

const elementId = (reference) => Object.values(reference)[0];

// Waits for the element a page script returns (null while there is none), then clicks it.
export async function clickWhen(session, what, script, args = [], timeoutMs = 60000) {
  // WebKit's driver can refuse a script while the page moves between routes.
  const found = await waitFor(
    () => execute(session, script, args).catch(() => null),
    what,
    timeoutMs,
  );
  await command(session, "POST", `/element/${elementId(found)}/click`, {});
}

export const enabledButton = (session, text, timeoutMs) =>
  clickWhen(
    session,
    `the button "${text}"`,
    `return [...document.querySelectorAll('button')]
       .find((b) => b.textContent.trim() === arguments[0] && !b.disabled) ?? null;`,
    [text],
    timeoutMs,
  );

export async function typeInto(session, css, text) {
  const found = await waitFor(
    () => execute(session, "return document.querySelector(arguments[0]);", [css]).catch(() => null),
    css,
  );
  await command(session, "POST", `/element/${elementId(found)}/value`, { text });
}

export const bodyText = (session) =>
  execute(session, "return document.body.innerText;").catch(() => "");

export const waitForText = (session, text, timeoutMs = 60000) =>
  waitFor(async () => (await bodyText(session)).includes(text), `"${text}"`, timeoutMs);

// Signs an account in on the sign-in page and unlocks the till with a PIN.
export async function signInAndUnlock(session, { email, password, pin }) {
  await typeInto(session, "input[type=email]", email);
  await typeInto(session, "input[type=password]", password);
  await clickWhen(
    session,
    "the sign-in button",
    "return document.querySelector('form button[type=submit]:not([disabled])');",
  );
  await waitForText(session, "Enter your PIN", 120000);
  for (const digit of pin) await enabledButton(session, digit);
}
