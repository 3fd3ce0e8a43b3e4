/** What a ribbon button does; the Ribbon turns each into its effect. */
export type RibbonEffect =
  | { kind: 'comingSoon' }
  | { kind: 'syncAll' }
  | { kind: 'newSale' }
  | { kind: 'drawer' }
  | { kind: 'open'; page: string }
  | { kind: 'screenAction'; action: string; permission?: string };

export interface RibbonButton {
  label: string;
  icon: string;
  effect: RibbonEffect;
}
export interface RibbonGroup {
  label: string;
  buttons: RibbonButton[];
}

const comingSoon: RibbonEffect = { kind: 'comingSoon' };

const Layouts: Record<string, RibbonGroup[]> = {
  dashboard: [
    {
      label: 'View',
      buttons: [
        { label: 'Today', icon: 'Calendar', effect: comingSoon },
        { label: 'This Week', icon: 'Calendar', effect: comingSoon },
        { label: 'This Month', icon: 'Calendar', effect: comingSoon },
      ],
    },
    { label: 'Action', buttons: [{ label: 'Refresh', icon: 'RefreshCw', effect: { kind: 'syncAll' } }] },
  ],
  pos: [
    {
      label: 'Actions',
      buttons: [
        { label: 'New Sale', icon: 'ShoppingCart', effect: { kind: 'newSale' } },
        { label: 'Refund', icon: 'Undo', effect: { kind: 'open', page: 'sales_history' } },
        { label: 'Print Receipts', icon: 'Printer', effect: { kind: 'open', page: 'sales_history' } },
      ],
    },
    { label: 'Drawer', buttons: [{ label: 'Open Drawer', icon: 'LockOpen', effect: { kind: 'drawer' } }] },
  ],
  invoices: [
    {
      label: 'Actions',
      buttons: [
        { label: 'Generate Invoice', icon: 'FileText', effect: comingSoon },
        { label: 'Email Receipt', icon: 'Mail', effect: comingSoon },
        { label: 'Export PDF', icon: 'Download', effect: comingSoon },
      ],
    },
  ],
  inventory_main: [
    {
      label: 'Manage',
      buttons: [
        {
          label: 'Add Item',
          icon: 'Plus',
          effect: { kind: 'screenAction', action: 'inventory_main:add_item', permission: 'manage_inventory' },
        },
        { label: 'Update Stock', icon: 'PenLine', effect: comingSoon },
        { label: 'Import CSV', icon: 'FileSpreadsheet', effect: comingSoon },
      ],
    },
    { label: 'Filter', buttons: [{ label: 'Low Stock Only', icon: 'TriangleAlert', effect: comingSoon }] },
  ],
};

const General: RibbonGroup[] = [
  {
    label: 'General',
    buttons: [
      { label: 'Refresh Data', icon: 'RefreshCw', effect: { kind: 'syncAll' } },
      { label: 'Export', icon: 'Download', effect: comingSoon },
    ],
  },
];

/** The ribbon's groups for the active page. */
export function ribbonLayout(activeTabId: string): RibbonGroup[] {
  return Layouts[activeTabId] ?? General;
}
