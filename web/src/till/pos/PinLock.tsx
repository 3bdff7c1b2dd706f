import { usePos } from './usePos';

/** The PIN screen shown while the account has a business but no one is unlocked. */
export function PinLock() {
  const { business } = usePos();
  return <main className="min-h-dvh bg-background">{business?.name}</main>;
}
