// @vitest-environment jsdom
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { LanguageSwitcher } from './LanguageSwitcher';
import { setLocale } from './locale';
import { useLocale } from './useLocale';

function SignInHeading() {
  const { t } = useLocale();
  return <h1>{t('auth.welcomeBack')}</h1>;
}

afterEach(() => {
  cleanup();
  act(() => setLocale('en'));
  localStorage.clear();
});

describe('LanguageSwitcher', () => {
  it('offers EN then NY, marks the current one and redraws the screen on a change', async () => {
    render(
      <>
        <LanguageSwitcher />
        <SignInHeading />
      </>,
    );
    const group = screen.getByRole('group', { name: 'Change language' });
    const [english, chichewa] = within(group).getAllByRole('button');
    expect(english).toHaveProperty('textContent', 'EN');
    expect(english.title).toBe('English');
    expect(chichewa).toHaveProperty('textContent', 'NY');
    expect(chichewa.title).toBe('Chichewa (Nyanja)');
    expect(english.getAttribute('aria-pressed')).toBe('true');
    expect(chichewa.getAttribute('aria-pressed')).toBe('false');
    expect(screen.getByRole('heading').textContent).toBe('Welcome back.');

    await userEvent.click(chichewa);
    expect(chichewa.getAttribute('aria-pressed')).toBe('true');
    expect(english.getAttribute('aria-pressed')).toBe('false');
    // The Chichewa texts are fetched on first use; the screen redraws when they arrive.
    expect(await screen.findByRole('heading', { name: 'Takulandiraninso.' })).toBeTruthy();
    expect(localStorage.getItem('tallo-locale')).toBe('ny');
  });
});
