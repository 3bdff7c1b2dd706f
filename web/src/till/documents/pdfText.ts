const REPLACEMENTS: Readonly<Record<string, string>> = {
  '\u2212': '-',
  '\u2013': '-',
  '\u00d7': 'x',
  '\u2018': "'",
  '\u2019': "'",
  '\u201c': '"',
  '\u201d': '"',
  '\u2026': '...',
};

/**
 * Text the standard PDF fonts can draw: they carry Latin-1 (and the em dash) only, so
 * common typographic marks become their plain forms and anything else is dropped rather
 * than printed as stray symbols.
 */
export function pdfText(text: string): string {
  return text
    .replace(/[\u2212\u2013\u00d7\u2018\u2019\u201c\u201d\u2026]/g, (ch) => REPLACEMENTS[ch])
    .replace(/[\u0100-\u2013\u2015-\uffff]/g, '');
}
