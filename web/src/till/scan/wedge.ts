// Tells a keyboard-wedge scanner from a person typing: a scanner types a whole code in a
// burst of key presses well under 40 ms apart and usually ends it with Enter or Tab.

/** A character this soon after the previous key belongs to a burst. */
export const FAST_MS = 40;
/** An Enter or Tab this soon after the previous key ends a scan. */
export const TERMINATOR_MS = 120;
/** This many characters make a complete code, however slowly they came. */
export const COMPLETE_LENGTH = 6;
export const MIN_LENGTH = 3;
/**
 * Scanners set up without a terminator end their burst by going quiet. Only a burst this
 * long past its last key is handed over, so a code is never taken while it still arrives.
 */
export const QUIET_MS = 150;

export interface WedgeKey {
  key: string;
  /** The key went to an input, text area, select or editable element. */
  inField: boolean;
  /** Ctrl, Meta or Alt was held. */
  modifier: boolean;
}

export class WedgeDetector {
  private buf = '';
  private last = 0;
  private fast = false;
  /** Every character of the buffer after its first came fast. */
  private burst = false;

  private reset(): void {
    this.buf = '';
    this.fast = false;
    this.burst = false;
  }

  /** A key press at `now` (high-resolution ms); answers a code to hand over, if any. */
  press({ key, inField, modifier }: WedgeKey, now: number): string | null {
    if (inField || modifier) {
      this.reset();
      return null;
    }
    const gap = now - this.last;
    this.last = now;
    if (key === 'Enter' || key === 'Tab') {
      const code = this.buf;
      this.reset();
      const complete = gap < TERMINATOR_MS || code.length >= COMPLETE_LENGTH;
      return code.length >= MIN_LENGTH && complete ? code : null;
    }
    if (key.length !== 1) return null;
    this.fast = this.buf !== '' && gap < FAST_MS;
    if (this.fast || this.buf.length < COMPLETE_LENGTH) {
      this.burst = this.buf === '' || (this.burst && this.fast);
      this.buf += key;
    } else {
      this.buf = key;
      this.burst = true;
    }
    return null;
  }

  /** Once quiet for QUIET_MS: a complete burst that had no terminator, if one is waiting. */
  quiet(now: number): string | null {
    if (now - this.last < QUIET_MS) return null;
    if (!this.burst || this.buf.length < COMPLETE_LENGTH) return null;
    const code = this.buf;
    this.reset();
    return code;
  }
}
