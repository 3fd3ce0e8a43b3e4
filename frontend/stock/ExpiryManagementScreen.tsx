import { useState } from 'react';
import { useAccessControl } from '../core/access/AccessControl';
import { branchFilter } from '../core/branches/branchFilter';
import { usePagedResource } from '../core/offline/usePagedResource';
import { DataTable, pagerFor, type TableColumn } from '../core/widgets/DataTable';
import { FilterBar, type FilterField } from '../core/widgets/FilterBar';
import { formatDate } from '../core/widgets/formatDate';
import type { BranchRef } from '../core/branches/branchRef';
import type { PageProps } from '../core/workspace/pageTypes';
import { categoryFilter } from './categoryFilter';
import { ExpiryBadge } from './ExpiryBadge';
import { ExpiryCards, ExpiryRanges, remainingDaysText, type ExpiryRangeKey } from './expiryRanges';
import { InventoryApi } from './InventoryApi';
import { asNumber, itemBranchName, itemCategoryName, type BusinessCategory, type StockItem } from './StockItem';
import { useExpirySummary } from './useExpirySummary';
import { useStockLookups } from './useStockLookups';
import { WriteOffDialog } from './WriteOffDialog';

interface ExpiryFilters {
  search: string;
  branchId: string;
  category: string;
  range: ExpiryRangeKey;
}

const rangeFilter: FilterField<'range'> = {
  key: 'range',
  kind: 'select',
  label: 'Expiry range',
  options: ExpiryRanges.map((r) => ({ value: r.key, label: r.label })),
};

function expiryColumns(
  names: { branches: readonly BranchRef[]; categories: readonly BusinessCategory[] },
  writeOff: ((item: StockItem) => void) | null,
): TableColumn<StockItem>[] {
  const columns: TableColumn<StockItem>[] = [
    {
      title: 'Product',
      cell: (item) => (
        <>
          <div style={{ fontWeight: 600 }}>{item.name}</div>
          <div className="muted">{itemCategoryName(item, names.categories) || 'Uncategorized'}</div>
        </>
      ),
    },
    { title: 'Barcode', className: 'mono', cell: (item) => item.barcode || '—' },
    { title: 'Batch No.', cell: (item) => item.batchNumber || '—' },
    { title: 'Expiry Date', cell: (item) => formatDate(item.expiryDate) },
    { title: 'Remaining', cell: (item) => remainingDaysText(item.daysRemaining) },
    { title: 'Stock Qty', className: 'number', cell: (item) => asNumber(item.totalQuantity) },
    { title: 'Branch', cell: (item) => itemBranchName(item, names.branches) },
    { title: 'Status', cell: (item) => <ExpiryBadge days={item.daysRemaining} /> },
  ];
  if (writeOff)
    columns.push({
      title: 'Actions',
      cell: (item) => (
        <button type="button" className="btn btn-sm btn-destructive" onClick={() => writeOff(item)}>
          Mark as Removed
        </button>
      ),
    });
  return columns;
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

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Expiry Management</h1>
        <FilterBar
          values={filters}
          onChange={setFilters}
          fields={[
            branchFilter(branches),
            categoryFilter(categories),
            { key: 'search', kind: 'search', label: 'Search expiry', placeholder: 'Search name/batch/barcode…' },
          ]}
        />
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
                onClick={() => setFilters((f) => ({ ...f, range: card.range }))}
                style={{ textAlign: 'left', cursor: 'pointer', padding: 14, outline: current ? '2px solid var(--brand-blue)' : undefined }}
              >
                <div className="summary-label">{card.label}</div>
                <div className="summary-value">{asNumber(summary[card.field])}</div>
              </button>
            );
          })}
        </div>
      )}

      <FilterBar values={filters} onChange={setFilters} fields={[rangeFilter]} className="" />

      <div className="panel">
        <DataTable
          columns={expiryColumns({ branches, categories }, canWriteOff ? setRemoving : null)}
          rows={list.rows}
          rowKey={(item) => item._id}
          loading={list.loading}
          emptyText="No items found matching the current filters."
          pager={pagerFor(list, 'items')}
        />
      </div>

      <WriteOffDialog item={removing} onClose={() => setRemoving(null)} onRemoved={list.reload} />
    </div>
  );
}
