import { memo } from 'react';
import type { PendingRecord } from '../core/offline/overlayPendingMutations';
import { StockStatusBadge } from './StockStatusBadge';
import { stockStatus, type StockItem } from './StockItem';

/** What a row's buttons ask of the screen; one object for every row, so a row only redraws when its own item changes. */
export interface StockRowActions {
  view(item: StockItem): void;
  adjust(item: StockItem): void;
  edit(item: StockItem): void;
  remove(item: StockItem): void;
  generateBarcode(item: StockItem): void;
}

interface StockListRowProps {
  item: PendingRecord<StockItem>;
  categoryName: string;
  branchName: string;
  canManage: boolean;
  actions: StockRowActions;
}

/** One stock item of the list: its names, unit counts, status and the actions the user may take. */
export const StockListRow = memo(function StockListRow({ item, categoryName, branchName, canManage, actions }: StockListRowProps) {
  return (
    // Pending opacity stays inline: it is the rare row, and it must hold without the stylesheet.
    <tr role="row" style={item._pendingSync ? { opacity: 0.7 } : undefined}>
      <td role="cell">
        <div className="stock-name">{item.name}</div>
        <div className="muted stock-sub">{`${categoryName || 'Uncategorized'}${item.barcode ? ` • ${item.barcode}` : ''}`}</div>
        <div className="stock-flags">
          {item._pendingSync && <span className="badge badge-warning">Pending Sync</span>}
          <StockStatusBadge status={stockStatus(item.totalQuantity)} />
          {!item.barcode && canManage && (
            <button type="button" className="stock-link" onClick={() => actions.generateBarcode(item)}>
              Generate barcode
            </button>
          )}
        </div>
      </td>
      <td role="cell">{item.quantityInCarton ?? 0}</td>
      <td role="cell">{item.quantityInRoll ?? 0}</td>
      <td role="cell">{item.quantityInPack ?? 0}</td>
      <td role="cell">{item.quantityInPiece ?? 0}</td>
      <td role="cell" className="stock-total">{item.totalQuantity ?? 0}</td>
      <td role="cell">{branchName}</td>
      <td role="cell" className="stock-actions">
        <button type="button" className="btn btn-sm" onClick={() => actions.view(item)}>
          View
        </button>
        {canManage && (
          <>
            <button type="button" className="btn btn-sm" onClick={() => actions.adjust(item)}>
              Adjust Stock
            </button>
            <button type="button" className="btn btn-sm" onClick={() => actions.edit(item)}>
              Edit
            </button>
            <button type="button" className="btn btn-sm stock-danger" onClick={() => actions.remove(item)}>
              Delete
            </button>
          </>
        )}
      </td>
    </tr>
  );
});
