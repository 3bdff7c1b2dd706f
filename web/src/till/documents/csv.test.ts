import { describe, expect, it } from 'vitest';
import { csvBlob, csvText, decodeCsvBytes, readCsv } from './csv';
import { exportFileName, fileDate } from './fileDate';

describe('csv writer', () => {
  it('defuses formulas, quotes where needed and ends rows with CRLF', () => {
    expect(
      csvText([
        ['name', 'qty'],
        ['-5', -5],
        ['Sugar, 2kg', '=SUM(A1)'],
        ['say "hi"', null],
      ]),
    ).toBe('name,qty\r\n\'-5,\'-5\r\n"Sugar, 2kg",\'=SUM(A1)\r\n"say ""hi""",');
  });

  it('starts the file with a byte-order mark and names it CSV in UTF-8', async () => {
    const blob = csvBlob([['Chichewa', 'Zikomo']]);
    expect(blob.type).toBe('text/csv;charset=utf-8');
    const bytes = new Uint8Array(await blob.arrayBuffer());
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(bytes.slice(3))).toBe('Chichewa,Zikomo');
  });
});

describe('csv reader', () => {
  it.each([
    ['both separators in one line', 'a;b,c', [['a', 'b', 'c']]],
    ['byte-order mark dropped', '\uFEFFname,price\n', [['name', 'price']]],
    ['CR, LF and CRLF end rows', 'a\rb\nc\r\nd', [['a'], ['b'], ['c'], ['d']]],
    [
      'blank rows dropped',
      'a,b\r\n\r\n , \r\nc,d\r\n',
      [
        ['a', 'b'],
        ['c', 'd'],
      ],
    ],
    ['quoted separators and line breaks', '"x, y;z","line\nbreak"', [['x, y;z', 'line\nbreak']]],
    ['doubled quotes', '"say ""hi""",2', [['say "hi"', '2']]],
    ['trailing empty cell kept', 'a,', [['a', '']]],
    ['round trip of the writer', csvText([['-5', 'a,b', 'q"q']]), [["'-5", 'a,b', 'q"q']]],
  ])('%s', (_name, text, rows) => {
    expect(readCsv(text)).toEqual(rows);
  });

  it.each([
    [
      'an unclosed quote',
      'a,"open\nb',
      'The file has an unclosed quote, export it from the spreadsheet again.',
    ],
    ['too many columns', ','.repeat(256), 'This file has too many columns (max 256).'],
  ])('fails on %s', (_name, text, message) => {
    expect(() => readCsv(text)).toThrow(message);
  });

  it('accepts exactly the column limit', () => {
    expect(readCsv(','.repeat(255) + 'x')[0]).toHaveLength(256);
  });
});

describe('decodeCsvBytes', () => {
  it.each([
    ['valid UTF-8', [0x43, 0x61, 0x66, 0xc3, 0xa9], 'Café'],
    ['Windows-1252 when not UTF-8', [0x43, 0x61, 0x66, 0xe9, 0x80], 'Café€'],
  ])('%s', (_name, bytes, text) => {
    expect(decodeCsvBytes(new Uint8Array(bytes))).toBe(text);
  });
});

describe('export file names', () => {
  it.each([
    ['2026-12-15T23:30:00-02:00', 'sales', undefined, 'tallo-sales-2026-12-16'],
    ['2026-01-05T00:30:00+02:00', 'expenses', null, 'tallo-expenses-2026-01-04'],
    [
      '2026-03-01T12:00:00Z',
      'stock',
      'Lilongwe Main / Área 3',
      'tallo-stock-lilongwe-main-area-3-2026-03-01',
    ],
  ])('%s %s %s', (when, dataset, location, name) => {
    const now = new Date(when);
    expect(fileDate(now)).toBe(name.slice(-10));
    expect(exportFileName(dataset, location, now)).toBe(name);
  });
});
