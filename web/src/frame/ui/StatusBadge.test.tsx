// @vitest-environment jsdom
import { afterEach, expect, it } from 'vitest';
import { act, cleanup, render, screen } from '@testing-library/react';
import { localeReady, setLocale } from '../i18n/locale';
import { StatusBadge, StoreTypeBadge } from './StatusBadge';

afterEach(() => {
  cleanup();
  act(() => setLocale('en'));
});

it('names known statuses in the current language and shows unknown codes as they are', async () => {
  render(
    <>
      <StatusBadge status="completed" />
      <StatusBadge status="toString" />
      <StatusBadge status="voided_by_bank" />
      <StoreTypeBadge storeType="approval" />
      <StoreTypeBadge storeType={null} />
    </>,
  );
  for (const text of ['Paid', 'toString', 'voided_by_bank', 'Approval', 'Direct sale']) {
    expect(screen.getByText(text)).toBeTruthy();
  }
  await act(async () => {
    setLocale('ny');
    await localeReady('ny');
  });
  expect(screen.getByText('Yalipidwa')).toBeTruthy();
  expect(screen.getByText('Kugulitsa mwachindunji')).toBeTruthy();
  expect(screen.getByText('voided_by_bank')).toBeTruthy();
});
