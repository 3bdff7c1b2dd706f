// @vitest-environment jsdom
import { afterEach, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { PasswordInput } from './PasswordInput';
import { Field } from './Field';

afterEach(cleanup);

it('switches between hidden and shown text and says which', () => {
  render(
    <Field label="Password">
      <PasswordInput defaultValue="s3cret-pass" />
    </Field>,
  );
  const input = screen.getByLabelText<HTMLInputElement>('Password');
  expect(input.type).toBe('password');

  const show = screen.getByRole('button', { name: 'Show password' });
  expect(show.getAttribute('aria-pressed')).toBe('false');
  fireEvent.click(show);
  expect(input.type).toBe('text');
  expect(input.value).toBe('s3cret-pass');

  const hide = screen.getByRole('button', { name: 'Hide password' });
  expect(hide.getAttribute('aria-pressed')).toBe('true');
  fireEvent.click(hide);
  expect(input.type).toBe('password');
});
