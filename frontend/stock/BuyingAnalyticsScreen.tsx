import { useState } from 'react';
import { branchFilter } from '../core/branches/branchFilter';
import { usePagedRowSource } from '../core/rowSource/usePagedRowSource';
import { DataTable, pagerFor, type TableColumn } from '../core/widgets/DataTable';
import { FilterBar } from '../core/widgets/FilterBar';
import { formatNaira } from '../core/widgets/formatNaira';
import { formatNumber } from '../core/widgets/formatNumber';
import type { PageProps } from '../core/workspace/pageTypes';
import { AnalyticsFigures } from './AnalyticsFigures';
import { InventoryApi } from './InventoryApi';
import type { StockAnalytics } from './StockItem';
import { useStockLookups } from './useStockLookups';

type StockAnalyticsRow = StockAnalytics['items'][number];

const COLUMNS: readonly TableColumn<StockAnalyticsRow>[] = [
  { title: 'Item', cell: (row) => <strong>{row.name}</strong> },
  { title: 'Category', cell: (row) => row.category || 'Uncategorized' },
  { title: 'Quantity', className: 'number', cell: (row) => formatNumber(row.quantity) },
  { title: 'Buying Price', className: 'number', cell: (row) => formatNaira(row.buyingPrice) },
  { title: 'Sum Buying Price', className: 'number', cell: (row) => <strong>{formatNaira(row.sumBuyingPrice)}</strong> },
];

/** What the stock on hand cost, per item and in total; the service computes every figure. */
export function BuyingAnalyticsScreen(_props: PageProps) {
  const { branches } = useStockLookups({ branches: true });
  const [filters, setFilters] = useState({ branchId: '' });
  // The answer lists every item in stock: it is parsed and paged off the main thread.
  const paging = usePagedRowSource<typeof filters, StockAnalyticsRow, Omit<StockAnalytics, 'items'>>({
    query: filters,
    fetchBody: InventoryApi.getStockAnalyticsBody,
    failureMessage: 'Failed to load buying analytics.',
  });
  const { loading } = paging;
  const summary = paging.rest?.summary;

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Buying Analytics</h1>
        <FilterBar values={filters} onChange={setFilters} fields={[branchFilter(branches)]} />
      </div>

      {loading ? (
        <p className="muted">Loading…</p>
      ) : (
        <>
          <AnalyticsFigures
            figures={[
              { label: 'Items In Stock', value: formatNumber(summary?.itemsCount) },
              { label: 'Total Units', value: formatNumber(summary?.totalQuantity) },
              { label: 'Total Buying Value', value: formatNaira(summary?.totalBuyingValue), colour: 'var(--brand-blue-light)' },
            ]}
          />
          <div className="panel">
            <DataTable
              columns={COLUMNS}
              rows={paging.rows}
              rowKey={(row) => row._id}
              emptyText="No items in stock."
              pager={pagerFor(paging, 'items')}
            />
          </div>
        </>
      )}
    </div>
  );
}
