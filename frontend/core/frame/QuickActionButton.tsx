import { Plus } from 'lucide-react';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { IconByName } from '../workspace/IconByName';

export const QuickActions = [
  { label: 'Add Expense', icon: 'Banknote', page: 'expenses' },
  { label: 'Add Item', icon: 'Package', page: 'inventory_main' },
  { label: 'New Customer', icon: 'Users', page: 'customers' },
  { label: 'New Invoice', icon: 'FileText', page: 'invoices' },
  { label: 'New Sale', icon: 'ShoppingCart', page: 'pos' },
] as const;

// Tills have their own main action at the bottom right, where the floating button
// would sit over "CHECKOUT & PRINT" and the total to pay.
const PagesWithOwnMainAction: ReadonlySet<string> = new Set(['pos', 'fashion_pos']);

export function QuickActionButton() {
  const hidden = useWorkspaceStore((s) => PagesWithOwnMainAction.has(s.activeTabId));
  const show = useWorkspaceStore((s) => s.showFab);
  const toggleFab = useWorkspaceStore((s) => s.toggleFab);
  const closeFab = useWorkspaceStore((s) => s.closeFab);
  const openTab = useWorkspaceStore((s) => s.openTab);
  if (hidden) return null;
  return (
    <div className="fab-wrap">
      {show && (
        <ul className="fab-menu" aria-label="Quick actions">
          {QuickActions.map((a) => (
            <li key={a.label}>
              <button
                type="button"
                className="fab-item"
                onClick={() => {
                  openTab(a.page);
                  closeFab();
                }}
              >
                <IconByName name={a.icon} size={16} />
                <span>{a.label}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
      <button type="button" className={`fab${show ? ' open' : ''}`} aria-label="Quick actions" aria-expanded={show} onClick={toggleFab}>
        <Plus size={22} aria-hidden="true" />
      </button>
    </div>
  );
}
