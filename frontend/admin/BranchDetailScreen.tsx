import { ArrowLeft } from 'lucide-react';
import { useEffect, useState } from 'react';
import { payloadOf } from '../core/api/envelope';
import { BranchesApi } from '../core/branches/BranchesApi';
import { Badge } from '../core/widgets/Badge';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import type { PageProps } from '../core/workspace/pageTypes';
import './admin.css';
import { BranchAnalyticsTab } from './BranchAnalyticsTab';
import { BranchDetailsTab } from './BranchDetailsTab';
import { BranchItemsTab, BranchSalesTab } from './BranchPagedTabs';
import { branchStatus, branchStatusTone, type Branch } from './branchRecords';
import { BranchStaffTab } from './BranchStaffTab';

const SubTabs = [
  { key: 'details', label: 'Branch Details' },
  { key: 'staff', label: 'Branch Staff' },
  { key: 'items', label: 'Branch Items' },
  { key: 'sales', label: 'Sales History' },
  { key: 'analytics', label: 'Branch Analytics' },
] as const;
type SubTab = (typeof SubTabs)[number]['key'];

export function BranchDetailScreen({ tabId, params }: PageProps) {
  const branchId = String(params?.branchId ?? tabId.slice(tabId.indexOf(':') + 1));
  const paramName = typeof params?.branchName === 'string' ? params.branchName : '';
  const openTab = useWorkspaceStore((s) => s.openTab);
  const [branch, setBranch] = useState<Branch | null>(null);
  const [tab, setTab] = useState<SubTab>('details');

  useEffect(() => {
    let live = true;
    BranchesApi.getBranchById(branchId)
      .then((body) => {
        if (live) setBranch(payloadOf<Branch>(body));
      })
      // The client's toast says what went wrong; the details stay "Loading…".
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [branchId]);

  return (
    <div className="page">
      <div className="page-header">
        <div className="branch-title">
          <button type="button" className="btn btn-sm" onClick={() => openTab('branches')}>
            <ArrowLeft size={14} /> Back
          </button>
          <h1 className="page-title">{branch?.branchName || paramName || 'Branch'}</h1>
          {branch && <Badge tone={branchStatusTone(branch)}>{branchStatus(branch)}</Badge>}
        </div>
      </div>
      <div className="branch-subtabs" role="tablist">
        {SubTabs.map((sub) => (
          <button
            key={sub.key}
            type="button"
            role="tab"
            aria-selected={tab === sub.key}
            className={tab === sub.key ? 'branch-subtab selected' : 'branch-subtab'}
            onClick={() => setTab(sub.key)}
          >
            {sub.label}
          </button>
        ))}
      </div>
      <div className="panel">
        {tab === 'details' && (
          <BranchDetailsTab key={branch ? 'loaded' : 'loading'} branchId={branchId} branch={branch} onUpdated={setBranch} />
        )}
        {tab === 'staff' && <BranchStaffTab branchId={branchId} />}
        {tab === 'items' && <BranchItemsTab branchId={branchId} />}
        {tab === 'sales' && <BranchSalesTab branchId={branchId} />}
        {tab === 'analytics' && <BranchAnalyticsTab branchId={branchId} />}
      </div>
    </div>
  );
}
