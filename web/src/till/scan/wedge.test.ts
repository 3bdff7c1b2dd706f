import { describe, expect, it } from 'vitest';
import { QUIET_MS, WedgeDetector } from './wedge';

type Step = [key: string, gapMs: number];

/** Feeds keys with the given gaps; answers what was handed over and when. */
function feed(steps: Step[], options: { inField?: boolean } = {}) {
  const detector = new WedgeDetector();
  let now = 1000;
  const codes: string[] = [];
  for (const [key, gap] of steps) {
    now += gap;
    const code = detector.press({ key, inField: options.inField ?? false, modifier: false }, now);
    if (code) codes.push(code);
  }
  return { detector, now, codes };
}

const typed = (text: string, gap: number): Step[] => [...text].map((key) => [key, gap]);

describe('keyboard-wedge detector', () => {
  it.each<[string, Step[], string[]]>([
    [
      'a fast burst ended by Enter',
      [...typed('6001000000371', 8), ['Enter', 10]],
      ['6001000000371'],
    ],
    ['a fast burst ended by Tab', [...typed('ABC123', 5), ['Tab', 5]], ['ABC123']],
    ['slow 4 characters, late Enter', [...typed('1234', 200), ['Enter', 300]], []],
    ['slow 4 characters, Enter within 120 ms', [...typed('1234', 200), ['Enter', 100]], ['1234']],
    ['slow 6 characters, late Enter', [...typed('123456', 200), ['Enter', 400]], ['123456']],
    ['a 7th slow character starts over', [...typed('1234567', 200), ['Enter', 400]], []],
    ['two characters are never a code', [...typed('12', 5), ['Enter', 5]], []],
    [
      'arrow keys leave the buffer alone',
      [...typed('ABC', 5), ['Shift', 5], ...typed('123', 5), ['Enter', 5]],
      ['ABC123'],
    ],
  ])('%s', (_, steps, expected) => {
    expect(feed(steps).codes).toEqual(expected);
  });

  it('ignores keys typed into a field', () => {
    expect(feed([...typed('6001000000371', 5), ['Enter', 5]], { inField: true }).codes).toEqual([]);
  });

  it('hands over a burst without a terminator only once it has gone quiet', () => {
    const { detector, now } = feed(typed('6001000000371', 8));
    expect(detector.quiet(now + QUIET_MS - 1)).toBeNull();
    expect(detector.quiet(now + QUIET_MS)).toBe('6001000000371');
    expect(detector.quiet(now + 2 * QUIET_MS)).toBeNull();
  });

  it('never hands over slow typing by going quiet', () => {
    const { detector, now } = feed(typed('123456', 200));
    expect(detector.quiet(now + 1000)).toBeNull();
  });

  it('keeps two codes of a 20-a-second stream apart', () => {
    const one = [...typed('6001000000371', 3), ['Enter', 3]] as Step[];
    const two = [...typed('6001000000742', 3), ['Enter', 3]] as Step[];
    one[0] = ['6', 50];
    two[0] = ['6', 50];
    expect(feed([...one, ...two]).codes).toEqual(['6001000000371', '6001000000742']);
  });
});
