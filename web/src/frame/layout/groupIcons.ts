import {
  ChartNoAxesCombined,
  LayoutDashboard,
  Package,
  ReceiptText,
  Settings,
  ShoppingCart,
  type LucideIcon,
} from 'lucide-react';
import type { NavGroup } from './navigation';

export const groupIcons: Readonly<Record<NavGroup, LucideIcon>> = {
  dashboard: LayoutDashboard,
  register: ShoppingCart,
  sales: ReceiptText,
  inventory: Package,
  finance: ChartNoAxesCombined,
  settings: Settings,
};
