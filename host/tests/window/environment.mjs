// A throw-away user environment for one host: data, config and runtime folders,
// and a recording "default application" for web, mail and telephone links.
import { mkdtempSync, mkdirSync, writeFileSync, chmodSync, readFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export function userEnvironment() {
  const root = mkdtempSync(join(tmpdir(), "tallo-window-"));
  const data = join(root, "data");
  const config = join(root, "config");
  const runtime = join(root, "runtime");
  const opened = join(root, "opened.log");
  for (const dir of [data, config, runtime, join(data, "applications")]) {
    mkdirSync(dir, { recursive: true, mode: 0o700 });
  }
  const recorder = join(root, "record-uri");
  writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(recorder, 0o755);
  const schemes = ["http", "https", "mailto", "tel"].map((s) => `x-scheme-handler/${s}`);
  writeFileSync(
    join(data, "applications", "tallo-test-opener.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Link recorder",
      `Exec=${recorder} %u`,
      `MimeType=${schemes.join(";")};`,
      "NoDisplay=true",
      "",
    ].join("\n"),
  );
  writeFileSync(
    join(config, "mimeapps.list"),
    ["[Default Applications]", ...schemes.map((s) => `${s}=tallo-test-opener.desktop`), ""].join(
      "\n",
    ),
  );
  const env = {
    ...process.env,
    XDG_DATA_HOME: data,
    XDG_CONFIG_HOME: config,
    XDG_RUNTIME_DIR: runtime,
    XDG_CACHE_HOME: join(root, "cache"),
    NO_AT_BRIDGE: "1",
  };
  const openedLinks = () =>
    existsSync(opened) ? readFileSync(opened, "utf8").split("\n").filter(Boolean) : [];
  return { root, data, env, openedLinks };
}
