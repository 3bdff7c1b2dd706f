// A real tallo-server for window tests, on the backend origin the host was built
// for, with a demo business; and the interface built for that server, which the
// host serves in place of its embedded one (`--interface=`, automation only).
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { setTimeout as sleep } from "node:timers/promises";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");

export const DEMO = {
  email: "owner@demo.tallo.test",
  password: "Window2026pass",
  ownerPin: "2468",
};

function serverBinary(hostBinary) {
  return process.env.TALLO_SERVER_BIN ?? join(dirname(hostBinary), "..", "server", "tallo-server");
}

function run(binary, args, what) {
  const result = spawnSync(binary, args, { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`${what} failed:\n${result.stderr}${result.stdout}`);
  return result.stdout.trim();
}

// The origin's port must be free: the host's policy only lets the page reach it.
export async function startBackend({ hostBinary, origin }) {
  const url = new URL(origin);
  const binary = serverBinary(hostBinary);
  const root = mkdtempSync(join(tmpdir(), "tallo-window-backend-"));
  const data = join(root, "data");
  const key = run(binary, ["keys", "--data", data], "tallo-server keys");
  run(
    binary,
    [
      "demo",
      "--data",
      data,
      "--items",
      "20",
      "--email",
      DEMO.email,
      "--password",
      DEMO.password,
      "--owner-pin",
      DEMO.ownerPin,
    ],
    "tallo-server demo",
  );
  // The server can be stopped and started again on the same port and data, as a
  // shop's backend that goes away for a while and comes back.
  let child = null;
  let log = "";
  const halt = async () => {
    const running = child;
    if (running === null || running.exitCode !== null) return;
    running.kill("SIGTERM");
    await Promise.race([new Promise((done) => running.once("exit", done)), sleep(5000)]);
    if (running.exitCode === null) {
      running.kill("SIGKILL");
      await new Promise((done) => running.once("exit", done));
    }
  };
  const stop = async () => {
    await halt();
    rmSync(root, { recursive: true, force: true });
  };
  const serve = async () => {
    log = "";
    child = spawn(
      binary,
      ["--data", data, "--listen", url.host, "--site-url", origin, "--auto-confirm"],
      { stdio: ["ignore", "ignore", "pipe"] },
    );
    child.stderr.on("data", (chunk) => (log += chunk));
    for (let i = 0; ; i++) {
      if (child.exitCode !== null) {
        throw new Error(`tallo-server could not serve ${origin} (is the port taken?):\n${log}`);
      }
      try {
        const answer = await fetch(`${origin}/auth/v1/health`, {
          headers: { apikey: key },
        });
        if (answer.status < 500) return;
      } catch {
        // not listening yet
      }
      if (i > 300) throw new Error(`tallo-server did not start on ${origin}:\n${log}`);
      await sleep(100);
    }
  };
  try {
    await serve();
  } catch (error) {
    await stop();
    throw error;
  }

  const web = join(root, "web");
  const built = spawnSync("npx", ["vite", "build", "--outDir", web, "--emptyOutDir"], {
    cwd: join(repo, "web"),
    encoding: "utf8",
    env: {
      ...process.env,
      SUPABASE_URL: origin,
      SUPABASE_PUBLISHABLE_KEY: key,
      TALLO_CAPTCHA_SITE_KEY: "",
      TALLO_SITE_ORIGIN: "",
      TALLO_BACKEND_URL: "",
    },
  });
  if (built.status !== 0) {
    await stop();
    throw new Error(`building the interface failed:\n${built.stderr}`);
  }
  // `pause` stops the server and keeps its data; `resume` serves that data again.
  return { origin, key, web, data, stop, pause: halt, resume: serve };
}
