import { useState } from 'react';
import { branchFilter } from '../core/branches/branchFilter';
import { usePagedRowSource } from '../core/rowSource/usePagedRowSource';
import { DataTable, pagerFor, type TableColumn } from '../core/widgets/DataTable';
import { FilterBar } from '../core/widgets/FilterBar';
import { formatNaira } from '../core/widgets/formatNaira';
import { formatNumber } from '../core/widgets/formatNumber';
import type { PageProps } from '../core/workspace/pageTypes';
import { SalesApi } from '../selling/SalesApi';
import { AnalyticsFigures } from './AnalyticsFigures';
import { presentParams } from './apiParams';
import { useStockLookups } from './useStockLookups';

interface SoldItem {
  _id: string;
  name: string;
  category?: string;
  sellingPrice?: number;
  quantitySold?: number;
  sumAmount?: number;
  sumProfit?: number;
}

interface SalesAnalyticsSummary {
  summary?: { itemsCount?: number; totalQuantitySold?: number; totalSalesAmount?: number; totalProfit?: number };
}

interface SalesAnalyticsFilters {
  branchId: string;
  startDate: string;
  endDate: string;
}

const COLUMNS: readonly TableColumn<SoldItem>[] = [
  { title: 'Item', cell: (row) => <strong>{row.name}</strong> },
  { title: 'Category', cell: (row) => row.category || 'Uncategorized' },
  { title: 'Price', className: 'number', cell: (row) => formatNaira(row.sellingPrice) },
  { title: 'Qty Sold', className: 'number', cell: (row) => formatNumber(row.quantitySold) },
  { title: 'Sum Amount', className: 'number', cell: (row) => formatNaira(row.sumAmount) },
  { title: 'Profit', className: 'number', cell: (row) => <strong style={{ color: 'var(--success)' }}>{formatNaira(row.sumProfit)}</strong> },
];

// Unset filters are left out: an empty date would be refused, an empty branch read as none.
const fetchSales = (filters: SalesAnalyticsFilters) => SalesApi.getAvailableItemsSalesAnalyticsBody(presentParams(filters));

/** What each item sold in a period, and what it earned; the service computes every figure. */
export function SalesAnalyticsScreen(_props: PageProps) {
  const { branches } = useStockLookups({ branches: true });
  const [filters, setFilters] = useState<SalesAnalyticsFilters>({ branchId: '', startDate: '', endDate: '' });
  // The answer lists every item sold in the period: it is parsed and paged off the main thread.
  const paging = usePagedRowSource<SalesAnalyticsFilters, SoldItem, SalesAnalyticsSummary>({
    query: filters,
    fetchBody: fetchSales,
    failureMessage: 'Failed to load sales analytics.',
  });
  const { loading } = paging;
  const summary = paging.rest?.summary;

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Sales Analytics</h1>
        <FilterBar
          values={filters}
          onChange={setFilters}
          fields={[
            branchFilter(branches),
            { key: 'startDate', kind: 'date', label: 'Start date' },
            { key: 'endDate', kind: 'date', label: 'End date', before: 'to' },
          ]}
        />
      </div>

      {loading ? (
        <p className="muted">Loading…</p>
      ) : (
        <>
          <AnalyticsFigures
            figures={[
              { label: 'Items Sold', value: formatNumber(summary?.itemsCount) },
              { label: 'Units Sold', value: formatNumber(summary?.totalQuantitySold) },
              { label: 'Total Sales Amount', value: formatNaira(summary?.totalSalesAmount), colour: 'var(--brand-blue-light)' },
              { label: 'Total Profit', value: formatNaira(summary?.totalProfit), colour: 'var(--success)' },
            ]}
          />
          <div className="panel">
            <DataTable
              columns={COLUMNS}
              rows={paging.rows}
              rowKey={(row) => row._id}
              emptyText="No sales for this period."
              pager={pagerFor(paging, 'items')}
            />
          </div>
        </>
      )}
    </div>
  );
}
