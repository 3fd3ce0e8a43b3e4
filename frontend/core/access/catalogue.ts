/** Roles the service gives users. */
export const Roles = {
  SUPER_ADMIN: 'SUPER_ADMIN',
  SUPPORT_ADMIN: 'SUPPORT_ADMIN',
  FINANCE_ADMIN: 'FINANCE_ADMIN',
  BUSINESS_OWNER: 'BUSINESS_OWNER',
  BRANCH_MANAGER: 'BRANCH_MANAGER',
  SHOP_ATTENDANT: 'SHOP_ATTENDANT',
  AGGREGATOR: 'AGGREGATOR',
} as const;
export type Role = (typeof Roles)[keyof typeof Roles];

/** Roles that pass every permission check. */
export const ExemptRoles: readonly string[] = [Roles.SUPER_ADMIN, Roles.BUSINESS_OWNER];

/** Roles that make up the owner view. */
export const OwnerViewRoles: readonly string[] = [Roles.BUSINESS_OWNER, Roles.SUPER_ADMIN];

export interface PermissionEntry {
  key: string;
  label: string;
}
export interface PermissionGroup {
  group: string;
  permissions: PermissionEntry[];
}

/** The permissions an owner can grant, in display order. */
export const PermissionCatalogue: readonly PermissionGroup[] = [
  {
    group: 'Reports & Analytics',
    permissions: [
      { key: 'view_reports', label: 'View Reports' },
      { key: 'view_analytics', label: 'View Analytics' },
    ],
  },
  {
    group: 'Inventory',
    permissions: [
      { key: 'view_inventory', label: 'View Inventory' },
      { key: 'manage_inventory', label: 'Manage Inventory' },
      { key: 'view_expiry', label: 'View Expiry Tracking' },
      { key: 'manage_expiry', label: 'Manage Expiry Tracking' },
    ],
  },
  {
    group: 'Sales & POS',
    permissions: [
      { key: 'create_sales', label: 'Create Sales (POS)' },
      { key: 'view_sales_history', label: 'View Sales History' },
      { key: 'process_refund', label: 'Process Refunds' },
    ],
  },
  {
    group: 'Finance',
    permissions: [
      { key: 'view_expenses', label: 'View Expenses' },
      { key: 'manage_expenses', label: 'Manage Expenses' },
      { key: 'view_debtors', label: 'View Debtors' },
      { key: 'manage_debtors', label: 'Manage Debtors' },
    ],
  },
  {
    group: 'Documents',
    permissions: [
      { key: 'view_invoices', label: 'View Invoices' },
      { key: 'manage_invoices', label: 'Manage Invoices' },
      { key: 'view_estimates', label: 'View Estimates' },
      { key: 'manage_estimates', label: 'Manage Estimates' },
    ],
  },
  {
    group: 'Clients & Catalog',
    permissions: [
      { key: 'view_clients', label: 'View Clients' },
      { key: 'manage_clients', label: 'Manage Clients' },
      { key: 'view_catalog', label: 'View Catalog' },
      { key: 'manage_catalog', label: 'Manage Catalog' },
    ],
  },
  {
    group: 'Suppliers',
    permissions: [
      { key: 'view_suppliers', label: 'View Suppliers' },
      { key: 'manage_suppliers', label: 'Manage Suppliers' },
    ],
  },
  {
    group: 'Customers',
    permissions: [
      { key: 'view_customers', label: 'View Customers' },
      { key: 'manage_customers', label: 'Manage Customers' },
    ],
  },
];

/** Page key → the permission needed to open it. Pages not listed need none. */
export const PagePermission: Readonly<Record<string, string>> = {
  pos: 'create_sales',
  sales_history: 'view_sales_history',
  customers: 'view_customers',
  inventory_main: 'view_inventory',
  category_management: 'view_inventory',
  barcode_management: 'view_inventory',
  expiry_management: 'view_expiry',
  stock_analytics: 'view_analytics',
  sales_analytics: 'view_analytics',
  suppliers: 'view_suppliers',
  expenses: 'view_expenses',
  debtors: 'view_debtors',
  reports: 'view_reports',
  catalog_management: 'view_catalog',
  invoices: 'view_invoices',
  estimates: 'view_estimates',
  fashion_pos: 'create_sales',
  fashion_sales: 'view_sales_history',
  fashion_orders: 'manage_fashion_orders',
  fashion_customers: 'view_fashion_customers',
  fashion_designs: 'manage_fashion_designs',
  fashion_measurements: 'view_fashion_measurements',
  fashion_inventory: 'view_inventory',
  fashion_analytics: 'view_fashion_analytics',
};

/** Business Management pages that open only in the owner view. */
export const OwnerPages: readonly string[] = ['branches', 'staff_management', 'audit_logs'];
