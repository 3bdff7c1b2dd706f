/** The share of a line or a cart that staff without `approvals` may give away. */
export const DISCOUNT_CAP_PCT = 10;

/**
 * Money rounded to cents, halves upwards. The tiny addition first keeps amounts such as
 * 1.005, stored in binary just below the half, rounding as written.
 */
export function roundCents(amount: number): number {
  return Math.round((amount + 2 ** -52) * 100) / 100;
}

/** The most discount a capped staff member may give on an amount. */
export function capLimit(amount: number): number {
  return roundCents(amount * (DISCOUNT_CAP_PCT / 100));
}

export function lineAboveCap(lineAmount: number, discount: number): boolean {
  return discount > capLimit(lineAmount);
}

export function cartAboveCap(cartAmount: number, discount: number): boolean {
  return cartAmount > 0 && discount > capLimit(cartAmount);
}
