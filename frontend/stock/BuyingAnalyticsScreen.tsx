import { useState } from 'react';
import { formatNaira } from '../core/widgets/formatNaira';
import { formatNumber } from '../core/widgets/formatNumber';
import { PaginationBar } from '../core/widgets/PaginationBar';
import type { PageProps } from '../core/workspace/pageTypes';
import { AnalyticsFigures } from './AnalyticsFigures';
import { InventoryApi } from './InventoryApi';
import { BranchSelect } from './StockFilterSelects';
import type { StockAnalytics } from './StockItem';
import { useClientPaging } from './useClientPaging';
import { useLatestAnswer } from './useLatestAnswer';
import { useStockLookups } from './useStockLookups';

type StockAnalyticsRow = StockAnalytics['items'][number];
const NO_ROWS: StockAnalyticsRow[] = [];
const right = { textAlign: 'right' } as const;

/** What the stock on hand cost, per item and in total; the service computes every figure. */
export function BuyingAnalyticsScreen(_props: PageProps) {
  const { branches } = useStockLookups({ branches: true });
  const [branchId, setBranchId] = useState('');
  const { answer, loading } = useLatestAnswer({ branchId }, InventoryApi.getStockAnalytics, 'Failed to load buying analytics.');
  const items = Array.isArray(answer?.items) ? answer.items : NO_ROWS;
  const summary = answer?.summary;
  const paging = useClientPaging(items);

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Buying Analytics</h1>
        <div className="page-actions">
          <BranchSelect
            options={branches}
            value={branchId}
            onChange={(id) => {
              setBranchId(id);
              paging.firstPage();
            }}
          />
        </div>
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
            {items.length === 0 ? (
              <p className="muted">No items in stock.</p>
            ) : (
              <table className="data-table">
                <thead>
                  <tr>
                    <th>Item</th>
                    <th>Category</th>
                    <th style={right}>Quantity</th>
                    <th style={right}>Buying Price</th>
                    <th style={right}>Sum Buying Price</th>
                  </tr>
                </thead>
                <tbody>
                  {paging.rows.map((row) => (
                    <tr key={row._id}>
                      <td style={{ fontWeight: 600 }}>{row.name}</td>
                      <td>{row.category || 'Uncategorized'}</td>
                      <td style={right}>{formatNumber(row.quantity)}</td>
                      <td style={right}>{formatNaira(row.buyingPrice)}</td>
                      <td style={{ ...right, fontWeight: 600 }}>{formatNaira(row.sumBuyingPrice)}</td>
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
