import type { CachedCopy } from './loadFashionList';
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
  // Stage changes are kept beside the list, so a change never rewrites thousands of cards.
  kept: () => StageChanges.forget(),
  restored: () => StageChanges.recall(),
};
