import { useEffect, useMemo, useState } from 'react';
import { listOf } from '../core/api/envelope';
import { MutationQueue } from '../core/offline/MutationQueue';
import { OfflineNotice } from '../core/offline/OfflineNotice';
import { usePagedResource } from '../core/offline/usePagedResource';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { DeleteConfirmDialog } from '../core/widgets/DeleteConfirmDialog';
import { PageSteps } from '../core/widgets/PageSteps';
import { SaleStatusBadge } from '../core/widgets/SaleStatusBadge';
import { formatNaira } from '../core/widgets/formatNaira';
import { formatDateTime } from '../core/widgets/formatDate';
import { paymentMethodLabel } from '../core/widgets/paymentMethodLabel';
import type { PageProps } from '../core/workspace/pageTypes';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { BranchesApi } from '../core/branches/BranchesApi';
import { CategoriesApi } from '../stock/CategoriesApi';
import { branchIdOf, branchLabel, type BranchRef } from '../core/branches/branchRef';
import type { BusinessCategory } from '../stock/StockItem';
import { amountOrZero } from './money';
import { pendingSaleAmount, useOfflineSalesQueue } from './OfflineSalesQueue';
import { ReceiptDialog } from './ReceiptDialog';
import { SalesApi } from './SalesApi';
import { exportSales, type ExportFormat } from './salesExport';
import { buildSalesQuery, salesCacheKey, type DateMode } from './salesQuery';
import type { Sale } from './saleTypes';
import { failureText } from '../core/api/failureText';
import './salesHistory.css';

const PAGE_SIZES = [10, 20, 50, 100];

const capitalise = (text: string) => (text ? text[0].toUpperCase() + text.slice(1) : text);

