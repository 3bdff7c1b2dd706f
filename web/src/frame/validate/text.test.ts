import { describe, expect, it } from 'vitest';
import { detectPayload } from './payload';
import { cleanText, firstError, utf8Length } from './text';

describe('detectPayload', () => {
  it.each([
    ['', null],
    ['   ', null],
    ['Sugar 2kg', null],
    ['{"a":1}', 'json'],
    ['  [1, 2]  ', 'json'],
    ['[]', 'json'],
    ['{oops}', null],
    ['[draft]', null],
    ['"text"', null],
    ['x; DROP TABLE items', 'sql'],
    ['a;select 1', 'sql'],
    ['a; call f()', 'sql'],
    ['1 UNION ALL SELECT pin FROM staff', 'sql'],
    ['1 union select 2', 'sql'],
    ["' or '1'='1'", 'sql'],
    ['x OR 1=1', 'sql'],
    ['x or 2.5 = "a"', 'sql'],
    ['a /* hidden */ b', 'sql'],
    ['Tea; selected brands', null],
    ['Buy one or two', null],
    ['sugar or salt = 1', null],
    ['reunion select', null],
    ['half /* open', null],
  ])('%j → %j', (value, expected) => {
    expect(detectPayload(value)).toBe(expected);
  });
});

describe('firstError', () => {
  it('returns the first message given, or null', () => {
    expect(firstError(null, undefined, 'first', 'second')).toBe('first');
    expect(firstError(null, '', false, undefined)).toBeNull();
    expect(firstError()).toBeNull();
  });
});

describe('cleanText', () => {
  it.each([
    ['  Sugar   2kg ', 500, 'Sugar 2kg'],
    ['line one\nline two', 500, 'line one line two'],
    ['a<b>c`d', 500, 'abcd'],
    ['nul\u0000here\u007f', 500, 'nulhere'],
    ['abcdef', 3, 'abc'],
    ['ab cd', 3, 'ab'],
    ['ab😀', 3, 'ab'],
    [null, 500, ''],
    [42, 500, '42'],
  ] as const)('%j (limit %d) → %j', (value, limit, expected) => {
    expect(cleanText(value, limit)).toBe(expected);
  });

  it('cuts at 500 by default', () => {
    expect(cleanText('x'.repeat(600))).toHaveLength(500);
  });
});

describe('utf8Length', () => {
  it.each([
    ['', 0],
    ['abc', 3],
    ['é', 2],
    ['€', 3],
    ['😀', 4],
    ['\ud800', 3],
    ['a\ud800b', 5],
  ])('%j → %d bytes', (text, expected) => {
    expect(utf8Length(text)).toBe(expected);
    if (!/[\ud800-\udfff]/.test(text)) expect(new TextEncoder().encode(text).length).toBe(expected);
  });
});
