import { useCallback, useEffect, useRef, useState } from 'react';
import { failureResponse } from '../core/api/apiErrorMessage';
import { listOf, metaOf, type PageMeta } from '../core/api/envelope';
import { useAccessControl } from '../core/access/AccessControl';
import { ToastCenter } from '../core/toast/ToastCenter';
import { DeleteConfirmDialog } from '../core/widgets/DeleteConfirmDialog';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { PaginationBar } from '../core/widgets/PaginationBar';
import type { PageProps } from '../core/workspace/pageTypes';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { failureText } from '../core/api/failureText';
import { customerLocation, customerToForm, emptyCustomerForm, type Customer, type CustomerFormData, type CustomerStatus } from './Customer';
import { CustomerForm } from './CustomerForm';
import { CustomersApi } from './CustomersApi';
import { CustomerStatusBadge } from './CustomerStatusBadge';

export const CUSTOMERS_RELOAD_DELAY_MS = 300;
export const HAS_SALES_MESSAGE = 'This customer has sales history and cannot be deleted — archive them instead.';

interface Query {
  page: number;
  limit: number;
  search: string;
  status: CustomerStatus | '';
}

export function CustomersScreen(_props: PageProps) {
  const canManage = useAccessControl().hasPermission('manage_customers');
  const openTab = useWorkspaceStore((s) => s.openTab);
  const [query, setQuery] = useState<Query>({ page: 1, limit: 20, search: '', status: '' });
  const [rows, setRows] = useState<Customer[]>([]);
  const [meta, setMeta] = useState<PageMeta>({ total: 0, page: 1, lastPage: 1, limit: 20 });
  const [loading, setLoading] = useState(false);
  const [editing, setEditing] = useState<{ id: string | null; form: CustomerFormData } | null>(null);
  const [saving, setSaving] = useState(false);
  const [toDelete, setToDelete] = useState<Customer | null>(null);
  const ticket = useRef(0);

  const load = useCallback(async (q: Query) => {
    const mine = ++ticket.current;
    setLoading(true);
    try {
      const body = await CustomersApi.getCustomers({ page: q.page, limit: q.limit, search: q.search || undefined, status: q.status || undefined });
      if (mine !== ticket.current) return;
      setRows(listOf<Customer>(body));
      setMeta(metaOf(body) ?? { total: 0, page: 1, lastPage: 1, limit: q.limit });
    } catch {
      if (mine === ticket.current) ToastCenter.error('Failed to load customers.');
    } finally {
      if (mine === ticket.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    const timer = setTimeout(() => void load(query), CUSTOMERS_RELOAD_DELAY_MS);
    return () => clearTimeout(timer);
  }, [query, load]);

  const reload = () => void load(query);

  const save = async () => {
    if (!editing) return;
    setSaving(true);
    try {
      if (editing.id) {
        await CustomersApi.updateCustomer(editing.id, editing.form);
        ToastCenter.success('Customer updated.');
      } else {
        await CustomersApi.createCustomer(editing.form);
        ToastCenter.success('Customer added.');
      }
      setEditing(null);
      reload();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to save customer.'));
    } finally {
      setSaving(false);
    }
  };

  const archive = async (c: Customer) => {
    try {
      await CustomersApi.archiveCustomer(c._id);
      ToastCenter.success('Customer archived.');
      reload();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to archive customer.'));
    }
  };

  const confirmDelete = async () => {
    if (!toDelete) return;
    try {
      await CustomersApi.deleteCustomer(toDelete._id);
      ToastCenter.success('Customer deleted.');
      reload();
    } catch (failure) {
      ToastCenter.error(failureResponse(failure)?.status === 409 ? HAS_SALES_MESSAGE : failureText(failure, 'Failed to delete customer.'));
      throw failure;
    }
  };

  return (
    <div className="page">
      <header className="page-header">
        <h1 className="page-title">Customers</h1>
        <div className="page-actions">
          <select
            className="select"
            aria-label="Status"
            value={query.status}
            onChange={(e) => setQuery((q) => ({ ...q, status: e.target.value as Query['status'], page: 1 }))}
          >
            <option value="">All Statuses</option>
            <option value="ACTIVE">Active</option>
            <option value="INACTIVE">Inactive</option>
            <option value="ARCHIVED">Archived</option>
          </select>
          <input
            className="input"
            aria-label="Search customers"
            placeholder="Search customers…"
            value={query.search}
            onChange={(e) => setQuery((q) => ({ ...q, search: e.target.value, page: 1 }))}
          />
          {canManage && (
            <button type="button" className="btn btn-primary" onClick={() => setEditing({ id: null, form: emptyCustomerForm() })}>
              + Add Customer
            </button>
          )}
        </div>
      </header>

      {loading ? (
        <div className="muted">Loading…</div>
      ) : rows.length === 0 ? (
        <div className="muted">No customers found. Add one!</div>
      ) : (
        <table className="data-table">
          <thead>
            <tr>
              <th>Name</th>
              <th>Phone</th>
              <th>Email</th>
              <th>Location</th>
              <th>Status</th>
              <th style={{ textAlign: 'right' }}>Actions</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((c) => (
              <tr key={c._id}>
                <td>
                  <strong>{c.name}</strong>
                </td>
                <td>{c.phone || '—'}</td>
                <td>{c.email || '—'}</td>
                <td>{customerLocation(c)}</td>
                <td>
                  <CustomerStatusBadge status={c.status} />
                </td>
                <td style={{ display: 'flex', justifyContent: 'flex-end', gap: 4 }}>
                  <button
                    type="button"
                    className="btn btn-sm"
                    onClick={() => openTab(`customer_detail:${c._id}`, { title: c.name, params: { customerId: c._id, customerName: c.name } })}
                  >
                    View Details
                  </button>
                  {canManage && (
                    <>
                      <button type="button" className="btn btn-sm" onClick={() => setEditing({ id: c._id, form: customerToForm(c) })}>
                        Edit
                      </button>
                      {c.status !== 'ARCHIVED' && (
                        <button type="button" className="btn btn-sm" style={{ color: 'var(--warning)' }} onClick={() => void archive(c)}>
                          Archive
                        </button>
                      )}
                      <button type="button" className="btn btn-sm" style={{ color: 'var(--danger)' }} onClick={() => setToDelete(c)}>
                        Delete
                      </button>
                    </>
                  )}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}

      <PaginationBar
        meta={meta}
        rowsShown={rows.length}
        itemWord="customers"
        onPageChange={(page) => setQuery((q) => ({ ...q, page }))}
        onLimitChange={(limit) => setQuery((q) => ({ ...q, limit, page: 1 }))}
      />

      <ModalDialog open={editing !== null} onClose={() => setEditing(null)} title={editing?.id ? 'Edit Customer' : 'Add New Customer'}>
        {editing && (
          <CustomerForm
            value={editing.form}
            onChange={(form) => setEditing((e) => (e ? { ...e, form } : e))}
            onSubmit={save}
            onCancel={() => setEditing(null)}
            saving={saving}
            submitLabel="Save Customer"
          />
        )}
      </ModalDialog>
      <DeleteConfirmDialog
        open={toDelete !== null}
        onClose={() => setToDelete(null)}
        onConfirm={confirmDelete}
        title="Delete customer"
        message={`Delete "${toDelete?.name ?? ''}"? Customers with sales history cannot be deleted — archive them instead.`}
      />
    </div>
  );
}
