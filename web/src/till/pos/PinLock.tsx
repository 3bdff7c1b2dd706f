import { useCallback, useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import {
  formatWait,
  gateBlock,
  gateClear,
  gateFail,
  gateRemaining,
  pinPolicy,
} from '../../frame/gate/attemptGate';
import { useGateRemaining } from '../../frame/gate/useGateRemaining';
import { useLocale } from '../../frame/i18n/useLocale';
import { OwnerPinResetDialog } from '../../frame/setup/OwnerPinResetDialog';
import { useSignOutDevice } from '../../frame/setup/useSignOutDevice';
import { messageOf } from './backendMessage';
import { PIN_MAX, submitDelay } from './pinEntry';
import { PinPad } from './PinPad';
import { usePos } from './usePos';

const BLOCK_REFRESH_MS = 500;
const SECOND_MS = 1000;

type Refusal = { attemptsLeft: number } | null;

/** The PIN screen shown while the account has a business but no one is unlocked. */
export function PinLock() {
  const { t } = useLocale();
  const { business, userId, unlock } = usePos();
  const signOutDevice = useSignOutDevice();
  const gateKey = `pin:${userId}`;
  const { remaining, refresh } = useGateRemaining(gateKey, BLOCK_REFRESH_MS);
  const [digits, setDigits] = useState('');
  const [failed, setFailed] = useState(false);
  const [refusal, setRefusal] = useState<Refusal>(null);
  const [busy, setBusy] = useState(false);
  const [resetOpen, setResetOpen] = useState(false);
  const inFlight = useRef(false);
  const typedAt = useRef<number[]>([]);
  const blocked = remaining > 0;

  const submit = useCallback(
    async (pin: string) => {
      if (inFlight.current || gateRemaining(gateKey) > 0) return;
      inFlight.current = true;
      setBusy(true);
      try {
        const result = await unlock(pin);
        if (result.ok) {
          gateClear(gateKey);
          return;
        }
        setFailed(true);
        setDigits('');
        gateFail(gateKey, pinPolicy);
        if (result.reason === 'throttled') {
          gateBlock(gateKey, result.retryAfter * SECOND_MS);
          setRefusal({ attemptsLeft: 0 });
        } else {
          setRefusal({ attemptsLeft: result.attemptsLeft });
        }
        refresh();
      } catch (error) {
        setDigits('');
        toast.error(messageOf(error));
      } finally {
        typedAt.current = [];
        inFlight.current = false;
        setBusy(false);
      }
    },
    [gateKey, unlock, refresh],
  );

  const locked = busy || blocked;
  const press = useCallback(
    (digit: string) => {
      if (locked) return;
      setFailed(false);
      setDigits((old) => {
        if (old.length >= PIN_MAX) return old;
        typedAt.current = [...typedAt.current.slice(0, old.length), Date.now()];
        return old + digit;
      });
    },
    [locked],
  );
  const removeLast = useCallback(() => {
    if (locked) return;
    setDigits((old) => old.slice(0, -1));
  }, [locked]);

  // Send once the typing settles (see pinEntry for the rule).
  useEffect(() => {
    const delay = submitDelay(digits.length, typedAt.current.slice(0, digits.length));
    if (delay === null || locked) return undefined;
    const timer = setTimeout(() => void submit(digits), delay);
    return () => clearTimeout(timer);
  }, [digits, locked, submit]);

  useEffect(() => {
    if (resetOpen) return undefined;
    const onKey = (event: KeyboardEvent) => {
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      if (/^[0-9]$/.test(event.key)) press(event.key);
      else if (event.key === 'Backspace') removeLast();
      else if (event.key === 'Enter' && digits && !locked) void submit(digits);
      else return;
      event.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [resetOpen, press, removeLast, submit, digits, locked]);

  const onReset = async (pin: string): Promise<boolean> => {
    try {
      const result = await unlock(pin);
      if (result.ok) {
        gateClear(gateKey);
        setDigits('');
        setFailed(false);
        setRefusal(null);
        refresh();
        return true;
      }
    } catch {
      // Reported below, as for a refusal.
    }
    toast.error(t('pin.resetFailed'));
    return false;
  };

  let message = '';
  if (blocked) message = t('pin.tooMany', { time: formatWait(remaining) });
  else if (refusal) {
    message =
      refusal.attemptsLeft > 0
        ? t('pin.attemptsLeft', { count: refusal.attemptsLeft })
        : t('pin.wrongPin');
  }

  return (
    <div className="flex min-h-dvh flex-col items-center justify-center gap-8 bg-background px-6 py-10">
      <div className="grid justify-items-center gap-2 text-center">
        <p className="text-xs font-semibold tracking-[0.3em] text-muted-foreground uppercase">
          {business?.name}
        </p>
        <h1 className="font-display text-2xl font-semibold tracking-tight">{t('pin.enterPin')}</h1>
      </div>
      <PinPad
        length={digits.length}
        failed={failed}
        disabled={locked}
        onDigit={press}
        onDelete={removeLast}
      />
      <p
        className="min-h-5 text-center text-sm font-medium text-destructive"
        role="status"
        aria-live="polite"
      >
        {message}
      </p>
      <div className="flex flex-col items-center gap-1">
        <button
          type="button"
          className="cursor-pointer rounded-md px-2 py-1 text-sm font-semibold text-primary-deep hover:bg-primary/10"
          onClick={() => setResetOpen(true)}
        >
          {t('pin.forgot')}
        </button>
        <button
          type="button"
          className="cursor-pointer rounded-md px-2 py-1 text-sm text-muted-foreground hover:text-foreground"
          onClick={() => void signOutDevice()}
        >
          {t('pin.signOutDevice')}
        </button>
      </div>
      <OwnerPinResetDialog open={resetOpen} onOpenChange={setResetOpen} onReset={onReset} />
    </div>
  );
}
