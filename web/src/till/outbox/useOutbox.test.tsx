// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, renderHook } from '@testing-library/react';
import { QueryClient } from '@tanstack/react-query';
import type { SaleRequest } from '../checkout/types';
import { useOutbox } from './useOutbox';

const request: SaleRequest = {
  p_store: 's1',
  p_kind: 'sale',
  p_items: [{ product_id: 'p1', qty: 2 }],
  p_payment: 1500,
  p_method: 'cash',
  p_customer_name: null,
  p_customer_phone: null,
  p_note: null,
  p_tenders: [{ method: 'cash', amount: 2000 }],
};

function setup(rpc: (name: string, args?: Record<string, unknown>) => Promise<unknown>) {
  return renderHook(() =>
    useOutbox({
      userId: 'u1',
      staffRef: { current: null },
      // Locked, so the sender stays out of the way of these cases.
      staff: null,
      online: true,
      rpc: rpc as never,
      setOutboxSending: () => {},
      queryClient: new QueryClient(),
    }),
  );
}

const stored = () => JSON.parse(localStorage.getItem('tallo-offline-u1') ?? '[]') as unknown[];

afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('checkout of the POS context', () => {
  it.each([
    { name: 'recorded online', failure: null, offlineOk: true, outcome: 'recorded' },
    {
      name: 'network failure queued',
      failure: 'TypeError: Failed to fetch',
      offlineOk: true,
      outcome: 'queued',
    },
    {
      name: 'network failure of a layby',
      failure: 'Failed to fetch',
      offlineOk: false,
      outcome: 'thrown',
    },
    {
      name: 'refusal shown',
      failure: 'Not enough stock of Tea',
      offlineOk: true,
      outcome: 'thrown',
    },
  ])('$name', async ({ failure, offlineOk, outcome }) => {
    const rpc = vi.fn(async () => {
      if (failure) throw new Error(failure);
      return { number: 7, status: 'completed', total: '1500.00', tax: 0 };
    });
    const { result } = setup(rpc);
    let answer: unknown;
    await act(async () => {
      answer = await result.current
        .checkout(request, { offlineOk, estTotal: 1500 })
        .catch((error: Error) => error);
    });
    const sent = (rpc.mock.calls[0] as unknown[])[1] as Record<string, unknown>;
    expect(typeof sent.p_client_ref).toBe('string');
    if (outcome === 'recorded') {
      expect(answer).toEqual({ number: 7, status: 'completed', total: 1500, tax: 0 });
    } else if (outcome === 'queued') {
      expect(answer).toMatchObject({ id: sent.p_client_ref, number: 0, offline: true });
      expect(result.current.queue).toEqual([
        expect.objectContaining({
          ref: sent.p_client_ref,
          total: 1500,
          storeId: 's1',
          args: request,
        }),
      ]);
      expect(stored()).toHaveLength(1);
    } else {
      expect((answer as Error).message).toBe(failure);
      expect(stored()).toEqual([]);
    }
  });

  it('queues without calling while the device is offline, and refuses when storage is full', async () => {
    vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
    const rpc = vi.fn();
    const { result } = setup(rpc);
    await act(async () => {
      await result.current.checkout(request, { offlineOk: true, estTotal: 1500 });
    });
    expect(rpc).not.toHaveBeenCalled();
    expect(result.current.queue).toHaveLength(1);

    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    let failure: unknown;
    await act(async () => {
      failure = await result.current
        .checkout(request, { offlineOk: true, estTotal: 900 })
        .catch((error: Error) => error.message);
    });
    expect(failure).toBe(
      'This device has no room to save an offline sale. Reconnect before selling.',
    );
    expect(result.current.queue).toHaveLength(1);
  });

  it('drops an entry and puts a refused one back in line', () => {
    localStorage.setItem(
      'tallo-offline-u1',
      JSON.stringify([
        {
          ref: 'a',
          at: '2026-01-01T00:00:00.000Z',
          total: 1,
          storeId: 's1',
          args: request,
          error: 'No',
        },
        { ref: 'b', at: '2026-01-01T00:00:01.000Z', total: 2, storeId: 's1', args: request },
      ]),
    );
    const { result } = setup(vi.fn());
    act(() => result.current.retryQueued('a'));
    expect(result.current.queue[0]).not.toHaveProperty('error');
    act(() => result.current.dropQueued('b'));
    expect(stored()).toEqual([expect.objectContaining({ ref: 'a' })]);
  });
});
