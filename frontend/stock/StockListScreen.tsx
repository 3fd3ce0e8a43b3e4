import { useMemo, useRef, useState } from 'react';
import { useAccessControl } from '../core/access/AccessControl';
import { RibbonActions, useRibbonAction } from '../core/frame/ribbonActions';
import { OfflineNotice } from '../core/offline/OfflineNotice';
import { usePagedResource } from '../core/offline/usePagedResource';
import { ToastCenter } from '../core/toast/ToastCenter';
import { DeleteConfirmDialog } from '../core/widgets/DeleteConfirmDialog';
import { FilterBar } from '../core/widgets/FilterBar';
import { PaginationBar } from '../core/widgets/PaginationBar';
import { branchFilter } from '../core/branches/branchFilter';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import type { PageProps } from '../core/workspace/pageTypes';
import { BarcodeGeneratedDialog } from './BarcodeGeneratedDialog';
import { failureText } from '../core/api/failureText';
import { InventoryApi } from './InventoryApi';
import { ItemFormDialog, type BarcodeNotice } from './ItemFormDialog';
import { StockAdjustmentDialog } from './StockAdjustmentDialog';
import './stockList.css';
import { StockListRow, type StockRowActions } from './StockListRow';
import { InventoryFeature, InventoryUpdateOperations, deleteItem } from './stockWrites';
import { useStockLookups } from './useStockLookups';
import { categoryFilter } from './categoryFilter';
import { itemBranchName, itemCategoryName, type StockItem } from './StockItem';

interface StockFilters {
  search: string;
  category: string;
  branchId: string;
}

/** Read-cache key of one page of one query. */
export const inventoryCacheKey = (q: StockFilters & { page: number; limit: number }) =>
  `inventory:${q.branchId}:${q.category}:${q.search}:${q.page}:${q.limit}`;

type FormState = { open: false } | { open: true; editing: StockItem | null };

export function StockListScreen(_props: PageProps) {
  const { hasPermission } = useAccessControl();
  const canManage = hasPermission('manage_inventory');
  const openTab = useWorkspaceStore((s) => s.openTab);
  const { branches, categories } = useStockLookups();

  const [filters, setFilters] = useState<StockFilters>({ search: '', category: '', branchId: '' });
  const list = usePagedResource<StockItem, StockFilters>({
    filters,
    load: (query) => InventoryApi.getItems(query),
    cacheKey: inventoryCacheKey,
    failureMessage: 'Failed to load inventory.',
    pending: { feature: InventoryFeature, updateOperations: InventoryUpdateOperations },
  });

  const [form, setForm] = useState<FormState>({ open: false });
  const [adjusting, setAdjusting] = useState<StockItem | null>(null);
  const [deleting, setDeleting] = useState<StockItem | null>(null);
  const [notice, setNotice] = useState<BarcodeNotice | null>(null);

  const openAdd = () => {
    if (canManage) setForm({ open: true, editing: null });
  };
  useRibbonAction(RibbonActions.addStockItem, openAdd);

  const generateBarcode = async (item: StockItem) => {
    try {
      await InventoryApi.generateBarcode(item._id);
      ToastCenter.success('Barcode generated.');
      list.reload();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to generate barcode.'));
    }
  };

  const confirmDelete = async () => {
    if (!deleting) return;
    try {
      const result = await deleteItem(deleting);
      if (!result.pending) ToastCenter.success('Item deleted.');
      list.reload();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to delete item.'));
      throw failure;
    }
  };

  // The rows get one unchanging object whose calls reach this render's handlers.
  const latest = useRef({ generateBarcode });
  latest.current = { generateBarcode };
  const rowActions = useMemo<StockRowActions>(
    () => ({
      view: (item) => openTab(`item_detail:${item._id}`, { title: item.name, params: { itemId: item._id, itemName: item.name } }),
      adjust: setAdjusting,
      edit: (item) => setForm({ open: true, editing: item }),
      remove: setDeleting,
      generateBarcode: (item) => void latest.current.generateBarcode(item),
    }),
    [openTab],
  );

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Inventory</h1>
        <FilterBar
          values={filters}
          onChange={setFilters}
          fields={[
            branchFilter(branches),
            categoryFilter(categories),
            { key: 'search', kind: 'search', label: 'Search inventory', placeholder: 'Search inventory…' },
          ]}
        >
          {canManage && (
            <button type="button" className="btn btn-primary" onClick={openAdd}>
              + Add Item
            </button>
          )}
        </FilterBar>
      </div>

      <OfflineNotice show={list.offline} />

      <div className="panel">
        {list.loading ? (
          <p className="muted">Loading…</p>
        ) : list.rows.length === 0 ? (
          <p className="muted">No items found matching the current filters.</p>
        ) : null}
        {list.rows.length > 0 && (
          // Kept, hidden, while the next page loads: its rows are then refilled in place instead of
          // being built again, which is most of what drawing a page costs.
          <table className="data-table stock-table" role="table" hidden={list.loading} aria-hidden={list.loading || undefined}>
            <thead role="rowgroup">
              <tr role="row">
                {['Item Info', 'Carton', 'Roll', 'Pack', 'Piece', 'Total Stock', 'Branch'].map((title) => (
                  <th key={title} role="columnheader">
                    {title}
                  </th>
                ))}
                <th role="columnheader" className="stock-actions">
                  Actions
                </th>
              </tr>
            </thead>
            <tbody role="rowgroup">
              {list.rows.map((item, position) => (
                <StockListRow
                  key={position}
                  item={item}
                  categoryName={itemCategoryName(item, categories)}
                  branchName={itemBranchName(item, branches)}
                  canManage={canManage}
                  actions={rowActions}
                />
              ))}
            </tbody>
          </table>
        )}
        <PaginationBar
          meta={list.meta}
          rowsShown={list.rows.length}
          onPageChange={list.setPage}
          onLimitChange={list.setLimit}
          itemWord="items"
        />
      </div>

      <ItemFormDialog
        open={form.open}
        editing={form.open ? form.editing : null}
        branches={branches}
        categories={categories}
        onClose={() => setForm({ open: false })}
        onSaved={(generated) => {
          setForm({ open: false });
          list.reload();
          if (generated) setNotice(generated);
        }}
      />
      <BarcodeGeneratedDialog notice={notice} onClose={() => setNotice(null)} />
      <StockAdjustmentDialog item={adjusting} onClose={() => setAdjusting(null)} onSaved={list.reload} />
      <DeleteConfirmDialog
        open={deleting !== null}
        onClose={() => setDeleting(null)}
        onConfirm={confirmDelete}
        title="Delete item"
        message={`Delete "${deleting?.name ?? ''}"? This cannot be undone.`}
      />
    </div>
  );
}
