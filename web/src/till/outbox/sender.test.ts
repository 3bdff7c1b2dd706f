import { describe, expect, it, vi } from 'vitest';
import type { OutboxEntry } from '../checkout/types';
import { createSender, sendWaiting, type OutboxStore } from './sender';

const entry = (ref: string, error?: string): OutboxEntry => ({
  ref,
  at: `2026-01-01T10:00:0${ref.length}.000Z`,
  total: 100,
  storeId: 's1',
  args: {
    p_store: 's1',
    p_kind: 'sale',
    p_items: [],
    p_payment: 100,
    p_method: 'cash',
    p_customer_name: null,
    p_customer_phone: null,
    p_note: null,
  },
  ...(error ? { error } : {}),
});

function memoryStore(list: OutboxEntry[]): OutboxStore & { list: OutboxEntry[] } {
  const store = {
    list,
    read: () => store.list,
    write: (next: OutboxEntry[]) => {
      store.list = next;
      return true;
    },
  };
  return store;
}

/** A fake backend that answers each reference as told; unknown ones succeed. */
function fakeRpc(answers: Partial<Record<string, string>>) {
  const sent: string[] = [];
  const send = vi.fn(async (item: OutboxEntry) => {
    sent.push(item.ref);
    await Promise.resolve();
    if (answers[item.ref]) throw new Error(answers[item.ref]);
  });
  return { send, sent };
}

describe('outbox sender', () => {
  it.each([
    {
      name: 'sends every waiting entry in order',
      answers: {},
      sent: ['a', 'b', 'c'],
      left: [],
      stopped: null,
    },
    {
      name: 'marks a refused middle entry and still sends the third',
      answers: { b: 'Not enough stock of Tea' },
      sent: ['a', 'b', 'c'],
      left: [{ ref: 'b', error: 'Not enough stock of Tea' }],
      stopped: null,
    },
    {
      name: 'stops on a network failure, keeping the entry waiting',
      answers: { b: 'TypeError: Failed to fetch' },
      sent: ['a', 'b'],
      left: [{ ref: 'b' }, { ref: 'c' }],
      stopped: 'network',
    },
    {
      name: 'stops on a locked session without marking anything',
      answers: { a: 'Locked: session expired' },
      sent: ['a'],
      left: [{ ref: 'a' }, { ref: 'b' }, { ref: 'c' }],
      stopped: 'locked',
    },
    {
      name: 'maps database internals before showing them',
      answers: { c: 'duplicate key value violates unique constraint "sales_pkey"' },
      sent: ['a', 'b', 'c'],
      left: [{ ref: 'c', error: 'Something went wrong. Please try again.' }],
      stopped: null,
    },
  ])('$name', async ({ answers, sent, left, stopped }) => {
    const store = memoryStore([entry('a'), entry('b'), entry('c')]);
    const rpc = fakeRpc(answers);
    const result = await sendWaiting(store, rpc.send);
    expect(rpc.sent).toEqual(sent);
    expect(store.list.map(({ ref, error }) => (error ? { ref, error } : { ref }))).toEqual(left);
    expect(result.stopped).toBe(stopped);
  });

  it('skips refused entries and picks up a sale queued during the run', async () => {
    const store = memoryStore([entry('a', 'Refused before'), entry('b')]);
    const send = vi.fn(async (item: OutboxEntry) => {
      await Promise.resolve();
      if (item.ref === 'b') store.list = [...store.list, entry('late')];
    });
    await sendWaiting(store, send);
    expect(send.mock.calls.map(([item]) => item.ref)).toEqual(['b', 'late']);
    expect(store.list.map((item) => item.ref)).toEqual(['a']);
  });

  it('runs one send at a time and refreshes once per run that recorded', async () => {
    const store = memoryStore([entry('a'), entry('b')]);
    let release: () => void = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    const send = vi.fn(async () => gate);
    const onRecorded = vi.fn();
    const running: boolean[] = [];
    const sender = createSender({
      store,
      send,
      ready: () => true,
      onRunning: (value) => running.push(value),
      onRecorded,
    });
    const first = sender.sync();
    expect(await sender.sync()).toBeNull();
    release();
    await first;
    expect(send).toHaveBeenCalledTimes(2);
    expect(onRecorded).toHaveBeenCalledTimes(1);
    expect(onRecorded).toHaveBeenCalledWith(2);
    expect(running).toEqual([true, false]);
    expect(await sender.sync()).toBeNull();
  });

  it('does nothing while the till cannot send', async () => {
    const store = memoryStore([entry('a')]);
    const send = vi.fn(async () => {});
    const sender = createSender({
      store,
      send,
      ready: () => false,
      onRunning: () => {},
      onRecorded: () => {},
    });
    expect(await sender.sync()).toBeNull();
    expect(send).not.toHaveBeenCalled();
  });
});
