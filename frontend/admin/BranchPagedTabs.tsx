import { usePagedResource } from '../core/offline/usePagedResource';
import { DataTable, pagerFor, type TableColumn } from '../core/widgets/DataTable';
import { formatNaira } from '../core/widgets/formatNaira';
import { SalesApi } from '../selling/SalesApi';
import { InventoryApi } from '../stock/InventoryApi';
import type { StockItem } from '../stock/StockItem';
import { branchSaleColumns, branchSaleKey, type BranchSale } from './branchSales';

interface BranchFilter {
  branchId: string;
}

const ITEM_COLUMNS: TableColumn<StockItem>[] = [
  { title: 'Item', cell: (item) => <strong>{item.name}</strong> },
  { title: 'Total Stock', className: 'number', cell: (item) => item.totalQuantity ?? 0 },
  { title: 'Sell Price / Piece', className: 'number', cell: (item) => formatNaira(item.sellingPricePerPiece) },
];

const SALE_COLUMNS = branchSaleColumns('id');

export function BranchItemsTab({ branchId }: { branchId: string }) {
  const list = usePagedResource<StockItem, BranchFilter>({
    filters: { branchId },
    load: (query) => InventoryApi.getItems(query),
    cacheKey: (q) => `branch-items:${q.branchId}:${q.page}:${q.limit}`,
    failureMessage: 'Failed to load branch items.',
  });
  return (
    <DataTable
      columns={ITEM_COLUMNS}
      rows={list.rows}
      rowKey={(item, position) => item._id ?? position}
      loading={list.loading}
      emptyText="No items in this branch."
      pager={pagerFor(list, 'items')}
    />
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
    <DataTable
      columns={SALE_COLUMNS}
      rows={list.rows}
      rowKey={branchSaleKey}
      loading={list.loading}
      emptyText="No sales recorded for this branch."
      pager={pagerFor(list, 'sales')}
    />
  );
}
