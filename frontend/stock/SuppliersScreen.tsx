import { useState } from 'react';
import { useAccessControl } from '../core/access/AccessControl';
import { usePagedResource } from '../core/offline/usePagedResource';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { DeleteConfirmDialog } from '../core/widgets/DeleteConfirmDialog';
import { formatNaira } from '../core/widgets/formatNaira';
import { PageSteps } from '../core/widgets/PageSteps';
import type { PageProps } from '../core/workspace/pageTypes';
import { failureText } from '../core/api/failureText';
import { SupplierFormDialog, type SupplierDialogState } from './SupplierFormDialog';
import { SuppliersApi, type Supplier } from './SuppliersApi';
import { useSupplierBalances } from './useSupplierBalances';

const PAGE_SIZES = [10, 20, 50];

interface SupplierFilters {
  search: string;
}

function phoneAndEmail(s: Supplier): string {
  return `${s.phone || '—'}${s.email ? ` · ${s.email}` : ''}`;
}

export function SuppliersScreen(_props: PageProps) {
  const { hasPermission } = useAccessControl();
  const canManage = hasPermission('manage_suppliers');
  const [search, setSearch] = useState('');
  const [dialog, setDialog] = useState<SupplierDialogState>({ open: false });
  const [toDelete, setToDelete] = useState<Supplier | null>(null);
  const { balances, fetchingId, checkBalance } = useSupplierBalances();
  // No cache: the address book is read live, and its writes are never queued.
  const list = usePagedResource<Supplier, SupplierFilters>({
    filters: { search },
    load: ({ page, limit, search: text }) => SuppliersApi.getSuppliers({ page, limit, search: text }),
    failureMessage: 'Failed to load suppliers.',
  });
  const { rows, meta } = list;

  const remove = async () => {
    if (!toDelete) return;
    try {
      await SuppliersApi.deleteSupplier(toDelete._id);
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to delete supplier.'));
      throw failure;
    }
    ToastCenter.success('Supplier deleted.');
    list.reload();
  };

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Suppliers</h1>
        <div className="page-actions">
          <input className="input" placeholder="Search suppliers…" value={search} onChange={(e) => setSearch(e.target.value)} />
          {canManage && (
            <button type="button" className="btn btn-primary" onClick={() => setDialog({ open: true, editing: null })}>
              + Add Supplier
            </button>
          )}
        </div>
      </div>

      <div className="panel">
        {list.loading ? (
          <p className="muted">Loading…</p>
        ) : rows.length === 0 ? (
          <p className="muted">No suppliers found. Add one!</p>
        ) : (
          <table className="data-table">
            <thead>
              <tr>
                <th>Supplier Name</th>
                <th>Contact Person</th>
                <th>Phone / Email</th>
                <th>Address</th>
                <th>Category</th>
                <th>Outstanding (est.)</th>
                <th style={{ textAlign: 'right' }}>Actions</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((s) => {
                const owed = balances[s._id];
                return (
                  <tr key={s._id}>
                    <td style={{ fontWeight: 700 }}>{s.name}</td>
                    <td>{s.contactPerson || '—'}</td>
                    <td>{phoneAndEmail(s)}</td>
                    <td>{s.address || '—'}</td>
                    <td>{s.category ? <Badge tone="info">{s.category}</Badge> : '—'}</td>
                    <td>
                      {owed === undefined ? (
                        <button type="button" className="btn btn-sm" disabled={fetchingId === s._id} onClick={() => void checkBalance(s)}>
                          {fetchingId === s._id ? 'Loading…' : 'Check balance'}
                        </button>
                      ) : (
                        <span data-testid="supplier-balance" style={{ color: owed > 0 ? 'var(--danger)' : 'var(--text-primary)' }}>
                          {formatNaira(owed)}
                        </span>
                      )}
                    </td>
                    <td style={{ textAlign: 'right' }}>
                      {canManage && (
                        <>
                          <button type="button" className="btn btn-sm" onClick={() => setDialog({ open: true, editing: s })}>
                            Edit
                          </button>{' '}
                          <button type="button" className="btn btn-sm" style={{ color: 'var(--danger)' }} onClick={() => setToDelete(s)}>
                            Delete
                          </button>
                        </>
                      )}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        )}

        {meta.lastPage > 1 && (
          <div className="pager">
            <div className="pager-left">
              <select className="select pager-select" aria-label="Rows per page" value={list.limit} onChange={(e) => list.setLimit(Number(e.target.value))}>
                {PAGE_SIZES.map((n) => (
                  <option key={n} value={n}>
                    {n}
                  </option>
                ))}
              </select>
            </div>
            <PageSteps page={meta.page} lastPage={meta.lastPage} requested={list.page} onPageChange={list.setPage} />
          </div>
        )}
      </div>

      <SupplierFormDialog
        state={dialog}
        onClose={() => setDialog({ open: false })}
        onSaved={() => {
          setDialog({ open: false });
          list.reload();
        }}
      />
      <DeleteConfirmDialog
        open={toDelete !== null}
        onClose={() => setToDelete(null)}
        onConfirm={remove}
        title="Delete supplier"
        message={`Delete "${toDelete?.name ?? ''}"? This cannot be undone.`}
      />
    </div>
  );
}
