import { asText, removeUnsafeCharacters } from './limits';

export type Message = string | null;

/** The first problem of several checks, in the order given. */
export function firstError(...messages: (string | null | undefined | false)[]): Message {
  for (const message of messages) if (message) return message;
  return null;
}

/** Free text as it is sent to the backend: safe characters, single spaces, within the limit. */
export function cleanText(value: unknown, limit = 500): string {
  // Line breaks and tabs become spaces first, so the words on either side stay apart.
  const spaced = asText(value).replace(/[\t\n\v\f\r]/g, ' ');
  const cleaned = removeUnsafeCharacters(spaced).replace(/\s+/g, ' ').trim();
  let cut = cleaned.slice(0, Math.max(0, limit));
  // Never leave half of a surrogate pair at the end of a cut.
  if (/[\ud800-\udbff]$/.test(cut)) cut = cut.slice(0, -1);
  return cut.trimEnd();
}

/** Bytes the text takes in UTF-8; a lone surrogate counts as its replacement character. */
export function utf8Length(text: string): number {
  let bytes = 0;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code < 0x80) bytes += 1;
    else if (code < 0x800) bytes += 2;
    else if (code >= 0xd800 && code <= 0xdbff && i + 1 < text.length) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) {
        bytes += 4;
        i += 1;
      } else bytes += 3;
    } else bytes += 3;
  }
  return bytes;
}
