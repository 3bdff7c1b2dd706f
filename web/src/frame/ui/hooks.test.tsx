// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { useDebouncedValue } from './useDebouncedValue';
import { useOnce } from './useOnce';
import { rowLink } from './rowLink';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('useDebouncedValue', () => {
  it('settles only after the value has stayed unchanged for the delay', () => {
    const { result, rerender } = renderHook(({ value }) => useDebouncedValue(value), {
      initialProps: { value: 'a' },
    });
    rerender({ value: 'ab' });
    act(() => vi.advanceTimersByTime(200));
    rerender({ value: 'abc' });
    act(() => vi.advanceTimersByTime(200));
    expect(result.current).toBe('a');
    act(() => vi.advanceTimersByTime(50));
    expect(result.current).toBe('abc');
  });
});

describe('useOnce', () => {
  it('ignores presses while running and for the pause after the action ends', async () => {
    let finish: () => void = () => {};
    const action = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const { result } = renderHook(() => useOnce(action));

    let first: Promise<void | undefined> = Promise.resolve(undefined);
    act(() => {
      first = result.current.run();
    });
    expect(result.current.running).toBe(true);
    await act(async () => {
      await result.current.run();
    });
    expect(action).toHaveBeenCalledTimes(1);

    act(() => vi.advanceTimersByTime(5000));
    await act(async () => {
      finish();
      await first;
    });
    expect(result.current.running).toBe(false);

    act(() => vi.advanceTimersByTime(1100));
    await act(async () => {
      await result.current.run();
    });
    expect(action).toHaveBeenCalledTimes(1);

    act(() => vi.advanceTimersByTime(100));
    act(() => {
      void result.current.run();
    });
    expect(action).toHaveBeenCalledTimes(2);
  });

  it('starts the pause after a failure too, and passes the failure on', async () => {
    const action = vi.fn(async () => {
      throw new Error('offline');
    });
    const { result } = renderHook(() => useOnce(action, 500));
    await act(async () => {
      await expect(result.current.run()).rejects.toThrow('offline');
    });
    expect(result.current.running).toBe(false);
    await act(async () => {
      await result.current.run();
    });
    expect(action).toHaveBeenCalledTimes(1);
    act(() => vi.advanceTimersByTime(500));
    await act(async () => {
      await expect(result.current.run()).rejects.toThrow('offline');
    });
    expect(action).toHaveBeenCalledTimes(2);
  });
});

describe('rowLink', () => {
  function Table({ open, edit }: { open: () => void; edit: () => void }) {
    return (
      <table>
        <tbody>
          <tr {...rowLink(open)} aria-label="Sale 42">
            <td>MK1,500</td>
            <td>
              <button type="button" onClick={edit}>
                Edit
              </button>
            </td>
          </tr>
        </tbody>
      </table>
    );
  }

  it('opens on click, Enter and Space but not from the controls inside it', () => {
    const open = vi.fn();
    const edit = vi.fn();
    render(<Table open={open} edit={edit} />);
    const row = screen.getByRole('link', { name: 'Sale 42' });
    expect(row.tabIndex).toBe(0);

    fireEvent.click(screen.getByText('MK1,500'));
    const enter = fireEvent.keyDown(row, { key: 'Enter' });
    const space = fireEvent.keyDown(row, { key: ' ' });
    fireEvent.keyDown(row, { key: 'a' });
    expect(open).toHaveBeenCalledTimes(3);
    expect(enter).toBe(false);
    expect(space).toBe(false);

    const button = screen.getByRole('button', { name: 'Edit' });
    fireEvent.click(button);
    fireEvent.keyDown(button, { key: 'Enter' });
    expect(edit).toHaveBeenCalledTimes(1);
    expect(open).toHaveBeenCalledTimes(3);
  });
});
