// The workspace's navigation table and who may open what.
import type { TextKey } from '../i18n/translate';

export type NavGroup = 'dashboard' | 'register' | 'sales' | 'inventory' | 'finance' | 'settings';

export type NavPath =
  | '/app/dashboard'
  | '/app'
  | '/app/shifts'
  | '/app/sales'
  | '/app/invoices'
  | '/app/laybys'
  | '/app/inventory'
  | '/app/transfers'
  | '/app/collections'
  | '/app/stocktake'
  | '/app/reports'
  | '/app/expenses'
  | '/app/business'
  | '/app/stores'
  | '/app/staff';

export interface NavItem {
  path: NavPath;
  labelKey: TextKey;
  group: NavGroup;
  /** Any one of these opens the item; none listed means everyone may. */
  permissions: readonly string[];
  /** Offered only while the current store works by approval. */
  approvalOnly: boolean;
  /** The text used instead in an approval store. */
  approvalLabelKey?: TextKey;
}

/** The staff member as navigation sees them. */
export interface NavStaff {
  owner: boolean;
  permissions: readonly string[];
}

export type StoreType = string | null | undefined;

type NavItemSpec = Omit<NavItem, 'approvalOnly'> & { approvalOnly?: boolean };

const table: readonly NavItemSpec[] = [
  { path: '/app/dashboard', labelKey: 'nav.dashboard', group: 'dashboard', permissions: [] },
  { path: '/app', labelKey: 'nav.pos', group: 'register', permissions: ['sell'] },
  { path: '/app/shifts', labelKey: 'nav.cashDrawer', group: 'register', permissions: ['sell'] },
  {
    path: '/app/sales',
    labelKey: 'nav.sales',
    group: 'sales',
    permissions: ['view_sales', 'sell'],
    approvalLabelKey: 'nav.invoices',
  },
  {
    path: '/app/invoices',
    labelKey: 'nav.approvals',
    group: 'sales',
    permissions: ['view_approvals', 'approvals'],
    approvalOnly: true,
  },
  {
    path: '/app/laybys',
    labelKey: 'nav.laybys',
    group: 'sales',
    permissions: ['view_sales', 'sell'],
  },
  {
    path: '/app/inventory',
    labelKey: 'nav.inventory',
    group: 'inventory',
    permissions: ['view_stock', 'stock'],
  },
  {
    path: '/app/transfers',
    labelKey: 'nav.transfers',
    group: 'inventory',
    permissions: ['view_stock', 'stock'],
  },
  {
    path: '/app/collections',
    labelKey: 'nav.collections',
    group: 'inventory',
    permissions: ['view_stock', 'stock'],
  },
  {
    path: '/app/stocktake',
    labelKey: 'nav.stocktakes',
    group: 'inventory',
    permissions: ['view_stock', 'stock'],
  },
  {
    path: '/app/reports',
    labelKey: 'nav.reports',
    group: 'finance',
    permissions: ['view_money', 'money'],
  },
  {
    path: '/app/expenses',
    labelKey: 'nav.expenses',
    group: 'finance',
    permissions: ['sell', 'view_money', 'money'],
  },
  {
    path: '/app/business',
    labelKey: 'nav.business',
    group: 'settings',
    permissions: ['view_money', 'money'],
  },
  {
    path: '/app/stores',
    labelKey: 'nav.locations',
    group: 'settings',
    permissions: ['view_locations', 'locations'],
  },
  {
    path: '/app/staff',
    labelKey: 'nav.staff',
    group: 'settings',
    permissions: ['view_staff', 'staff'],
  },
];

export const workspaceNavigation: readonly NavItem[] = table.map((item) => ({
  ...item,
  approvalOnly: item.approvalOnly ?? false,
}));

export const groupOrder: readonly NavGroup[] = [
  'dashboard',
  'register',
  'sales',
  'inventory',
  'finance',
  'settings',
];

/** The group's plain name, also the accessible name of its tab row. */
export const groupBaseLabelKey: Readonly<Record<NavGroup, TextKey>> = {
  dashboard: 'nav.dashboard',
  register: 'nav.pos',
  sales: 'nav.sales',
  inventory: 'nav.inventory',
  finance: 'nav.reports',
  settings: 'nav.settings',
};

function mayOpen(item: NavItem, staff: NavStaff | null, storeType: StoreType): boolean {
  if (item.approvalOnly && storeType !== 'approval') return false;
  if (item.permissions.length === 0) return true;
  if (!staff) return false;
  if (staff.owner) return true;
  return item.permissions.some((code) => staff.permissions.includes(code));
}

/** The items the staff member may open, in table order. */
export function accessibleNavItems(staff: NavStaff | null, storeType: StoreType): NavItem[] {
  return workspaceNavigation.filter((item) => mayOpen(item, staff, storeType));
}

/** The text of an item, the approval-store one where it has one. */
export function navItemLabelKey(item: NavItem, storeType: StoreType): TextKey {
  return storeType === 'approval' && item.approvalLabelKey ? item.approvalLabelKey : item.labelKey;
}

function mayViewMoney(staff: NavStaff | null): boolean {
  if (!staff) return false;
  return (
    staff.owner || staff.permissions.includes('view_money') || staff.permissions.includes('money')
  );
}

function groupLabelKey(group: NavGroup, staff: NavStaff | null, storeType: StoreType): TextKey {
  if (group === 'sales' && storeType === 'approval') return 'nav.invoices';
  if (group === 'finance') return mayViewMoney(staff) ? 'nav.reports' : 'nav.expenses';
  return groupBaseLabelKey[group];
}

export interface NavGroupEntry {
  group: NavGroup;
  labelKey: TextKey;
  /** Where the group opens: its first item the staff member may open. */
  path: NavPath;
}

/** The groups with at least one item the staff member may open, in their fixed order. */
export function navGroups(staff: NavStaff | null, storeType: StoreType): NavGroupEntry[] {
  const items = accessibleNavItems(staff, storeType);
  return groupOrder.flatMap((group) => {
    const first = items.find((item) => item.group === group);
    return first
      ? [{ group, labelKey: groupLabelKey(group, staff, storeType), path: first.path }]
      : [];
  });
}

/** The item a path belongs to, or undefined. */
export function activeNavItem(path: string): NavItem | undefined {
  const trimmed = path.endsWith('/') ? path.slice(0, -1) : path;
  return workspaceNavigation.find(
    (item) =>
      item.path === trimmed || (item.path !== '/app' && trimmed.startsWith(`${item.path}/`)),
  );
}

/** Counts shown in badges: above 99 reads "99+". */
export function countLabel(count: number): string {
  return count > 99 ? '99+' : String(count);
}
