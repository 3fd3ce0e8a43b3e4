import { useState } from 'react';
import { formatNaira } from '../core/widgets/formatNaira';
import { formatNumber } from '../core/widgets/formatNumber';
import { PaginationBar } from '../core/widgets/PaginationBar';
import type { PageProps } from '../core/workspace/pageTypes';
import { SalesApi } from '../selling/SalesApi';
import { AnalyticsFigures } from './AnalyticsFigures';
import { presentParams } from './apiParams';
import { BranchSelect } from './StockFilterSelects';
import { useClientPaging } from './useClientPaging';
import { useLatestAnswer } from './useLatestAnswer';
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

interface SalesAnalytics {
  items?: SoldItem[];
  summary?: { itemsCount?: number; totalQuantitySold?: number; totalSalesAmount?: number; totalProfit?: number };
}

interface SalesAnalyticsFilters {
  branchId: string;
  startDate: string;
  endDate: string;
}

const NO_ROWS: SoldItem[] = [];
const right = { textAlign: 'right' } as const;
const profitLook = { ...right, fontWeight: 600, color: 'var(--success)' } as const;

// Unset filters are left out: an empty date would be refused, an empty branch read as none.
const loadSales = (filters: SalesAnalyticsFilters) =>
  SalesApi.getAvailableItemsSalesAnalytics(presentParams(filters)) as Promise<SalesAnalytics>;

/** What each item sold in a period, and what it earned; the service computes every figure. */
export function SalesAnalyticsScreen(_props: PageProps) {
  const { branches } = useStockLookups({ branches: true });
  const [filters, setFilters] = useState<SalesAnalyticsFilters>({ branchId: '', startDate: '', endDate: '' });
  const { answer, loading } = useLatestAnswer(filters, loadSales, 'Failed to load sales analytics.');
  const items = Array.isArray(answer?.items) ? answer.items : NO_ROWS;
  const summary = answer?.summary;
  const paging = useClientPaging(items);
  const setFilter = (field: keyof SalesAnalyticsFilters, value: string) => {
    setFilters((f) => ({ ...f, [field]: value }));
    paging.firstPage();
  };

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Sales Analytics</h1>
        <div className="page-actions">
          <BranchSelect options={branches} value={filters.branchId} onChange={(id) => setFilter('branchId', id)} />
          <input aria-label="Start date" className="input" type="date" value={filters.startDate} onChange={(e) => setFilter('startDate', e.target.value)} />
          <span className="muted">to</span>
          <input aria-label="End date" className="input" type="date" value={filters.endDate} onChange={(e) => setFilter('endDate', e.target.value)} />
        </div>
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
            {items.length === 0 ? (
              <p className="muted">No sales for this period.</p>
            ) : (
              <table className="data-table">
                <thead>
                  <tr>
                    <th>Item</th>
                    <th>Category</th>
                    <th style={right}>Price</th>
                    <th style={right}>Qty Sold</th>
                    <th style={right}>Sum Amount</th>
                    <th style={right}>Profit</th>
                  </tr>
                </thead>
                <tbody>
                  {paging.rows.map((row) => (
                    <tr key={row._id}>
                      <td style={{ fontWeight: 600 }}>{row.name}</td>
                      <td>{row.category || 'Uncategorized'}</td>
                      <td style={right}>{formatNaira(row.sellingPrice)}</td>
                      <td style={right}>{formatNumber(row.quantitySold)}</td>
                      <td style={right}>{formatNaira(row.sumAmount)}</td>
                      <td style={profitLook}>{formatNaira(row.sumProfit)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
            <PaginationBar meta={paging.meta} onPageChange={paging.setPage} onLimitChange={paging.setLimit} itemWord="items" />
          </div>
        </>
      )}
    </div>
  );
}
