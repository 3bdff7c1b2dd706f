// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { Pager } from './Pager';
import { paginate } from './paginate';

afterEach(cleanup);

const button = (name: string) => screen.getByRole<HTMLButtonElement>('button', { name });

describe('Pager', () => {
  it.each([
    [10, false],
    [11, true],
  ])('with %d rows is shown: %s', (count, shown) => {
    const { pageCount } = paginate(Array.from({ length: count }), 0);
    const { container } = render(
      <Pager page={0} pageCount={pageCount} total={count} onPage={() => {}} />,
    );
    expect(container.textContent !== '').toBe(shown);
  });

  it.each([
    [0, 3, 25, undefined, 'Showing 1–10 of 25', '1 / 3', true, false],
    [1, 3, 25, undefined, 'Showing 11–20 of 25', '2 / 3', false, false],
    [2, 3, 25, undefined, 'Showing 21–25 of 25', '3 / 3', false, true],
    [1, 2, 120, 50, 'Showing 51–100 of 120', '2 / 2', false, true],
  ])(
    'page %d of %d (%d rows, size %s)',
    (page, pageCount, total, pageSize, range, position, prevOff, nextOff) => {
      render(
        <Pager
          page={page}
          pageCount={pageCount}
          total={total}
          pageSize={pageSize}
          onPage={() => {}}
        />,
      );
      expect(screen.getByText(range)).toBeTruthy();
      expect(screen.getByText(position)).toBeTruthy();
      expect(button('Previous').disabled).toBe(prevOff);
      expect(button('Next').disabled).toBe(nextOff);
    },
  );

  it('asks for the neighbouring pages', () => {
    const onPage = vi.fn();
    render(<Pager page={1} pageCount={3} total={25} onPage={onPage} />);
    fireEvent.click(button('Next'));
    fireEvent.click(button('Previous'));
    expect(onPage.mock.calls).toEqual([[2], [0]]);
  });
});
