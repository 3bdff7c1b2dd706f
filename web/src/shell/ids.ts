function randomNibble(): number {
  if (typeof crypto !== 'undefined' && typeof crypto.getRandomValues === 'function') {
    return crypto.getRandomValues(new Uint8Array(1))[0] & 15;
  }
  return Math.floor(Math.random() * 16);
}

/** A version-4 UUID, also on engines without crypto.randomUUID (plain-http pages). */
export function newId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') {
    return crypto.randomUUID();
  }
  return '10000000-1000-4000-8000-100000000000'.replace(/[018]/g, (digit) => {
    const c = Number(digit);
    return (c ^ (randomNibble() >> (c / 4))).toString(16);
  });
}
