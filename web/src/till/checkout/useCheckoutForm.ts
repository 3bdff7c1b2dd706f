// The state of one checkout dialog and the moves the cashier makes in it.
import { useState } from 'react';
import { cleanText } from '../../frame/validate/text';
import type { CheckoutSubmission } from './saleRequest';
import {
  canSubmit,
  firstNonCash,
  paymentFigures,
  pressKey,
  saleMethod,
  salePayment,
  type PaymentState,
} from './tenders';
import type { CheckoutHandover } from './types';

export const NAME_MAX = 120;
export const PHONE_MAX = 32;
export const NOTE_FIELD_MAX = 200;

export interface Fields {
  name: string;
  phone: string;
  note: string;
  pin: string;
}

function startState(handover: CheckoutHandover): PaymentState {
  return {
    kind: handover.kind,
    approval: handover.approval,
    // The store's list always holds cash, so a sale always starts on the keypad.
    cashMode: !handover.approval && handover.kind === 'sale',
    method: 'cash',
    amount: '',
    split: false,
    rows: [],
  };
}

export function useCheckoutForm(handover: CheckoutHandover, methods: readonly string[]) {
  const [payment, setPayment] = useState(() => startState(handover));
  const [fields, setFields] = useState<Fields>({
    name: handover.customer.name,
    phone: handover.customer.phone,
    note: handover.orderNote,
    pin: '',
  });
  const total = handover.total;
  const figures = paymentFigures(payment, total);
  const enabled = canSubmit(payment, total, {
    needsPin: handover.needsPin,
    pin: fields.pin,
    name: fields.name,
  });

  const update = (change: Partial<PaymentState>) => setPayment((old) => ({ ...old, ...change }));

  const actions = {
    setField: (name: keyof Fields, value: string) =>
      setFields((old) => ({ ...old, [name]: value })),
    setAmount: (amount: string) => update({ amount }),
    /** Split row 1's method: picking cash there keeps the split. */
    setMethod: (method: string) => update({ method }),
    press: (key: string) => setPayment((old) => ({ ...old, amount: pressKey(old.amount, key) })),
    // Rounded up to the cent, so the exact amount always covers a total with more decimals.
    exactCash: () => update({ amount: String(Math.ceil(Math.round(total * 1e6) / 1e4) / 100) }),
    otherPayment: () => update({ cashMode: false, method: '', amount: '' }),
    choose: (method: string) => {
      if (method === 'cash' && payment.kind === 'sale') {
        update({ cashMode: true, method: 'cash', split: false, rows: [], amount: '' });
      } else {
        update({ method });
      }
    },
    toggleSplit: () =>
      setPayment((old) =>
        old.split
          ? { ...old, split: false, rows: [], method: '', amount: '' }
          : { ...old, split: true, rows: [], method: firstNonCash(methods) },
      ),
    addRow: () =>
      setPayment((old) => ({
        ...old,
        rows: [...old.rows, { method: firstNonCash(methods), amount: '' }],
      })),
    setRow: (index: number, change: Partial<PaymentState['rows'][number]>) =>
      setPayment((old) => ({
        ...old,
        rows: old.rows.map((row, at) => (at === index ? { ...row, ...change } : row)),
      })),
    removeRow: (index: number) =>
      setPayment((old) => ({ ...old, rows: old.rows.filter((_, at) => at !== index) })),
  };

  const submission = (): CheckoutSubmission => ({
    payment: salePayment(payment, total, figures.paid),
    method: saleMethod(payment, figures.tenders),
    tenders: figures.tenders,
    name: cleanText(fields.name, NAME_MAX),
    phone: cleanText(fields.phone, PHONE_MAX),
    note: cleanText(fields.note, NOTE_FIELD_MAX),
    ...(handover.needsPin ? { overridePin: fields.pin } : {}),
  });

  return { payment, fields, figures, enabled, actions, submission };
}
