import { useState } from 'react';
import { useAccessControl } from '../core/access/AccessControl';
import { usePagedResource } from '../core/offline/usePagedResource';
import { Badge } from '../core/widgets/Badge';
import { DataTable, pagerFor, type TableColumn } from '../core/widgets/DataTable';
import { FilterBar } from '../core/widgets/FilterBar';
import type { PageProps } from '../core/workspace/pageTypes';
import { BarcodeDialog } from './BarcodeDialog';
import { categoryFilter } from './categoryFilter';
import { InventoryApi, type InventoryListParams } from './InventoryApi';
import { PrintLabelDialog } from './PrintLabelDialog';
import { barcodeSourceLabel, itemCategoryName, type BusinessCategory, type StockItem } from './StockItem';
import { useStockLookups } from './useStockLookups';

type BarcodeFilters = Required<Pick<InventoryListParams, 'search' | 'category' | 'barcodeStatus' | 'barcodeSource'>>;

interface RowActions {
  canManage: boolean;
  edit: (item: StockItem) => void;
  print: (item: StockItem) => void;
}

function barcodeColumns(categories: readonly BusinessCategory[], actions: RowActions): TableColumn<StockItem>[] {
  return [
    {
      title: 'Product',
      cell: (item) => (
        <>
          <div style={{ fontWeight: 600 }}>{item.name}</div>
          <div className="muted">{itemCategoryName(item, categories) || 'Uncategorized'}</div>
        </>
      ),
    },
    { title: 'Barcode', className: 'mono', cell: (item) => item.barcode || '—' },
    { title: 'Source', cell: (item) => barcodeSourceLabel(item.barcodeSource) },
    { title: 'Status', cell: (item) => (item.barcode ? <Badge tone="success">Added</Badge> : <Badge tone="warning">Not Added</Badge>) },
    {
      title: 'Actions',
      className: 'row-actions',
      cell: (item) => (
        <>
          {actions.canManage && (
            <button type="button" className="btn btn-sm" onClick={() => actions.edit(item)}>
              {item.barcode ? 'Edit Barcode' : 'Add Barcode'}
            </button>
          )}{' '}
          {item.barcode && (
            <button type="button" className="btn btn-sm" onClick={() => actions.print(item)}>
              Print Label
            </button>
          )}
        </>
      ),
    },
  ];
}

/** Which items carry a barcode and from where; sets, generates and removes them, and prints labels. */
export function BarcodeManagementScreen(_props: PageProps) {
  const { hasPermission } = useAccessControl();
  const canManage = hasPermission('manage_inventory');
  const { categories } = useStockLookups({ categories: true });
  const [filters, setFilters] = useState<BarcodeFilters>({ search: '', category: '', barcodeStatus: '', barcodeSource: '' });
  const list = usePagedResource<StockItem, BarcodeFilters>({
    filters,
    load: (query) => InventoryApi.getItems(query),
    failureMessage: 'Failed to load items.',
  });
  const [editing, setEditing] = useState<StockItem | null>(null);
  const [printing, setPrinting] = useState<StockItem | null>(null);

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Barcode Management</h1>
        <FilterBar
          values={filters}
          onChange={setFilters}
          fields={[
            categoryFilter(categories),
            {
              key: 'barcodeStatus',
              kind: 'select',
              label: 'Barcode status',
              allLabel: 'All Statuses',
              options: [
                { value: 'added', label: 'Barcode Added' },
                { value: 'missing', label: 'Barcode Missing' },
              ],
            },
            {
              key: 'barcodeSource',
              kind: 'select',
              label: 'Barcode source',
              allLabel: 'All Sources',
              options: [
                { value: 'MANUFACTURER', label: 'Manufacturer' },
                { value: 'KUDIRO_GENERATED', label: 'Kudiro Generated' },
              ],
            },
            { key: 'search', kind: 'search', label: 'Search items', placeholder: 'Search items…' },
          ]}
        />
      </div>

      <div className="panel">
        <DataTable
          columns={barcodeColumns(categories, { canManage, edit: setEditing, print: setPrinting })}
          rows={list.rows}
          rowKey={(item) => item._id}
          loading={list.loading}
          emptyText="No items found matching the current filters."
          pager={pagerFor(list, 'items')}
        />
      </div>

      <BarcodeDialog item={editing} onClose={() => setEditing(null)} onSaved={list.reload} />
      <PrintLabelDialog item={printing} onClose={() => setPrinting(null)} />
    </div>
  );
}
