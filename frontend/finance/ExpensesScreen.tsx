import { useEffect, useState } from 'react';
import { listOf } from '../core/api/envelope';
import { useAccessControl } from '../core/access/AccessControl';
import { OfflineNotice } from '../core/offline/OfflineNotice';
import { usePagedResource } from '../core/offline/usePagedResource';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { DeleteConfirmDialog } from '../core/widgets/DeleteConfirmDialog';
import { formatDate } from '../core/widgets/formatDate';
import { formatNaira } from '../core/widgets/formatNaira';
import type { PageProps } from '../core/workspace/pageTypes';
import { BranchesApi } from '../core/branches/BranchesApi';
import { failureText } from '../core/api/failureText';
import type { BranchRef } from '../core/branches/branchRef';
import { itemBranchName } from '../stock/StockItem';
import { ExpenseFormDialog, type ExpenseEditor } from './ExpenseFormDialog';
import { ExpenseCategories, expenseCreatedBy, expenseTotals, type Expense } from './Expense';
import { ExpensesApi } from './ExpensesApi';
import { deleteExpense, ExpensesFeature, ExpenseUpdateOperations } from './expenseWrites';
import { RangeFooter } from './RangeFooter';

interface ExpenseFilters {
  search: string;
  category: string;
}

export const expensesCacheKey = (q: ExpenseFilters & { page: number; limit: number }) =>
  `expenses:${q.category}:${q.search}:${q.page}:${q.limit}`;

export function ExpensesScreen(_props: PageProps) {
  const canManage = useAccessControl().hasPermission('manage_expenses');
  const [filters, setFilters] = useState<ExpenseFilters>({ search: '', category: '' });
  const [branches, setBranches] = useState<BranchRef[]>([]);
  const [editor, setEditor] = useState<ExpenseEditor | null>(null);
  const [toDelete, setToDelete] = useState<Expense | null>(null);

  const list = usePagedResource<Expense, ExpenseFilters>({
    filters,
    load: (query) => ExpensesApi.getExpenses(query),
    cacheKey: expensesCacheKey,
    failureMessage: 'Failed to load expenses.',
    pending: { feature: ExpensesFeature, updateOperations: ExpenseUpdateOperations },
  });

  useEffect(() => {
    let live = true;
    BranchesApi.getBranches()
      .then((body) => {
        if (live) setBranches(listOf<BranchRef>(body));
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);

  const totals = expenseTotals(list.rows);

  const confirmDelete = async () => {
    if (!toDelete) return;
    try {
      const result = await deleteExpense(toDelete);
      if (!result.pending) ToastCenter.success('Expense deleted.');
      list.reload();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to delete expense.'));
      throw failure;
    }
  };

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Expenses</h1>
        <div className="page-actions">
          <select
            aria-label="Category"
            className="select"
            value={filters.category}
            onChange={(e) => setFilters((f) => ({ ...f, category: e.target.value }))}
          >
            <option value="">All Categories</option>
            {ExpenseCategories.map((c) => (
              <option key={c} value={c}>
                {c}
              </option>
            ))}
          </select>
          <input
            aria-label="Search expenses"
            className="input"
            type="search"
            placeholder="Search expenses…"
            value={filters.search}
            onChange={(e) => setFilters((f) => ({ ...f, search: e.target.value }))}
          />
          {canManage && (
            <button type="button" className="btn btn-primary" onClick={() => setEditor({ record: null })}>
              + Add Expense
            </button>
          )}
        </div>
      </div>

      <div style={{ display: 'grid', gridTemplateColumns: 'repeat(3, minmax(0, 1fr))', gap: 12, marginBottom: 16 }}>
        <div className="summary-card edge-brand">
          <div className="summary-label">Total (this page)</div>
          <div className="summary-value">{formatNaira(totals.total)}</div>
        </div>
        <div className="summary-card edge-warning">
          <div className="summary-label">Utilities</div>
          <div className="summary-value">{formatNaira(totals.utilities)}</div>
        </div>
        <div className="summary-card edge-success">
          <div className="summary-label">Operations</div>
          <div className="summary-value">{formatNaira(totals.operations)}</div>
        </div>
      </div>

      <OfflineNotice show={list.offline} />

      <div className="panel">
        {list.loading ? (
          <div className="muted">Loading…</div>
        ) : list.rows.length === 0 ? (
          <div className="muted">No expenses found. Add one!</div>
        ) : (
          <table className="data-table">
            <thead>
              <tr>
                <th>Title</th>
                <th>Category</th>
                <th>Amount</th>
                <th>Branch</th>
                <th>Created By</th>
                <th>Date</th>
                {canManage && <th style={{ textAlign: 'right' }}>Actions</th>}
              </tr>
            </thead>
            <tbody>
              {list.rows.map((row) => (
                <tr key={row._id} style={row._pendingSync ? { opacity: 0.7 } : undefined}>
                  <td>
                    <strong>{row.title}</strong> {row._pendingSync && <Badge tone="warning">Pending Sync</Badge>}
                    {row.description && (
                      <div className="muted" style={{ fontSize: 12 }}>
                        {row.description}
                      </div>
                    )}
                  </td>
                  <td>
                    <Badge tone="info">{row.category}</Badge>
                  </td>
                  <td>
                    <strong>{formatNaira(row.amount)}</strong>
                  </td>
                  <td>{itemBranchName(row, branches)}</td>
                  <td>{expenseCreatedBy(row)}</td>
                  <td>{formatDate(row.date)}</td>
                  {canManage && (
                    <td style={{ textAlign: 'right', whiteSpace: 'nowrap' }}>
                      <button type="button" className="btn btn-sm" onClick={() => setEditor({ record: row })}>
                        Edit
                      </button>
                      <button type="button" className="btn btn-sm" style={{ color: 'var(--danger)' }} onClick={() => setToDelete(row)}>
                        Delete
                      </button>
                    </td>
                  )}
                </tr>
              ))}
            </tbody>
          </table>
        )}
        <RangeFooter meta={list.meta} rowsShown={list.rows.length} page={list.page} onPageChange={list.setPage} />
      </div>

      {editor && (
        <ExpenseFormDialog
          editor={editor}
          branches={branches}
          onClose={() => setEditor(null)}
          onSaved={() => {
            setEditor(null);
            list.reload();
          }}
        />
      )}

      <DeleteConfirmDialog
        open={toDelete !== null}
        onClose={() => setToDelete(null)}
        onConfirm={confirmDelete}
        title="Delete expense"
        message={`Delete "${toDelete?.title ?? ''}"? This cannot be undone.`}
      />
    </div>
  );
}
