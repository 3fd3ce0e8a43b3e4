export type NavEntry =
  | { type: 'item'; label: string; key: string; icon: string }
  | { type: 'section'; label: string }
  | { type: 'group'; label: string; key: string; icon: string; children: Array<{ label: string; key: string }> };

const finance: NavEntry = {
  type: 'group',
  label: 'Finance',
  key: 'finance',
  icon: 'Wallet',
  children: [
    { label: 'Wallet', key: 'wallet' },
    { label: 'Expenses', key: 'expenses' },
    { label: 'Debtors', key: 'debtors' },
    { label: 'Creditors', key: 'creditors' },
  ],
};

export const StandardNavMenu: readonly NavEntry[] = [
  { type: 'item', label: 'Dashboard', key: 'dashboard', icon: 'Home' },
  { type: 'section', label: 'Operations' },
  {
    type: 'group',
    label: 'Sales',
    key: 'sales',
    icon: 'CreditCard',
    children: [
      { label: 'POS', key: 'pos' },
      { label: 'Sales History', key: 'sales_history' },
      { label: 'Catalog', key: 'catalog_management' },
    ],
  },
  { type: 'item', label: 'Customers', key: 'customers', icon: 'Users' },
  { type: 'item', label: 'Referrals', key: 'referrals', icon: 'Gift' },
  {
    type: 'group',
    label: 'Inventory',
    key: 'inventory',
    icon: 'Package',
    children: [
      { label: 'Stock List', key: 'inventory_main' },
      { label: 'Categories', key: 'category_management' },
      { label: 'Barcode Management', key: 'barcode_management' },
      { label: 'Expiry Management', key: 'expiry_management' },
      { label: 'Buying Analytics', key: 'stock_analytics' },
      { label: 'Sales Analytics', key: 'sales_analytics' },
      { label: 'Suppliers', key: 'suppliers' },
    ],
  },
  { type: 'section', label: 'Finance & Analytics' },
  finance,
  { type: 'item', label: 'Reports', key: 'reports', icon: 'BarChart' },
  { type: 'section', label: 'System' },
  { type: 'item', label: 'Settings', key: 'settings', icon: 'Settings' },
];

export const TailoringNavMenu: readonly NavEntry[] = [
  { type: 'item', label: 'Dashboard', key: 'dashboard', icon: 'Home' },
  { type: 'section', label: 'Operations' },
  {
    type: 'group',
    label: 'Sales',
    key: 'sales',
    icon: 'CreditCard',
    children: [
      { label: 'Fashion POS', key: 'fashion_pos' },
      { label: 'Sales History', key: 'fashion_sales' },
    ],
  },
  {
    type: 'group',
    label: 'Tailoring & Orders',
    key: 'tailoring',
    icon: 'Scissors',
    children: [
      { label: 'Orders Kanban', key: 'fashion_orders' },
      { label: 'Customers', key: 'fashion_customers' },
      { label: 'Designs Catalog', key: 'fashion_designs' },
      { label: 'Measurements', key: 'fashion_measurements' },
    ],
  },
  {
    type: 'group',
    label: 'Inventory & Stock',
    key: 'fashion_inventory_group',
    icon: 'Package',
    children: [
      { label: 'Fashion Inventory', key: 'fashion_inventory' },
      { label: 'Barcode Management', key: 'barcode_management' },
    ],
  },
  { type: 'section', label: 'Finance & Analytics' },
  finance,
  { type: 'item', label: 'Fashion Analytics', key: 'fashion_analytics', icon: 'BarChart' },
  { type: 'section', label: 'System' },
  { type: 'item', label: 'Settings', key: 'settings', icon: 'Settings' },
];

export const BusinessManagementEntries: ReadonlyArray<Extract<NavEntry, { type: 'item' }>> = [
  { type: 'item', label: 'Branches', key: 'branches', icon: 'Building2' },
  { type: 'item', label: 'Staff Management', key: 'staff_management', icon: 'Users' },
  { type: 'item', label: 'Staff & Permissions', key: 'staff_permissions', icon: 'ShieldCheck' },
  { type: 'item', label: 'Audit Logs', key: 'audit_logs', icon: 'History' },
];

/**
 * The menu a user sees: entries whose page needs a permission they lack are
 * dropped, a group left without children disappears, sections always stay.
 */
export function filterNavMenu(menu: readonly NavEntry[], canOpen: (pageKey: string) => boolean): NavEntry[] {
  const out: NavEntry[] = [];
  for (const entry of menu) {
    if (entry.type === 'section') out.push(entry);
    else if (entry.type === 'item') {
      if (canOpen(entry.key)) out.push(entry);
    } else {
      const children = entry.children.filter((c) => canOpen(c.key));
      if (children.length > 0) out.push({ ...entry, children });
    }
  }
  return out;
}
