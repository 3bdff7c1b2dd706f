import { mkdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { rawRequest, startServer, type TestServer } from './harness';

describe('public storage', () => {
  let server: TestServer;
  const bytes = Buffer.from('0123456789abcdefghij');
  beforeAll(async () => {
    server = await startServer();
    const folder = join(server.dataDir, 'storage', 'updates', 'folder');
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, 'my cat é.png'), bytes);
    symlinkSync(
      join(server.dataDir, 'secrets'),
      join(server.dataDir, 'storage', 'updates', 'escape'),
    );
  });
  afterAll(() => server.stop());

  const objectUrl = () =>
    `${server.url}/storage/v1/object/public/updates/folder/${encodeURI('my cat é.png')}`;

  it('serves an object without any key, with its validators', async () => {
    const res = await fetch(objectUrl());
    expect(res.status).toBe(200);
    expect(Buffer.from(await res.arrayBuffer())).toEqual(bytes);
    expect(res.headers.get('content-type')).toBe('image/png');
    expect(res.headers.get('content-length')).toBe(String(bytes.length));
    expect(res.headers.get('cache-control')).toBe('max-age=3600');
    expect(res.headers.get('accept-ranges')).toBe('bytes');
    expect(res.headers.get('x-robots-tag')).toBe('none');
    expect(res.headers.get('last-modified')).toMatch(/GMT$/);
    const etag = res.headers.get('etag')!;
    expect(etag).toMatch(/^".+"$/);

    const again = await fetch(objectUrl(), { headers: { 'If-None-Match': etag } });
    expect(again.status).toBe(304);
    const part = await fetch(objectUrl(), { headers: { Range: 'bytes=2-5' } });
    expect(part.status).toBe(206);
    expect(part.headers.get('content-range')).toBe(`bytes 2-5/${bytes.length}`);
    expect(await part.text()).toBe('2345');
    const download = await fetch(`${objectUrl()}?download=report.png`);
    expect(download.headers.get('content-disposition')).toBe(
      "attachment; filename=report.png; filename*=UTF-8''report.png",
    );
  });

  it.each([
    ['a missing object', '/storage/v1/object/public/updates/folder/none.png', 'NoSuchKey'],
    ['a missing bucket', '/storage/v1/object/public/nobucket/a.png', 'NoSuchBucket'],
    ['a bucket without a path', '/storage/v1/object/public/updates', 'NoSuchKey'],
    ['a folder', '/storage/v1/object/public/updates/folder', 'NoSuchKey'],
    ['dot-dot segments', '/storage/v1/object/public/updates/../../secrets/jwt_secret', undefined],
    [
      'encoded dot-dot segments',
      '/storage/v1/object/public/updates/%2e%2e/%2e%2e/secrets/publishable_key',
      undefined,
    ],
    [
      'encoded slashes',
      '/storage/v1/object/public/updates%2F..%2F..%2Fsecrets%2Fpublishable_key',
      undefined,
    ],
    [
      'a link out of the bucket',
      '/storage/v1/object/public/updates/escape/publishable_key',
      'NoSuchKey',
    ],
    ['a NUL byte', '/storage/v1/object/public/updates/folder/a%00.png', 'NoSuchKey'],
  ])('refuses %s', async (_name, path, code) => {
    const res = await rawRequest(server.url, path);
    expect(res.body).not.toContain(server.key);
    expect([400, 404]).toContain(res.status);
    if (code) {
      expect(res.status).toBe(400);
      expect(JSON.parse(res.body)).toMatchObject({ statusCode: '404', code });
    }
  });
});
