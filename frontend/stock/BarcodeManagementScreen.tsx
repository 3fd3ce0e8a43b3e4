import { useState } from 'react';
import { useAccessControl } from '../core/access/AccessControl';
import { usePagedResource } from '../core/offline/usePagedResource';
import { Badge } from '../core/widgets/Badge';
import { PaginationBar } from '../core/widgets/PaginationBar';
import type { PageProps } from '../core/workspace/pageTypes';
import { BarcodeDialog } from './BarcodeDialog';
import { InventoryApi, type InventoryListParams } from './InventoryApi';
import { PrintLabelDialog } from './PrintLabelDialog';
import { CategorySelect } from './StockFilterSelects';
import { barcodeSourceLabel, itemCategoryName, type StockItem } from './StockItem';
import { useStockLookups } from './useStockLookups';

type BarcodeFilters = Required<Pick<InventoryListParams, 'search' | 'category' | 'barcodeStatus' | 'barcodeSource'>>;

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
  const setFilter = <K extends keyof BarcodeFilters>(field: K, value: BarcodeFilters[K]) => setFilters((f) => ({ ...f, [field]: value }));

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Barcode Management</h1>
        <div className="page-actions">
          <CategorySelect options={categories} value={filters.category} onChange={(id) => setFilter('category', id)} />
          <select
            aria-label="Barcode status"
            className="select"
            value={filters.barcodeStatus}
            onChange={(e) => setFilter('barcodeStatus', e.target.value as BarcodeFilters['barcodeStatus'])}
          >
            <option value="">All Statuses</option>
            <option value="added">Barcode Added</option>
            <option value="missing">Barcode Missing</option>
          </select>
          <select
            aria-label="Barcode source"
            className="select"
            value={filters.barcodeSource}
            onChange={(e) => setFilter('barcodeSource', e.target.value as BarcodeFilters['barcodeSource'])}
          >
            <option value="">All Sources</option>
            <option value="MANUFACTURER">Manufacturer</option>
            <option value="KUDIRO_GENERATED">Kudiro Generated</option>
          </select>
          <input
            aria-label="Search items"
            className="input"
            type="search"
            placeholder="Search items…"
            value={filters.search}
            onChange={(e) => setFilter('search', e.target.value)}
          />
        </div>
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
                <th>Source</th>
                <th>Status</th>
                <th style={{ textAlign: 'right' }}>Actions</th>
              </tr>
            </thead>
            <tbody>
              {list.rows.map((item) => (
                <tr key={item._id}>
                  <td>
                    <div style={{ fontWeight: 600 }}>{item.name}</div>
                    <div className="muted">{itemCategoryName(item, categories) || 'Uncategorized'}</div>
                  </td>
                  <td style={{ fontFamily: 'monospace' }}>{item.barcode || '—'}</td>
                  <td>{barcodeSourceLabel(item.barcodeSource)}</td>
                  <td>{item.barcode ? <Badge tone="success">Added</Badge> : <Badge tone="warning">Not Added</Badge>}</td>
                  <td style={{ textAlign: 'right', whiteSpace: 'nowrap' }}>
                    {canManage && (
                      <button type="button" className="btn btn-sm" onClick={() => setEditing(item)}>
                        {item.barcode ? 'Edit Barcode' : 'Add Barcode'}
                      </button>
                    )}{' '}
                    {item.barcode && (
                      <button type="button" className="btn btn-sm" onClick={() => setPrinting(item)}>
                        Print Label
                      </button>
                    )}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
        <PaginationBar meta={list.meta} rowsShown={list.rows.length} onPageChange={list.setPage} onLimitChange={list.setLimit} itemWord="items" />
      </div>

      <BarcodeDialog item={editing} onClose={() => setEditing(null)} onSaved={list.reload} />
      <PrintLabelDialog item={printing} onClose={() => setPrinting(null)} />
    </div>
  );
}
