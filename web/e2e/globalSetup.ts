import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { buildWeb, E2E_WEB_OUT } from './harness';

/** Builds the interface with the test settings once per run. */
export default function setup(): void {
  const reuse = process.env.E2E_SKIP_BUILD === '1' && existsSync(join(E2E_WEB_OUT, 'index.html'));
  if (!reuse) buildWeb();
}
