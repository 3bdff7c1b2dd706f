// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import { mwk, sampleReceipt } from '../documents/receiptFixture';
import { ReceiptDialog } from './ReceiptDialog';

afterEach(cleanup);

describe('receipt dialog', () => {
  it.each([
    {
      kind: 'sale',
      status: 'completed',
      change: 500,
      title: 'Sale complete',
      line: 'SALE RECEIPT',
    },
    {
      kind: 'layby',
      status: 'layby_open',
      change: 0,
      title: 'Layby opened',
      line: 'LAYBY RECEIPT',
    },
    {
      kind: 'layby',
      status: 'layby_completed',
      change: 0,
      title: 'Layby fully paid',
      line: 'LAYBY PAID IN FULL',
    },
  ])('$status: $title', ({ kind, status, change, title, line }) => {
    const data = sampleReceipt({ kind, status, change, number: 42, total: 1500 });
    render(<ReceiptDialog data={data} money={mwk} onClose={() => {}} />);
    expect(screen.getByRole('dialog', { name: title })).toBeTruthy();
    expect(screen.getByText(`${line} #42 · ${mwk(1500)}`)).toBeTruthy();
    expect(screen.queryByText('Change due') !== null).toBe(change > 0);
    expect(document.activeElement?.textContent).toBe('New sale');
  });
});