export function SalesHistoryScreen(_props: PageProps) {
  const [search, setSearch] = useState('');
  const [branchId, setBranchId] = useState('');
  const [category, setCategory] = useState('');
  const [dateMode, setDateMode] = useState<DateMode>('none');
  const [day, setDay] = useState('');
  const [rangeStart, setRangeStart] = useState('');
  const [rangeEnd, setRangeEnd] = useState('');
  const [month, setMonth] = useState('');
  const [year, setYear] = useState('');
  const [branches, setBranches] = useState<BranchRef[]>([]);
  const [categories, setCategories] = useState<BusinessCategory[]>([]);
  const [receiptSale, setReceiptSale] = useState<Sale | null>(null);
  const [toDelete, setToDelete] = useState<Sale | null>(null);
  const pendingSales = useOfflineSalesQueue((s) => s.pendingSales);
  const openTab = useWorkspaceStore((s) => s.openTab);

  useEffect(() => {
    BranchesApi.getBranches()
      .then((body) => setBranches(listOf<BranchRef>(body)))
      .catch(() => {});
    CategoriesApi.getBusinessCategories()
      .then((body) => setCategories(Array.isArray(body) ? (body as BusinessCategory[]) : []))
      .catch(() => {});
  }, []);

  const filters = useMemo(
    () => ({ search, branchId, category, dateMode, day, rangeStart, rangeEnd, month, year }),
    [search, branchId, category, dateMode, day, rangeStart, rangeEnd, month, year],
  );
  const list = usePagedResource<Sale, typeof filters>({
    filters,
    load: (q) => SalesApi.getSales(buildSalesQuery(q)),
    cacheKey: (q) => salesCacheKey(buildSalesQuery(q)),
    failureMessage: 'Failed to load sales history.',
    pending: { feature: 'sales' },
    initialLimit: 20,
  });
  const body = (list.body ?? {}) as { todayRevenue?: number; todayTransactions?: number };
  const rows = list.rows;
  const { meta } = list;

  const confirmDelete = async () => {
    const sale = toDelete;
    if (!sale) return;
    try {
      const result = await MutationQueue.run(
        {
          feature: 'sales',
          operation: 'delete',
          method: 'DELETE',
          path: `/sales/${sale._id}`,
          entityId: sale._id,
          displaySnapshot: sale as Record<string, unknown>,
        },
        (options) => SalesApi.deleteSale(sale._id, options),
      );
      if (result.pending) ToastCenter.info('Deletion queued — stock will reverse once back online.');
      else ToastCenter.success('Sale deleted and stock reversed.');
      list.reload();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to delete sale.'));
      throw failure; // keeps the confirmation open
    }
  };

  const runExport = (format: ExportFormat) => {
    exportSales(rows, format).catch((error) => {
      console.error('[SalesHistory] export failed', error);
      ToastCenter.error('Failed to export sales history.');
    });
  };

  const filtered = branchId !== '' || category !== '' || dateMode !== 'none';
  const from = rows.length === 0 ? 0 : (meta.page - 1) * meta.limit + 1;
  const to = (meta.page - 1) * meta.limit + rows.length;

  return (
    <div className="page sales-history">
      <header className="page-header">
        <h1 className="page-title">Sales History</h1>
        <div className="page-actions">
          <button type="button" className="btn" onClick={() => runExport('xlsx')}>
            Export XLSX
          </button>
          <button type="button" className="btn" onClick={() => runExport('csv')}>
            Export CSV
          </button>
        </div>
      </header>

      {pendingSales.length > 0 && (
        <div className="offline-banner" role="status">
          {pendingSales.length} sale(s) awaiting sync — they'll upload automatically once you're back online.
        </div>
      )}
      <OfflineNotice show={list.offline} />

      <div className="sh-cards">
        <div className="summary-card">
          <div className="summary-label">Today Revenue</div>
          <div className="summary-value" data-testid="today-revenue">{formatNaira(amountOrZero(body.todayRevenue))}</div>
        </div>
        <div className="summary-card">
          <div className="summary-label">Today Transactions</div>
          <div className="summary-value" data-testid="today-transactions">{amountOrZero(body.todayTransactions)}</div>
        </div>
      </div>

      <div className="sh-filters">
        <input className="input" aria-label="Search sales" placeholder="Search invoice, customer, item…" value={search} onChange={(e) => setSearch(e.target.value)} />
        <select className="select" aria-label="Branch" value={branchId} onChange={(e) => setBranchId(e.target.value)}>
          <option value="">All Branches</option>
          {branches.map((b) => (
            <option key={branchIdOf(b)} value={branchIdOf(b)}>
              {branchLabel(b)}
            </option>
          ))}
        </select>
        <select className="select" aria-label="Category" value={category} onChange={(e) => setCategory(e.target.value)}>
          <option value="">All Categories</option>
          {categories.map((c) => (
            <option key={c._id} value={c._id}>
              {c.name}
            </option>
          ))}
        </select>
        <select className="select" aria-label="Date" value={dateMode} onChange={(e) => setDateMode(e.target.value as DateMode)}>
          <option value="none">Any date</option>
          <option value="date">Single day</option>
          <option value="range">Date range</option>
          <option value="month">Month</option>
        </select>
        {dateMode === 'date' && <input className="input" type="date" aria-label="Day" value={day} onChange={(e) => setDay(e.target.value)} />}
        {dateMode === 'range' && (
          <>
            <input className="input" type="date" aria-label="From" value={rangeStart} onChange={(e) => setRangeStart(e.target.value)} />
            <input className="input" type="date" aria-label="To" value={rangeEnd} onChange={(e) => setRangeEnd(e.target.value)} />
          </>
        )}
        {dateMode === 'month' && (
          <>
            <select className="select" aria-label="Month" value={month} onChange={(e) => setMonth(e.target.value)}>
              <option value="">Month</option>
              {Array.from({ length: 12 }, (_, i) => (
                <option key={i + 1} value={String(i + 1)}>
                  {i + 1}
                </option>
              ))}
            </select>
            <input className="input sh-year" aria-label="Year" placeholder="Year" value={year} onChange={(e) => setYear(e.target.value)} />
          </>
        )}
        {filtered && (
          <button
            type="button"
            className="btn btn-sm"
            onClick={() => {
              setBranchId('');
              setCategory('');
              setDateMode('none');
            }}
          >
            Clear filters
          </button>
        )}
      </div>

      {list.loading ? (
        <div className="muted">Loading…</div>
      ) : rows.length === 0 && pendingSales.length === 0 ? (
        <div className="muted sh-empty">No sales recorded yet. Process a sale in POS!</div>
      ) : (
        <table className="data-table">
          <thead>
            <tr>
              <th>Transaction ID</th>
              <th>Date &amp; Time</th>
              <th>Customer</th>
              <th>Items</th>
              <th>Total Amount</th>
              <th>Payment</th>
              <th>Status</th>
              <th style={{ textAlign: 'right' }}>Actions</th>
            </tr>
          </thead>
          <tbody>
            {pendingSales.map((p) => (
              <tr key={p.tempId} className="sh-pending" data-testid="pending-row">
                <td>
                  <strong>{p.tempId}</strong>
                </td>
                <td>{formatDateTime(p.createdAt)}</td>
                <td>{p.payload.customerName || 'Walk-in Customer'}</td>
                <td>{p.payload.items.length} items</td>
                <td>{formatNaira(pendingSaleAmount(p))}</td>
                <td>{paymentMethodLabel(p.payload.paymentMethod)}</td>
                <td>
                  <Badge tone="warning">Pending Sync</Badge>
                </td>
                <td />
              </tr>
            ))}
            {rows.map((sale) => (
              <tr key={sale._id}>
                <td>
                  <strong className="sh-invoice">{sale.invoiceNo || sale._id}</strong>
                </td>
                <td>{formatDateTime(sale.createdAt)}</td>
                <td>
                  {sale.customerName || 'Walk-in Customer'}
                  {sale.customerPhone ? ` · ${sale.customerPhone}` : ''}
                </td>
                <td>{Array.isArray(sale.items) ? `${sale.items.length} item(s)` : ''}</td>
                <td>
                  <strong>{formatNaira(amountOrZero(sale.totalAmount))}</strong>
                  {amountOrZero(sale.balanceAmount) > 0 && (
                    <div className="sh-balance">Bal: {formatNaira(amountOrZero(sale.balanceAmount))}</div>
                  )}
                </td>
                <td>{capitalise(paymentMethodLabel(sale.paymentMethod))}</td>
                <td>
                  <SaleStatusBadge status={sale.status} />
                </td>
                <td className="sh-actions">
                  <button
                    type="button"
                    className="btn btn-sm"
                    onClick={() =>
                      openTab(`sale_detail:${sale._id}`, { title: sale.invoiceNo || 'Order', params: { saleId: sale._id } })
                    }
                  >
                    Details
                  </button>
                  <button type="button" className="btn btn-sm" onClick={() => setReceiptSale(sale)}>
                    View / Print
                  </button>
                  <button type="button" className="btn btn-sm pos-danger-text" onClick={() => setToDelete(sale)}>
                    Delete
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}

      <div className="pager">
        <div className="pager-left">
          <label>
            Rows per page{' '}
            <select className="select pager-select" value={list.limit} onChange={(e) => list.setLimit(Number(e.target.value))}>
              {PAGE_SIZES.map((n) => (
                <option key={n} value={n}>
                  {n}
                </option>
              ))}
            </select>
          </label>
          <span>
            Showing {from}–{to} of {meta.total}
          </span>
        </div>
        <PageSteps page={meta.page} lastPage={meta.lastPage} requested={list.page} onPageChange={list.setPage} />
      </div>

      <ReceiptDialog sale={receiptSale} onClose={() => setReceiptSale(null)} />
      <DeleteConfirmDialog
        open={toDelete !== null}
        onClose={() => setToDelete(null)}
        onConfirm={confirmDelete}
        title="Delete sale"
        message={`Delete transaction ${toDelete?.invoiceNo || toDelete?._id || ''}? This reverses the stock deduction and cannot be undone.`}
      />
    </div>
  );
}
