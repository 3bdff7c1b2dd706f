import type { KeyboardEvent, MouseEvent } from 'react';

const INTERACTIVE =
  'a, button, input, select, textarea, label, [role="button"], [role="checkbox"], [role="menuitem"], [role="switch"]';

// Buttons and fields inside the row keep their own behaviour instead of also opening the row.
function fromInnerControl(event: { target: EventTarget; currentTarget: Element }): boolean {
  if (!(event.target instanceof Element)) return false;
  const control = event.target.closest(INTERACTIVE);
  return (
    control !== null && control !== event.currentTarget && event.currentTarget.contains(control)
  );
}

/** Props that make a table row behave as a link: focusable, opened by click, Enter or Space. */
export function rowLink(action: () => void) {
  return {
    role: 'link' as const,
    tabIndex: 0,
    onClick: (event: MouseEvent<HTMLElement>) => {
      if (!fromInnerControl(event)) action();
    },
    onKeyDown: (event: KeyboardEvent<HTMLElement>) => {
      if (event.key !== 'Enter' && event.key !== ' ') return;
      if (event.target !== event.currentTarget) return;
      event.preventDefault();
      action();
    },
    className:
      'cursor-pointer focus-visible:outline-2 focus-visible:outline-offset-[-2px] focus-visible:outline-ring',
  };
}
