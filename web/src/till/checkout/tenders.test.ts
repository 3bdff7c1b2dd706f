import { describe, expect, it } from 'vitest';
import {
  canSubmit,
  depositChips,
  paymentFigures,
  pressKey,
  saleMethod,
  salePayment,
  type PaymentState,
} from './tenders';

const base: PaymentState = {
  kind: 'sale',
  approval: false,
  cashMode: true,
  method: 'cash',
  amount: '',
  split: false,
  rows: [],
};
const noPin = { needsPin: false, pin: '', name: '' };

describe('tenders, paid, remaining and change', () => {
  it.each([
    {
      name: 'cash 2,000 on 1,500',
      state: { amount: '2000' },
      total: 1500,
      tenders: [{ method: 'cash', amount: 2000 }],
      change: 500,
      remaining: 0,
      method: 'cash',
      payment: 1500,
      enabled: true,
    },
    {
      name: 'cash short of the total',
      state: { amount: '1000' },
      total: 1500,
      tenders: [{ method: 'cash', amount: 1000 }],
      change: 0,
      remaining: 500,
      method: 'cash',
      payment: 1500,
      enabled: false,
    },
    {
      name: 'split Airtel 1,000 + cash 1,000 on 1,500',
      state: {
        cashMode: false,
        split: true,
        method: 'airtel_money',
        amount: '1000',
        rows: [{ method: 'cash', amount: '1000' }],
      },
      total: 1500,
      tenders: [
        { method: 'airtel_money', amount: 1000 },
        { method: 'cash', amount: 1000 },
      ],
      change: 500,
      remaining: 0,
      method: 'split',
      payment: 1500,
      enabled: true,
    },
    {
      name: 'split of two mobile methods gives no change',
      state: {
        cashMode: false,
        split: true,
        method: 'airtel_money',
        amount: '1000',
        rows: [{ method: 'mpamba', amount: '1000' }],
      },
      total: 1500,
      tenders: [
        { method: 'airtel_money', amount: 1000 },
        { method: 'mpamba', amount: 1000 },
      ],
      change: 0,
      remaining: 0,
      method: 'split',
      payment: 1500,
      enabled: true,
    },
    {
      name: 'split above twice the total',
      state: {
        cashMode: false,
        split: true,
        method: 'fdh',
        amount: '2000',
        rows: [{ method: 'cash', amount: '1001' }],
      },
      total: 1500,
      tenders: [
        { method: 'fdh', amount: 2000 },
        { method: 'cash', amount: 1001 },
      ],
      change: 1001,
      remaining: 0,
      method: 'split',
      payment: 1500,
      enabled: false,
    },
    {
      name: 'split below the total, unreadable rows ignored',
      state: {
        cashMode: false,
        split: true,
        method: 'fdh',
        amount: '1000',
        rows: [
          { method: 'cash', amount: 'abc' },
          { method: 'mpamba', amount: '-5' },
        ],
      },
      total: 1500,
      tenders: [{ method: 'fdh', amount: 1000 }],
      change: 0,
      remaining: 500,
      method: 'fdh',
      payment: 1500,
      enabled: false,
    },
    {
      name: 'split whose rows share one method is sent as that method',
      state: {
        cashMode: false,
        split: true,
        method: 'mpamba',
        amount: '700',
        rows: [{ method: 'mpamba', amount: '800' }],
      },
      total: 1500,
      tenders: [
        { method: 'mpamba', amount: 700 },
        { method: 'mpamba', amount: 800 },
      ],
      change: 0,
      remaining: 0,
      method: 'mpamba',
      payment: 1500,
      enabled: true,
    },
    {
      name: 'another method pays the total',
      state: { cashMode: false, method: 'national_bank' },
      total: 1499.5,
      tenders: [{ method: 'national_bank', amount: 1499.5 }],
      change: 0,
      remaining: 0,
      method: 'national_bank',
      payment: 1499.5,
      enabled: true,
    },
    {
      name: 'no method picked yet',
      state: { cashMode: false, method: '' },
      total: 1500,
      tenders: [],
      change: 0,
      remaining: 0,
      method: 'cash',
      payment: 1500,
      enabled: false,
    },
    {
      name: 'layby deposit above the total is limited',
      state: { kind: 'layby' as const, cashMode: false, amount: '2500' },
      total: 1500,
      tenders: [{ method: 'cash', amount: 1500 }],
      change: 0,
      remaining: 0,
      method: 'cash',
      payment: 1500,
      enabled: true,
    },
    {
      name: 'layby without a deposit',
      state: { kind: 'layby' as const, cashMode: false, method: 'airtel_money' },
      total: 1500,
      tenders: [],
      change: 0,
      remaining: 1500,
      method: 'airtel_money',
      payment: 0,
      enabled: true,
    },
    {
      name: 'approval invoice takes nothing',
      state: { approval: true, cashMode: false, amount: '99' },
      total: 1500,
      tenders: [],
      change: 0,
      remaining: 0,
      method: 'cash',
      payment: 0,
      enabled: true,
    },
  ])('$name', ({ state, total, tenders, change, remaining, method, payment, enabled }) => {
    const full = { ...base, ...state };
    const figures = paymentFigures(full, total);
    expect(figures.tenders).toEqual(tenders);
    expect(figures.change).toBe(change);
    expect(figures.remaining).toBe(remaining);
    expect(saleMethod(full, figures.tenders)).toBe(method);
    expect(salePayment(full, total, figures.paid)).toBe(payment);
    expect(canSubmit(full, total, { ...noPin, name: 'Chikondi' })).toBe(enabled);
  });

  it('a layby needs a customer name and a capped discount a valid PIN', () => {
    const layby = { ...base, kind: 'layby' as const, cashMode: false, amount: '100' };
    expect(canSubmit(layby, 1500, { ...noPin, name: '  ' })).toBe(false);
    const cash = { ...base, amount: '2000' };
    expect(canSubmit(cash, 1500, { needsPin: true, pin: '12', name: '' })).toBe(false);
    expect(canSubmit(cash, 1500, { needsPin: true, pin: '4321', name: '' })).toBe(true);
  });
});

describe('layby deposit chips', () => {
  it.each([
    { total: 1500, full: 1500, half: 750 },
    // Half of one cent rounds back to one cent: the same chip twice is shown once.
    { total: 0.01, full: 0.01, half: null },
    { total: 0, full: 0, half: null },
    { total: 99.999, full: 100, half: 50 },
  ])('total $total', ({ total, full, half }) => {
    const chips = depositChips(total);
    expect(chips).toEqual({ full, half });
  });
});

describe('cash keypad', () => {
  const type = (keys: string[]) => keys.reduce(pressKey, '');
  it.each([
    { keys: ['.', '5'], shown: '0.5' },
    { keys: ['0', '7'], shown: '7' },
    { keys: ['1', '.', '2', '.', '3'], shown: '1.23' },
    { keys: ['4', '2', 'del'], shown: '4' },
    { keys: Array<string>(13).fill('9'), shown: '999999999999' },
    { keys: [...Array<string>(12).fill('1'), '.', '5'], shown: '111111111111.' },
  ])('$keys → $shown', ({ keys, shown }) => {
    expect(type(keys)).toBe(shown);
  });
});
