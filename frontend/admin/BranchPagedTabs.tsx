import { usePagedResource } from '../core/offline/usePagedResource';
import { PaginationBar } from '../core/widgets/PaginationBar';
import { formatNaira } from '../core/widgets/formatNaira';
import { SalesApi } from '../selling/SalesApi';
import { InventoryApi } from '../stock/InventoryApi';
import type { StockItem } from '../stock/StockItem';
import { BranchSalesTable, type BranchSale } from './branchSales';

interface BranchFilter {
  branchId: string;
}

export function BranchItemsTab({ branchId }: { branchId: string }) {
  const list = usePagedResource<StockItem, BranchFilter>({
    filters: { branchId },
    load: (query) => InventoryApi.getItems(query),
    cacheKey: (q) => `branch-items:${q.branchId}:${q.page}:${q.limit}`,
    failureMessage: 'Failed to load branch items.',
  });
  return (
    <>
      {list.loading ? (
        <p className="muted">Loading…</p>
      ) : list.rows.length === 0 ? (
        <p className="muted">No items in this branch.</p>
      ) : (
        <table className="data-table">
          <thead>
            <tr>
              <th>Item</th>
              <th className="number">Total Stock</th>
              <th className="number">Sell Price / Piece</th>
            </tr>
          </thead>
          <tbody>
            {list.rows.map((item, position) => (
              <tr key={item._id ?? position}>
                <td>
                  <strong>{item.name}</strong>
                </td>
                <td className="number">{item.totalQuantity ?? 0}</td>
                <td className="number">{formatNaira(item.sellingPricePerPiece)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <PaginationBar meta={list.meta} rowsShown={list.rows.length} onPageChange={list.setPage} onLimitChange={list.setLimit} itemWord="items" />
    </>
  );
}

export function BranchSalesTab({ branchId }: { branchId: string }) {
  const list = usePagedResource<BranchSale, BranchFilter>({
    filters: { branchId },
    load: (query) => SalesApi.getSales({ ...query }),
    cacheKey: (q) => `branch-sales:${q.branchId}:${q.page}:${q.limit}`,
    failureMessage: 'Failed to load branch sales.',
  });
  return (
    <>
      {list.loading ? (
        <p className="muted">Loading…</p>
      ) : list.rows.length === 0 ? (
        <p className="muted">No sales recorded for this branch.</p>
      ) : (
        <BranchSalesTable sales={list.rows} missingInvoice="id" />
      )}
      <PaginationBar meta={list.meta} rowsShown={list.rows.length} onPageChange={list.setPage} onLimitChange={list.setLimit} itemWord="sales" />
    </>
  );
}
