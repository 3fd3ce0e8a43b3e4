import { useState } from 'react';
import { useAccessControl } from '../core/access/AccessControl';
import { OfflineNotice } from '../core/offline/OfflineNotice';
import { usePagedResource } from '../core/offline/usePagedResource';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { DeleteConfirmDialog } from '../core/widgets/DeleteConfirmDialog';
import { formatDate } from '../core/widgets/formatDate';
import { formatNaira } from '../core/widgets/formatNaira';
import type { PageProps } from '../core/workspace/pageTypes';
import { failureText } from '../core/api/failureText';
import { debtStatusBadge, DebtStatusLabels, isOverdue, type Debt, type DebtStatus, type DebtType } from './Debt';
import { DebtEntryDialog, NewDebtDialog } from './DebtDialogs';
import { DebtsApi } from './DebtsApi';
import { acceptsDebtType, DebtsFeature, DebtUpdateOperations, deleteDebt } from './debtWrites';
import { RangeFooter } from './RangeFooter';

export interface DebtsScreenConfig {
  type: DebtType;
  title: string;
  partyLabel: string;
  addLabel: string;
  /** The key every write needs; none: anyone who sees the page may write. */
  managePermission?: string;
}

export const DebtorsConfig: DebtsScreenConfig = {
  type: 'RECEIVABLE',
  title: 'Debtors (Accounts Receivable)',
  partyLabel: 'Customer',
  addLabel: 'Add Debtor',
  managePermission: 'manage_debtors',
};

export const CreditorsConfig: DebtsScreenConfig = {
  type: 'PAYABLE',
  title: 'Creditors (Accounts Payable)',
  partyLabel: 'Supplier',
  addLabel: 'Add Creditor',
};

interface DebtFilters {
  type: DebtType;
  search: string;
  status: string;
}

export const debtsCacheKey = (q: DebtFilters & { page: number; limit: number }) =>
  `debts:${q.type}:${q.status}:${q.search}:${q.page}:${q.limit}`;

type OpenDialog =
  | { kind: 'add' }
  | { kind: 'repay'; debt: Debt }
  | { kind: 'addMore'; debt: Debt }
  | { kind: 'delete'; debt: Debt }
  | null;

