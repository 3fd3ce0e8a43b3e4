import { useState } from 'react';
import { useAccessControl } from '../core/access/AccessControl';
import { usePagedResource } from '../core/offline/usePagedResource';
import { formatDate } from '../core/widgets/formatDate';
import { PaginationBar } from '../core/widgets/PaginationBar';
import type { PageProps } from '../core/workspace/pageTypes';
import { ExpiryBadge } from './ExpiryBadge';
import { ExpiryCards, ExpiryRanges, remainingDaysText, type ExpiryRangeKey } from './expiryRanges';
import { InventoryApi } from './InventoryApi';
import { BranchSelect, CategorySelect } from './StockFilterSelects';
import { asNumber, itemBranchName, itemCategoryName, type StockItem } from './StockItem';
import { useExpirySummary } from './useExpirySummary';
import { useStockLookups } from './useStockLookups';
import { WriteOffDialog } from './WriteOffDialog';

interface ExpiryFilters {
  search: string;
  branchId: string;
  category: string;
  range: ExpiryRangeKey;
}

/** Items whose stock carries an expiry date, by how soon it expires; writes expired stock off. */
export function ExpiryManagementScreen(_props: PageProps) {
  const { hasPermission } = useAccessControl();
  const canWriteOff = hasPermission('manage_expiry');
  const { branches, categories } = useStockLookups();
  const [filters, setFilters] = useState<ExpiryFilters>({ search: '', branchId: '', category: '', range: 'all' });
  const summary = useExpirySummary(filters.branchId);
  const list = usePagedResource<StockItem, ExpiryFilters>({
    filters,
    // "all" is no range at all: the service lists every dated item then.
    load: ({ range, ...query }) => InventoryApi.getExpiryList({ ...query, range: range === 'all' ? '' : range }),
    failureMessage: 'Failed to load expiry data.',
  });
  const [removing, setRemoving] = useState<StockItem | null>(null);
  const setFilter = <K extends keyof ExpiryFilters>(field: K, value: ExpiryFilters[K]) => setFilters((f) => ({ ...f, [field]: value }));

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Expiry Management</h1>
        <div className="page-actions">
          <BranchSelect options={branches} value={filters.branchId} onChange={(id) => setFilter('branchId', id)} />
          <CategorySelect options={categories} value={filters.category} onChange={(id) => setFilter('category', id)} />
          <input
            aria-label="Search expiry"
            className="input"
            type="search"
            placeholder="Search name/batch/barcode…"
            value={filters.search}
            onChange={(e) => setFilter('search', e.target.value)}
          />
        </div>
      </div>

      {summary && (
        <div role="group" aria-label="Expiry summary" style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(130px, 1fr))', gap: 12, marginBottom: 16 }}>
          {ExpiryCards.map((card) => {
            const current = card.range === filters.range;
            return (
              <button
                key={card.field}
                type="button"
                className="summary-card"
                aria-pressed={current}
                onClick={() => setFilter('range', card.range)}
                style={{ textAlign: 'left', cursor: 'pointer', padding: 14, outline: current ? '2px solid var(--brand-blue)' : undefined }}
              >
                <div className="summary-label">{card.label}</div>
                <div className="summary-value">{asNumber(summary[card.field])}</div>
              </button>
            );
          })}
        </div>
      )}

      <div style={{ marginBottom: 12 }}>
        <select aria-label="Expiry range" className="select" value={filters.range} onChange={(e) => setFilter('range', e.target.value as ExpiryRangeKey)}>
          {ExpiryRanges.map((r) => (
            <option key={r.key} value={r.key}>
              {r.label}
            </option>
          ))}
        </select>
      </div>

      <div className="panel">
        {list.loading ? (
          <p className="muted">Loading…</p>
        ) : list.rows.length === 0 ? (
          <p className="muted">No items found matching the current filters.</p>
        ) : (
          <table className="data-table">
            <thead>
              <tr>
                <th>Product</th>
                <th>Barcode</th>
                <th>Batch No.</th>
                <th>Expiry Date</th>
                <th>Remaining</th>
                <th style={{ textAlign: 'right' }}>Stock Qty</th>
                <th>Branch</th>
                <th>Status</th>
                {canWriteOff && <th>Actions</th>}
              </tr>
            </thead>
            <tbody>
              {list.rows.map((item) => (
                <tr key={item._id}>
                  <td>
                    <div style={{ fontWeight: 600 }}>{item.name}</div>
                    <div className="muted">{itemCategoryName(item, categories) || 'Uncategorized'}</div>
                  </td>
                  <td style={{ fontFamily: 'monospace', fontSize: 12 }}>{item.barcode || '—'}</td>
                  <td>{item.batchNumber || '—'}</td>
                  <td>{formatDate(item.expiryDate)}</td>
                  <td>{remainingDaysText(item.daysRemaining)}</td>
                  <td style={{ textAlign: 'right' }}>{asNumber(item.totalQuantity)}</td>
                  <td>{itemBranchName(item, branches)}</td>
                  <td>
                    <ExpiryBadge days={item.daysRemaining} />
                  </td>
                  {canWriteOff && (
                    <td>
                      <button type="button" className="btn btn-sm btn-destructive" onClick={() => setRemoving(item)}>
                        Mark as Removed
                      </button>
                    </td>
                  )}
                </tr>
              ))}
            </tbody>
          </table>
        )}
        <PaginationBar meta={list.meta} rowsShown={list.rows.length} onPageChange={list.setPage} onLimitChange={list.setLimit} itemWord="items" />
      </div>

      <WriteOffDialog item={removing} onClose={() => setRemoving(null)} onRemoved={list.reload} />
    </div>
  );
}
