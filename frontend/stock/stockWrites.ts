import { payloadOf } from '../core/api/envelope';
import { MutationQueue, type RunResult } from '../core/offline/MutationQueue';
import { namingMaker } from '../core/offline/queueOwnership';
import { InventoryApi, inventoryItemPath } from './InventoryApi';
import type { AdjustmentRequest, ItemPayload, StockItem } from './StockItem';

// Every stock write that may have to wait for the network goes through here,
// so the queue entries of the list, the form and the adjustment dialog agree.

export const InventoryFeature = 'inventory';
/** Queued operations that change a listed item in place. */
export const InventoryUpdateOperations = ['update', 'adjustStock'] as const;

/** The loaded record without the client-side marker, as a snapshot starts. */
function loaded(item: StockItem): Record<string, unknown> {
  const { _pendingSync: _marker, ...rest } = item;
  return rest;
}

export function createItem(payload: ItemPayload, now = Date.now()): Promise<RunResult<unknown>> {
  return MutationQueue.run(
    {
      feature: InventoryFeature,
      operation: 'create',
      method: 'POST',
      path: '/inventory',
      payload,
      displaySnapshot: { ...payload, _id: `offline-item-${now}` },
    },
    (options) => InventoryApi.createItem(payload, options),
  );
}

const StockCountFields = ['totalQuantity', 'quantityInCarton', 'quantityInRoll', 'quantityInPack', 'quantityInPiece'] as const;

/**
 * An edit sends the stock counts only when the user changed them. The form holds the counts it
 * was opened with, so sending them unchanged would set the stock back to that moment: sales
 * booked since (or queued apart from this edit and replayed first) would be undone. Left out,
 * the service keeps its own current counts.
 */
export function editPayload(item: StockItem, payload: ItemPayload): Partial<ItemPayload> {
  const countsChanged = StockCountFields.some((field) => (item[field] ?? 0) !== payload[field]);
  if (countsChanged) return payload;
  const rest: Partial<ItemPayload> = { ...payload };
  for (const field of StockCountFields) delete rest[field];
  return rest;
}

export function updateItem(item: StockItem, fullPayload: ItemPayload): Promise<RunResult<unknown>> {
  const payload = editPayload(item, fullPayload);
  return MutationQueue.run(
    {
      feature: InventoryFeature,
      operation: 'update',
      method: 'PATCH',
      path: inventoryItemPath(item._id),
      payload,
      entityId: item._id,
      displaySnapshot: { ...loaded(item), ...payload },
    },
    (options) => InventoryApi.updateItem(item._id, payload, options),
  );
}

export function deleteItem(item: StockItem): Promise<RunResult<unknown>> {
  return MutationQueue.run(
    {
      feature: InventoryFeature,
      operation: 'delete',
      method: 'DELETE',
      path: inventoryItemPath(item._id),
      entityId: item._id,
      displaySnapshot: loaded(item),
    },
    (options) => InventoryApi.deleteItem(item._id, options),
  );
}

/** Queued with the previewed total, which the list shows until the service's own figure is loaded. */
export function adjustStock(item: StockItem, body: AdjustmentRequest, previewTotal: number): Promise<RunResult<unknown>> {
  const sent = namingMaker(body, 'recordedBy');
  return MutationQueue.run(
    {
      feature: InventoryFeature,
      operation: 'adjustStock',
      method: 'POST',
      path: `${inventoryItemPath(item._id)}/adjust-stock`,
      payload: sent,
      entityId: item._id,
      displaySnapshot: { ...loaded(item), totalQuantity: previewTotal },
    },
    (options) => InventoryApi.adjustStockWithLog(item._id, sent, options),
  );
}

/** The saved item of a create or update answer. */
export function savedItemOf(result: RunResult<unknown>): Partial<StockItem> {
  return (payloadOf<Partial<StockItem> | null>(result.data) ?? {}) as Partial<StockItem>;
}
