import type { CachedCopy, FashionListOptions } from './loadFashionList';
import { OrderStages, recordId, type FashionOrder } from './fashionTypes';
import { StageChanges } from './stageChanges';

/**
 * A card as the board keeps it offline: id, order number, the client's name ('' for a
 * guest), the stage (its place in OrderStages, or its key when not one of them) and
 * the amount. A busy workshop's 10,000 orders fit the read cache this way.
 */
type KeptCard = [id: string, orderNumber: string | number, client: string, stage: number | string, amount: number];

function clientName(order: FashionOrder): string {
  const client = order.customerId;
  if (client && typeof client === 'object' && client.name) return client.name;
  return order.customerName ?? '';
}

function isKeptCard(kept: unknown): kept is KeptCard {
  return Array.isArray(kept) && kept.length === 5 && typeof kept[0] === 'string';
}

export const boardCopy: CachedCopy<FashionOrder> = {
  keep(order) {
    const stage = OrderStages.findIndex((entry) => entry.key === order.status);
    const card: KeptCard = [recordId(order), order.orderNumber, clientName(order), stage >= 0 ? stage : order.status, order.totalAmount];
    return card;
  },
  restore(kept) {
    // A copy kept whole (by an earlier version of the board) still reads as it was.
    if (!isKeptCard(kept)) return kept !== null && typeof kept === 'object' ? (kept as FashionOrder) : null;
    const [id, orderNumber, client, stage, totalAmount] = kept;
    const status = typeof stage === 'number' ? (OrderStages[stage]?.key ?? '') : stage;
    return { _id: id, orderNumber, ...(client ? { customerName: client } : {}), status, totalAmount };
  },
  // Stage changes are kept beside the lists, so a change never rewrites thousands of cards.
  kept: (askedAt) => StageChanges.layOver(askedAt),
  restored: (askedAt) => StageChanges.layOver(askedAt),
};

export const ALL_ORDERS_CACHE_KEY = 'fashion_orders';

/**
 * Where the board keeps the list of a filter ('' = every order) and how it is read
 * offline: each filter has its own copy, and a stage's orders can also be cut from
 * the copy of every order when that one is newer (a stage never loaded online still
 * opens offline). The copy of every order is the one that matters: a stage's copy
 * never pushes it out of the cache.
 */
export function boardList(filter: string): { cacheKey: string } & Omit<FashionListOptions<FashionOrder>, 'keeper'> {
  if (!filter) {
    return { cacheKey: ALL_ORDERS_CACHE_KEY, copy: { ...boardCopy, kept: (askedAt) => StageChanges.layOver(askedAt, true) } };
  }
  return {
    cacheKey: `${ALL_ORDERS_CACHE_KEY}:${filter}`,
    copy: boardCopy,
    wider: { cacheKey: ALL_ORDERS_CACHE_KEY, accept: (order) => StageChanges.stageOf(order) === filter },
  };
}
