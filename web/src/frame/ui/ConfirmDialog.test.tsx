// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { ConfirmDialog } from './ConfirmDialog';

afterEach(cleanup);

function renderDialog(busy = false) {
  const onConfirm = vi.fn();
  const onOpenChange = vi.fn();
  render(
    <ConfirmDialog
      open
      title="Delete item?"
      description="Sugar 2kg will be removed."
      confirmLabel="Delete"
      busy={busy}
      onConfirm={onConfirm}
      onOpenChange={onOpenChange}
    >
      <p>Stock on hand: 4</p>
    </ConfirmDialog>,
  );
  return { onConfirm, onOpenChange };
}

const button = (name: string) => screen.getByRole<HTMLButtonElement>('button', { name });

describe('ConfirmDialog', () => {
  it('is an alert dialog with its texts, and Cancel has the focus', () => {
    renderDialog();
    const dialog = screen.getByRole('alertdialog', { name: 'Delete item?' });
    expect(dialog.textContent).toContain('Sugar 2kg will be removed.');
    expect(dialog.textContent).toContain('Stock on hand: 4');
    expect(document.activeElement).toBe(button('Cancel'));
  });

  it('confirms without closing itself', () => {
    const { onConfirm, onOpenChange } = renderDialog();
    fireEvent.click(button('Delete'));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(onOpenChange).not.toHaveBeenCalled();
  });

  it('closes on Cancel and on Escape', () => {
    const { onConfirm, onOpenChange } = renderDialog();
    fireEvent.click(button('Cancel'));
    fireEvent.keyDown(screen.getByRole('alertdialog'), { key: 'Escape' });
    expect(onOpenChange.mock.calls).toEqual([[false], [false]]);
    expect(onConfirm).not.toHaveBeenCalled();
  });

  it('while busy waits with both buttons and refuses to close', () => {
    const { onConfirm, onOpenChange } = renderDialog(true);
    const confirm = button('Please wait…');
    expect(confirm.disabled).toBe(true);
    expect(button('Cancel').disabled).toBe(true);
    fireEvent.click(confirm);
    fireEvent.keyDown(screen.getByRole('alertdialog'), { key: 'Escape' });
    expect(onConfirm).not.toHaveBeenCalled();
    expect(onOpenChange).not.toHaveBeenCalled();
  });

  it('does not close on a click outside', () => {
    const { onOpenChange } = renderDialog();
    fireEvent.pointerDown(document.body);
    fireEvent.click(document.body);
    expect(onOpenChange).not.toHaveBeenCalled();
  });
});
