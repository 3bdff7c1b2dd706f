// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { saveFile } from './files';
import { invokeHost, isDesktop } from './host';
import { newId } from './ids';
import { openLink, routeExternalLinks } from './links';
import { isNetworkError } from './network';
import { isPersistedQueryKey } from './persistedKeys';
import { printHtml } from './print';
import { installTestHost, type TestHost } from './testHost';
import { checkUpdate, installUpdate } from './update';
import { apiUrl } from './urls';

vi.mock('../env', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../env')>();
  return { ...actual, env: { ...actual.env, siteOrigin: 'https://tallo.example/' } };
});

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('pure helpers', () => {
  it.each([
    [['business', 'u1'], true],
    [['stores', 'u1'], true],
    [['store-payment-methods', 's1'], true],
    [['products', 's1', false], true],
    [['products', 's1', true], false],
    [['products', 'till', 's1', 'milk'], false],
    [['stock', 's1'], true],
    [['stock', 'till', 's1'], false],
    [['collections', 's1'], true],
    [['collections', 'members', 'c1'], false],
    [['staff-names', 'u1'], true],
    [['sales', 's1'], false],
    [[], false],
  ])('isPersistedQueryKey(%j) is %s', (key, expected) => {
    expect(isPersistedQueryKey(key)).toBe(expected);
  });

  it.each([
    ['TypeError: Failed to fetch', true],
    ['NetworkError when attempting to fetch resource.', true],
    ['Network request failed', true],
    ['Load failed', true],
    ['fetch failed', true],
    ['Request Timeout', true],
    ['Invalid login credentials', false],
    ['', false],
  ])('isNetworkError(%j) is %s', (message, expected) => {
    expect(isNetworkError(message)).toBe(expected);
  });

  it('makes version-4 ids with and without the platform generator', () => {
    expect(newId()).toMatch(UUID_V4);
    vi.stubGlobal('crypto', { getRandomValues: crypto.getRandomValues.bind(crypto) });
    const ids = new Set(Array.from({ length: 50 }, newId));
    expect(ids.size).toBe(50);
    for (const id of ids) expect(id).toMatch(UUID_V4);
  });
});

describe('outside the desktop host', () => {
  it('calls no host and falls back to the browser', async () => {
    expect(isDesktop()).toBe(false);
    await expect(invokeHost('app_info')).rejects.toThrow('The desktop app is not running.');
    await expect(installUpdate()).rejects.toThrow('The desktop app is not running.');
    expect(await checkUpdate()).toBeNull();
    expect(apiUrl('auth')).toBe(`${window.location.origin}/auth`);

    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    expect(printHtml('<p>receipt</p>')).toBe(false);
    expect(open).toHaveBeenCalledWith('', '_blank', 'width=380,height=640');
    await openLink('https://example.com/');
    expect(open).toHaveBeenLastCalledWith('https://example.com/', '_blank', 'noopener,noreferrer');
  });

  it('downloads a saved file', async () => {
    const created = vi.fn((blob: Blob) => {
      void blob;
      return 'blob:doc';
    });
    vi.stubGlobal(
      'URL',
      Object.assign(URL, { createObjectURL: created, revokeObjectURL: vi.fn() }),
    );
    const clicks: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      clicks.push(this.download);
    });
    expect(await saveFile('tallo-sales-2026-03-01.csv', 'a,b\n')).toBe(true);
    expect(clicks).toEqual(['tallo-sales-2026-03-01.csv']);
    expect(created.mock.calls[0][0].type).toBe('text/plain;charset=utf-8');
    expect(document.querySelector('a')).toBeNull();
  });
});

