import { formatNaira } from '../core/widgets/formatNaira';
import { formatDateTime } from '../core/widgets/formatDate';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { useDraftSalesStore } from './DraftSalesStore';
import { draftTotal } from './draftValues';
import { DashboardPanel } from './DashboardPanel';

const SHOWN = 5;

export function DraftSalesPanel() {
  const drafts = useDraftSalesStore((s) => s.drafts);
  const openTab = useWorkspaceStore((s) => s.openTab);
  return (
    <DashboardPanel
      title="Draft Sales"
      subtitle="Carts parked for later in POS"
      action={
        <button type="button" className="panel-action" onClick={() => openTab('pos')}>
          Open POS →
        </button>
      }
    >
      {drafts.length === 0 ? (
        <div className="muted">No saved drafts.</div>
      ) : (
        <ul className="dash-list">
          {drafts.slice(0, SHOWN).map((d) => (
            <li key={d.id} className="dash-row">
              <span className="dash-dot dash-dot-warning" />
              <div>
                <strong>{d.label}</strong>
                <div className="muted">
                  {formatNaira(draftTotal(d))} · {formatDateTime(d.createdAt)}
                </div>
              </div>
            </li>
          ))}
          {drafts.length > SHOWN && <li className="muted dash-more">+{drafts.length - SHOWN} more in POS</li>}
        </ul>
      )}
    </DashboardPanel>
  );
}
