import type { RowColumn } from '../core/rowSource/rowColumns';
import { OrderStages } from './fashionTypes';

/**
 * A card as the board keeps it offline: id, order number, the client's name (none for a
 * guest), the stage (its place in OrderStages, or its key when not one of them) and the
 * amount, packed into an array. A busy workshop's 10,000 orders fit the read cache this way.
 * A copy kept whole by an earlier board still reads as it was.
 */
export const BOARD_COLUMNS: readonly RowColumn[] = [
  { name: '_id', from: ['_id', 'id'] },
  { name: 'orderNumber' },
  { name: 'customerName', from: ['customerId.name', 'customerName'] },
  { name: 'status', oneOf: OrderStages.map((stage) => stage.key) },
  { name: 'totalAmount' },
];

export const ALL_ORDERS_CACHE_KEY = 'fashion_orders';

export interface BoardList {
  cacheKey: string;
  /** The list of every order: changes set before it was asked for are in it. */
  whole: boolean;
  /**
   * The key of the copy of every order, for a stage's list: offline, when that copy is newer
   * than the stage's own, the stage's orders are cut from it (a stage never loaded online
   * still opens offline). A stage's copy never pushes it out of the cache.
   */
  wider?: string;
}

/** Where the board keeps the list of a filter ('' = every order): each filter has its own copy. */
export function boardList(filter: string): BoardList {
  if (!filter) return { cacheKey: ALL_ORDERS_CACHE_KEY, whole: true };
  return { cacheKey: `${ALL_ORDERS_CACHE_KEY}:${filter}`, whole: false, wider: ALL_ORDERS_CACHE_KEY };
}