export function DebtsScreen({ config }: { config: DebtsScreenConfig }) {
  const { type, title, partyLabel, addLabel, managePermission } = config;
  const access = useAccessControl();
  const canManage = managePermission === undefined || access.hasPermission(managePermission);
  const [query, setQuery] = useState({ search: '', status: '' });
  const [dialog, setDialog] = useState<OpenDialog>(null);

  const list = usePagedResource<Debt, DebtFilters>({
    filters: { type, ...query },
    load: ({ type: kind, ...rest }) => DebtsApi.getDebts({ type: kind, ...rest }),
    cacheKey: debtsCacheKey,
    failureMessage: `Failed to load ${title.toLowerCase()}.`,
    pending: { feature: DebtsFeature, updateOperations: DebtUpdateOperations, accept: acceptsDebtType(type) },
  });

  const close = () => setDialog(null);
  const saved = () => {
    setDialog(null);
    list.reload();
  };

  const confirmDelete = async () => {
    if (dialog?.kind !== 'delete') return;
    try {
      const result = await deleteDebt(dialog.debt, type);
      if (!result.pending) ToastCenter.success('Record deleted.');
      list.reload();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to delete.'));
      throw failure;
    }
  };

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">{title}</h1>
        <div className="page-actions">
          <select aria-label="Status" className="select" value={query.status} onChange={(e) => setQuery((q) => ({ ...q, status: e.target.value }))}>
            <option value="">All Statuses</option>
            {(Object.keys(DebtStatusLabels) as DebtStatus[]).map((status) => (
              <option key={status} value={status}>
                {DebtStatusLabels[status].label}
              </option>
            ))}
          </select>
          <input
            aria-label={`Search ${partyLabel.toLowerCase()}s`}
            className="input"
            type="search"
            placeholder={`Search ${partyLabel.toLowerCase()}s…`}
            value={query.search}
            onChange={(e) => setQuery((q) => ({ ...q, search: e.target.value }))}
          />
          {canManage && (
            <button type="button" className="btn btn-primary" onClick={() => setDialog({ kind: 'add' })}>
              + {addLabel}
            </button>
          )}
        </div>
      </div>

      <OfflineNotice show={list.offline} />

      <div className="panel">
        {list.loading ? (
          <div className="muted">Loading…</div>
        ) : list.rows.length === 0 ? (
          <div className="muted">No records found.</div>
        ) : (
          <table className="data-table">
            <thead>
              <tr>
                <th>{partyLabel}</th>
                <th>Total</th>
                <th>Paid</th>
                <th>Remaining</th>
                <th>Status</th>
                <th>Due Date</th>
                {canManage && <th style={{ textAlign: 'right' }}>Actions</th>}
              </tr>
            </thead>
            <tbody>
              {list.rows.map((debt) => {
                const badge = debtStatusBadge(debt.status);
                const overdue = isOverdue(debt);
                return (
                  <tr key={debt._id} style={debt._pendingSync ? { opacity: 0.7 } : undefined}>
                    <td>
                      <strong>{debt.partyName}</strong> {debt._pendingSync && <Badge tone="warning">Pending Sync</Badge>}
                    </td>
                    <td>{formatNaira(debt.amount)}</td>
                    <td>{formatNaira(debt.paidAmount ?? 0)}</td>
                    <td>
                      <strong>{formatNaira(debt.remainingAmount)}</strong>
                    </td>
                    <td>
                      <Badge tone={badge.tone}>{badge.label}</Badge>
                    </td>
                    <td className={overdue ? 'overdue' : undefined} style={overdue ? { color: 'var(--danger)' } : undefined}>
                      {debt.dueDate ? formatDate(debt.dueDate) : '—'}
                      {overdue && ' ⚠'}
                    </td>
                    {canManage && (
                      <td style={{ textAlign: 'right', whiteSpace: 'nowrap' }}>
                        {debt.status !== 'PAID' && (
                          <button type="button" className="btn btn-sm" style={{ color: 'var(--success)' }} onClick={() => setDialog({ kind: 'repay', debt })}>
                            Log Repayment
                          </button>
                        )}
                        <button type="button" className="btn btn-sm" style={{ color: 'var(--brand)' }} onClick={() => setDialog({ kind: 'addMore', debt })}>
                          Add More
                        </button>
                        <button type="button" className="btn btn-sm" style={{ color: 'var(--danger)' }} onClick={() => setDialog({ kind: 'delete', debt })}>
                          Delete
                        </button>
                      </td>
                    )}
                  </tr>
                );
              })}
            </tbody>
          </table>
        )}
        <RangeFooter meta={list.meta} rowsShown={list.rows.length} page={list.page} onPageChange={list.setPage} />
      </div>

      {dialog?.kind === 'add' && <NewDebtDialog type={type} partyLabel={partyLabel} addLabel={addLabel} onClose={close} onSaved={saved} />}
      {(dialog?.kind === 'repay' || dialog?.kind === 'addMore') && (
        <DebtEntryDialog kind={dialog.kind} debt={dialog.debt} type={type} onClose={close} onSaved={saved} />
      )}
      <DebtDeleteConfirm dialog={dialog} onClose={close} onConfirm={confirmDelete} />
    </div>
  );
}

function DebtDeleteConfirm({ dialog, onClose, onConfirm }: { dialog: OpenDialog; onClose(): void; onConfirm(): Promise<void> }) {
  const debt = dialog?.kind === 'delete' ? dialog.debt : null;
  return (
    <DeleteConfirmDialog
      open={debt !== null}
      onClose={onClose}
      onConfirm={onConfirm}
      title="Delete record"
      message={`Delete this record for "${debt?.partyName ?? ''}"? This cannot be undone.`}
    />
  );
}

export function DebtorsScreen(_props: PageProps) {
  return <DebtsScreen config={DebtorsConfig} />;
}

export function CreditorsScreen(_props: PageProps) {
  return <DebtsScreen config={CreditorsConfig} />;
}
