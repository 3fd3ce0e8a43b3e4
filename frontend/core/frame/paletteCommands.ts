export interface PaletteCommand {
  id: string;
  label: string;
  icon: string;
  group: 'Navigation' | 'Actions';
  shortcut?: string;
  page: string;
}

export const PaletteCommands: readonly PaletteCommand[] = [
  { id: 'nav_dashboard', label: 'Go to Dashboard', icon: 'Home', group: 'Navigation', page: 'dashboard' },
  { id: 'nav_pos', label: 'Open POS', icon: 'CreditCard', group: 'Navigation', page: 'pos' },
  { id: 'nav_invoices', label: 'Open Invoices', icon: 'FileText', group: 'Navigation', page: 'invoices' },
  { id: 'nav_inventory', label: 'Open Inventory', icon: 'Package', group: 'Navigation', page: 'inventory_main' },
  { id: 'nav_reports', label: 'Open Reports', icon: 'BarChart', group: 'Navigation', page: 'reports' },
  { id: 'new_sale', label: 'New Sale', icon: 'ShoppingCart', group: 'Actions', shortcut: 'Ctrl+N', page: 'pos' },
  { id: 'new_invoice', label: 'Create Invoice', icon: 'PenTool', group: 'Actions', page: 'invoices' },
  { id: 'new_client', label: 'Add Customer', icon: 'UserPlus', group: 'Actions', page: 'customers' },
  { id: 'new_expense', label: 'Add Expense', icon: 'Banknote', group: 'Actions', page: 'expenses' },
];

/** Commands whose label or group contains the query, ignoring case; all for an empty query. */
export function filterCommands(query: string): PaletteCommand[] {
  const q = query.toLowerCase();
  if (!q) return [...PaletteCommands];
  return PaletteCommands.filter((c) => c.label.toLowerCase().includes(q) || c.group.toLowerCase().includes(q));
}