describe('inside the desktop host', () => {
  let host: TestHost;
  let errors: ReturnType<typeof vi.spyOn>;

  beforeEach(() => {
    host = installTestHost();
    errors = vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => host.uninstall());

  const decoded = (base64: string) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));

  it.each([
    ['text as UTF-8', 'Zoë — MK 1,000', new TextEncoder().encode('Zoë — MK 1,000')],
    ['a binary object larger than one block', null, null],
  ])('saves %s as base64', async (_name, text, bytes) => {
    const content = bytes ?? crypto.getRandomValues(new Uint8Array(3 * 8192 + 5));
    host.answers.set('save_file', '/home/till/receipt.pdf');
    const ok = await saveFile('receipt.pdf', text ?? new Blob([content]));
    expect(ok).toBe(true);
    const [{ name, data }] = host.callsOf('save_file');
    expect(name).toBe('receipt.pdf');
    expect(Array.from(decoded(data as string))).toEqual(Array.from(content));
  });

  it('saves a data: address as its bytes', async () => {
    host.answers.set('save_file', '/tmp/x.png');
    expect(await saveFile('x.png', 'data:image/png;base64,iVBORw0K')).toBe(true);
    expect(host.callsOf('save_file')[0].data).toBe('iVBORw0K');
  });

  it('reports a cancelled or refused save as false', async () => {
    host.answers.set('save_file', null);
    expect(await saveFile('a.csv', 'x')).toBe(false);
    expect(errors).not.toHaveBeenCalled();
    host.failing.set('save_file', 'document is too large to save');
    expect(await saveFile('a.csv', 'x')).toBe(false);
    expect(errors).toHaveBeenCalledWith('could not save document', 'document is too large to save');
  });

  it('treats a failed update check as no update, and passes install failures on', async () => {
    host.failing.set('check_update', 'no entry for windows-x86_64');
    expect(await checkUpdate()).toBeNull();
    host.answers.set('check_update', { version: '1.2.0', currentVersion: '1.1.0', notes: null });
    host.failing.delete('check_update');
    expect(await checkUpdate()).toEqual({ version: '1.2.0', currentVersion: '1.1.0', notes: null });
    host.failing.set('install_update', 'Download request failed with status: 404');
    await expect(installUpdate()).rejects.toBe('Download request failed with status: 404');
  });

  it('prefers the core bridge and calls it as a method of its owner', async () => {
    const core = {
      invoke(this: unknown, command: string) {
        return Promise.resolve(this === core ? `core:${command}` : 'wrong receiver');
      },
    };
    vi.stubGlobal('__HOST__', { core });
    expect(await invokeHost('app_info')).toBe('core:app_info');
    expect(host.calls).toEqual([]);
  });

  it('builds public addresses on the site origin', () => {
    expect(apiUrl('auth?mode=recover')).toBe('https://tallo.example/auth?mode=recover');
    expect(apiUrl('/app')).toBe('https://tallo.example/app');
  });

  it('prints through an invisible frame that is removed a minute later', () => {
    vi.useFakeTimers();
    try {
      expect(printHtml('<p>receipt</p>')).toBe(true);
      const frame = document.querySelector('iframe')!;
      expect(frame.getAttribute('aria-hidden')).toBe('true');
      expect(frame.style.opacity).toBe('0');
      const print = vi.fn(() => {
        throw new Error('no printer');
      });
      Object.defineProperty(frame, 'contentWindow', { value: { focus: vi.fn(), print } });
      frame.dispatchEvent(new Event('load'));
      vi.advanceTimersByTime(120);
      expect(print).toHaveBeenCalledTimes(1);
      vi.advanceTimersByTime(59999);
      expect(document.querySelector('iframe')).not.toBeNull();
      vi.advanceTimersByTime(1);
      expect(document.querySelector('iframe')).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  describe('external link routing', () => {
    function click(href: string): boolean {
      const anchor = document.createElement('a');
      anchor.href = href;
      anchor.setAttribute('href', href);
      const inner = document.createElement('span');
      anchor.appendChild(inner);
      document.body.appendChild(anchor);
      const event = new MouseEvent('click', { bubbles: true, cancelable: true });
      inner.dispatchEvent(event);
      anchor.remove();
      return event.defaultPrevented;
    }

    it.each([
      ['https://wa.me/265991234567?text=Receipt', true],
      ['HTTP://example.com/TalloPOS-latest.exe', true],
      [`${window.location.origin}/app/sales`, false],
      ['mailto:help@example.com', false],
      ['#/app/sales', false],
    ])('a click on %s is sent to the system browser: %s', async (href, routed) => {
      const stop = routeExternalLinks();
      try {
        expect(click(href)).toBe(routed);
        await Promise.resolve();
        expect(host.callsOf('open_external')).toEqual(routed ? [{ url: href }] : []);
      } finally {
        stop();
      }
    });

    it('routes window.open for web addresses and restores it when removed', async () => {
      const original = vi.fn(() => null);
      window.open = original;
      const stop = routeExternalLinks();
      expect(window.open('https://wa.me/1?text=x')).toBeNull();
      window.open();
      window.open('blob:abc', 'print', 'width=1');
      expect(original.mock.calls).toEqual([
        ['', '_blank', undefined],
        ['blob:abc', 'print', 'width=1'],
      ]);
      stop();
      expect(window.open).toBe(original);
      expect(click('https://example.com/')).toBe(false);
      await Promise.resolve();
      expect(host.callsOf('open_external')).toEqual([{ url: 'https://wa.me/1?text=x' }]);
    });

    it('logs a link the host refuses', async () => {
      host.failing.set('open_external', 'only web links can be opened outside the till');
      await openLink('https://example.com/');
      expect(errors).toHaveBeenCalledWith(
        'could not open link',
        'only web links can be opened outside the till',
      );
    });
  });
});
