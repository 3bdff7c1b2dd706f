import { describe, expect, it } from 'vitest';
import { checkCsvContent, checkCsvFile } from './csvFile';

describe('checkCsvFile', () => {
  const wrongType = /csv/i;
  it.each([
    ['items.csv', 120, 'text/csv', null],
    [' ITEMS.CSV ', 120, '', null],
    ['items.csv', 120, 'Application/Vnd.MS-Excel', null],
    ['items.csv', 5_000_000, 'text/plain', null],
    ['items.csv', 0, 'text/csv', 'That file is empty.'],
    ['items.csv', 5_000_001, 'text/csv', 'File is too large, the maximum import size is 5 MB.'],
    ['items.xlsx', 120, 'text/csv', wrongType],
    ['items.csv', 120, 'application/pdf', wrongType],
    ['items.csv.exe', 120, '', wrongType],
  ] as const)('%j %d %j', (name, size, type, expected) => {
    const message = checkCsvFile(name, size, type);
    if (expected === null || typeof expected === 'string') expect(message).toBe(expected);
    else expect(message).not.toBeNull();
  });

  it('treats an unknown size as empty', () => {
    expect(checkCsvFile('a.csv', Number.NaN, '')).toBe('That file is empty.');
    expect(checkCsvFile('a.csv', undefined, '')).toBe('That file is empty.');
  });
});

describe('checkCsvContent', () => {
  const binary = checkCsvContent('%PDF-1.7');
  const markup = checkCsvContent('<html>');

  it('names binary and markup files with different messages', () => {
    expect(binary).toBeTruthy();
    expect(markup).toBeTruthy();
    expect(binary).not.toBe(markup);
  });

  it.each([
    ['name,price\r\nSugar,1500\n', null],
    ['name\tprice\n', null],
    ['', null],
    ['<b>not markup we look for', null],
    ['PK\u0003\u0004xl/workbook.xml', binary],
    ['{\\rtf1\\ansi', binary],
    ['\ufeff  <!DOCTYPE html>', markup],
    ['  <?xml version="1.0"?>', markup],
    ['<TABLE>', markup],
    ['<svg xmlns=', markup],
    [`${'a,'.repeat(300)}\u0000`, null],
  ])('%j', (text, expected) => {
    expect(checkCsvContent(text)).toBe(expected);
  });
});
