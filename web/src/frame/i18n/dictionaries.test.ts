import { describe, expect, it } from 'vitest';
import en from './en.json';
import ny from './ny.json';
import required from './keys.required.json';

type Dictionary = Record<string, Record<string, unknown>>;

function flatten(dictionary: Dictionary): Map<string, unknown> {
  const keys = new Map<string, unknown>();
  for (const [namespace, texts] of Object.entries(dictionary)) {
    for (const [name, text] of Object.entries(texts)) keys.set(`${namespace}.${name}`, text);
  }
  return keys;
}

function placeholders(text: string): string[] {
  return [...new Set([...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1]))].sort();
}

const english = flatten(en);
const chichewa = flatten(ny);
const requiredKeys = Object.entries(required).flatMap(([namespace, names]) =>
  names.map((name) => `${namespace}.${name}`),
);

describe('dictionaries', () => {
  it.each([
    ['English', english],
    ['Chichewa', chichewa],
  ])('%s holds exactly the keys the interface uses, each a non-empty text', (_, texts) => {
    expect(requiredKeys.filter((key) => !texts.has(key))).toEqual([]);
    expect([...texts.keys()].filter((key) => !requiredKeys.includes(key))).toEqual([]);
    const notText = [...texts].filter(([, text]) => typeof text !== 'string' || text === '');
    expect(notText).toEqual([]);
  });

  it('have the same key set in both languages', () => {
    expect([...chichewa.keys()].filter((key) => !english.has(key))).toEqual([]);
    expect([...english.keys()].filter((key) => !chichewa.has(key))).toEqual([]);
  });

  it('use the same placeholders in both languages', () => {
    const differing = [...english]
      .map(([key, text]) => [
        key,
        placeholders(String(text)),
        placeholders(String(chichewa.get(key) ?? '')),
      ])
      .filter(([, a, b]) => JSON.stringify(a) !== JSON.stringify(b));
    expect(differing).toEqual([]);
  });

  it('give every singular form its general key', () => {
    const orphans = [...english.keys()].filter(
      (key) => key.endsWith('_one') && !english.has(key.slice(0, -'_one'.length)),
    );
    expect(orphans).toEqual([]);
  });
});
