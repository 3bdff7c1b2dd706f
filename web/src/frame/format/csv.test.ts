import { describe, expect, it } from 'vitest';
import { csvCell, readCsvNumber } from './csv';

describe('readCsvNumber', () => {
  it.each([
    ['1,234,567.5', 1234567.5],
    ['MWK 1,250.50', 1250.5],
    ['MK1,250', 1250],
    ['1 234 567', 1234567],
    ['a 100', 100],
    ['$ 12.5', 12.5],
    ['€7', 7],
    ['USD $3', 3],
    ['-42', -42],
    ['+42.01', 42.01],
    ['  1500  ', 1500],
    ['1234567', 1234567],
    [12.5, 12.5],
  ] as const)('%j → %d', (cell, expected) => {
    expect(readCsvNumber(cell)).toBe(expected);
  });

  it.each([
    ['12,34'],
    ['1,2345'],
    ['1.234'],
    ['1e5'],
    [''],
    ['abc'],
    ['12-'],
    ['1,,000'],
    ['ABCDE100'],
    [null],
    [undefined],
    [Number.POSITIVE_INFINITY],
  ])('%j is not a number', (cell) => {
    expect(readCsvNumber(cell)).toBeNaN();
  });
});

describe('csvCell', () => {
  it.each([
    [null, ''],
    [undefined, ''],
    ['Sugar 1kg', 'Sugar 1kg'],
    [-5, "'-5"],
    [12.5, '12.5'],
    ['=SUM(A1:A9)', "'=SUM(A1:A9)"],
    ['+265 99', "'+265 99"],
    ['@cmd', "'@cmd"],
    ['\t=1+1', "'\t=1+1"],
    ['a<b', "'a<b"],
    ['Rice, white', '"Rice, white"'],
    ['12" pipe', '"12"" pipe"'],
    ['=HYPERLINK("x","y")', '"\'=HYPERLINK(""x"",""y"")"'],
    ['two\nlines', '"\'two\nlines"'],
  ] as const)('%j → %j', (value, expected) => {
    expect(csvCell(value)).toBe(expected);
  });
});
