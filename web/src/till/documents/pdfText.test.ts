import { describe, expect, it } from 'vitest';
import { pdfText } from './pdfText';

describe('text for PDF fonts', () => {
  it.each([
    ['money minus sign', '\u2212MK1,500', '-MK1,500'],
    ['en dash and times', '2 \u00d7 3 \u2013 1', '2 x 3 - 1'],
    ['curly quotes and ellipsis', '\u2018a\u2019 \u201cb\u201d\u2026', '\'a\' "b"...'],
    ['Latin-1 and the em dash kept', 'Café — ñ £5 ü', 'Café — ñ £5 ü'],
    ['everything else dropped', 'Rice 米 ✓ Zikomo 🙂 Ł', 'Rice   Zikomo  '],
  ])('%s', (_name, text, expected) => {
    expect(pdfText(text)).toBe(expected);
  });
});
