import { describe, expect, it } from 'vitest';
import {
  accessibleNavItems,
  activeNavItem,
  countLabel,
  navGroups,
  navItemLabelKey,
  type NavStaff,
} from './navigation';

const owner: NavStaff = { owner: true, permissions: [] };
const seller: NavStaff = { owner: false, permissions: ['sell'] };
const viewer: NavStaff = { owner: false, permissions: ['view_stock', 'view_money'] };
const approver: NavStaff = { owner: false, permissions: ['approvals'] };

const paths = (staff: NavStaff | null, type: string | null) =>
  accessibleNavItems(staff, type).map((item) => item.path);

describe('accessibleNavItems', () => {
  it.each([
    [
      'the owner in a direct store',
      owner,
      'direct',
      [
        '/app/dashboard',
        '/app',
        '/app/shifts',
        '/app/sales',
        '/app/laybys',
        '/app/inventory',
        '/app/transfers',
        '/app/collections',
        '/app/stocktake',
        '/app/reports',
        '/app/expenses',
        '/app/business',
        '/app/stores',
        '/app/staff',
      ],
    ],
    [
      'a seller',
      seller,
      'direct',
      ['/app/dashboard', '/app', '/app/shifts', '/app/sales', '/app/laybys', '/app/expenses'],
    ],
    [
      'a viewer of stock and money',
      viewer,
      'direct',
      [
        '/app/dashboard',
        '/app/inventory',
        '/app/transfers',
        '/app/collections',
        '/app/stocktake',
        '/app/reports',
        '/app/expenses',
        '/app/business',
      ],
    ],
    ['an approver in a direct store', approver, 'direct', ['/app/dashboard']],
    ['an approver in an approval store', approver, 'approval', ['/app/dashboard', '/app/invoices']],
    ['nobody unlocked', null, 'approval', ['/app/dashboard']],
  ])('%s', (_name, staff, type, expected) => {
    expect(paths(staff, type)).toEqual(expected);
  });
});

describe('navGroups', () => {
  const groups = (staff: NavStaff | null, type: string | null) =>
    navGroups(staff, type).map(({ group, labelKey, path }) => [group, labelKey, path]);

  it('a seller sees dashboard, register, sales and expenses; no inventory or settings', () => {
    expect(groups(seller, 'direct')).toEqual([
      ['dashboard', 'nav.dashboard', '/app/dashboard'],
      ['register', 'nav.pos', '/app'],
      ['sales', 'nav.sales', '/app/sales'],
      ['finance', 'nav.expenses', '/app/expenses'],
    ]);
  });

  it('the owner in an approval store sees "Invoices", "Reports" and settings', () => {
    expect(groups(owner, 'approval')).toEqual([
      ['dashboard', 'nav.dashboard', '/app/dashboard'],
      ['register', 'nav.pos', '/app'],
      ['sales', 'nav.invoices', '/app/sales'],
      ['inventory', 'nav.inventory', '/app/inventory'],
      ['finance', 'nav.reports', '/app/reports'],
      ['settings', 'nav.settings', '/app/business'],
    ]);
  });

  it('a group opens at its first accessible item', () => {
    const staffOnly: NavStaff = { owner: false, permissions: ['view_staff', 'approvals'] };
    expect(groups(staffOnly, 'approval')).toEqual([
      ['dashboard', 'nav.dashboard', '/app/dashboard'],
      ['sales', 'nav.invoices', '/app/invoices'],
      ['settings', 'nav.settings', '/app/staff'],
    ]);
  });
});

describe('navItemLabelKey', () => {
  it('renames only the sales item in approval stores', () => {
    const tabs = (type: string) =>
      accessibleNavItems(owner, type)
        .filter((item) => item.group === 'sales')
        .map((item) => [item.path, navItemLabelKey(item, type)]);
    expect(tabs('approval')).toEqual([
      ['/app/sales', 'nav.invoices'],
      ['/app/invoices', 'nav.approvals'],
      ['/app/laybys', 'nav.laybys'],
    ]);
    expect(tabs('direct')).toEqual([
      ['/app/sales', 'nav.sales'],
      ['/app/laybys', 'nav.laybys'],
    ]);
  });
});

describe('activeNavItem', () => {
  it.each([
    ['/app', '/app'],
    ['/app/', '/app'],
    ['/app/sales', '/app/sales'],
    ['/app/sales/', '/app/sales'],
    ['/app/sales/5f1c', '/app/sales'],
    ['/app/staff/new', '/app/staff'],
    ['/app/stores/abc', '/app/stores'],
    ['/app/collections/', '/app/collections'],
    ['/app/stocktake/7', '/app/stocktake'],
    ['/app/salesman', undefined],
    ['/app/nothing-here', undefined],
    ['/auth', undefined],
    ['/', undefined],
  ])('%s belongs to %s', (path, expected) => {
    expect(activeNavItem(path)?.path).toBe(expected);
  });
});

describe('countLabel', () => {
  it.each([
    [0, '0'],
    [99, '99'],
    [100, '99+'],
    [150, '99+'],
  ])('%i reads %s', (count, text) => {
    expect(countLabel(count)).toBe(text);
  });
});
