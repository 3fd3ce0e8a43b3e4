/** Page key → default tab title. Keys without an entry are titled with the key itself. */
export const DefaultTabTitles: Readonly<Record<string, string>> = {
  dashboard: 'Dashboard',
  pos: 'POS',
  sales_history: 'Sales History',
  invoices: 'Invoices',
  estimates: 'Estimates',
  customers: 'Customers',
  referrals: 'Referrals',
  inventory_main: 'Inventory',
  category_management: 'Categories',
  catalog_management: 'Catalog',
  barcode_management: 'Barcode Management',
  expiry_management: 'Expiry Management',
  stock_analytics: 'Buying Analytics',
  sales_analytics: 'Sales Analytics',
  suppliers: 'Suppliers',
  requests: 'Requests',
  alerts: 'Alerts',
  wallet: 'Wallet',
  expenses: 'Expenses',
  debtors: 'Debtors',
  creditors: 'Creditors',
  reports: 'Reports',
  insights: 'Insights',
  settings: 'Settings',
  staff_permissions: 'Staff & Permissions',
  branches: 'Branches',
  staff_management: 'Staff Management',
  audit_logs: 'Audit Logs',
};

/** Detail tab prefixes; a detail tab id is the prefix followed by the record's _id. */
export const DetailPrefixes = ['customer_detail:', 'branch_detail:', 'sale_detail:', 'item_detail:'] as const;
