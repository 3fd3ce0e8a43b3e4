import { describe, expect, it } from 'vitest';
import { CASHIER, OWNER, signIn } from '../../test/session';
import { useMutationQueue, type QueuedMutation } from './MutationQueue';
import { overlayPendingMutations } from './overlayPendingMutations';

let serial = 0;
function entry(operation: string, entityId: string | undefined, snapshot: Record<string, unknown>, extra: Partial<QueuedMutation> = {}): QueuedMutation {
  serial += 1;
  return {
    localId: `offline-mutation-${serial}-abcdef`,
    createdAt: '',
    feature: 'inventory',
    operation,
    method: operation === 'delete' ? 'DELETE' : operation === 'create' ? 'POST' : 'PATCH',
    path: `/inventory/${entityId ?? ''}`,
    entityId,
    displaySnapshot: snapshot,
    userId: OWNER._id,
    ...extra,
  };
}

const list = [
  { _id: 'a', name: 'Rice', qty: 5 },
  { _id: 'b', name: 'Beans', qty: 2 },
  { _id: 'c', name: 'Garri', qty: 9 },
];

describe('overlayPendingMutations', () => {
  it('returns the very same list when the feature has nothing queued', () => {
    signIn();
    useMutationQueue.setState({ mutations: [entry('delete', 'a', { _id: 'a' }, { feature: 'expenses' })] });
    expect(overlayPendingMutations('inventory', list, ['update'])).toBe(list);
  });

  it('hides deletes, lays the latest update over its record, and puts creates first in queue order', () => {
    signIn();
    useMutationQueue.setState({
      mutations: [
        entry('update', 'a', { _id: 'a', name: 'Rice (old edit)' }),
        entry('create', undefined, { _id: 'offline-item-1', name: 'Yam' }),
        entry('delete', 'b', { _id: 'b' }),
        entry('adjustStock', 'a', { _id: 'a', qty: 7 }),
        entry('update', 'a', { _id: 'a', name: 'Rice 50kg' }),
        entry('create', undefined, { _id: 'offline-item-2', name: 'Oil' }),
        entry('repay', 'c', { _id: 'c', name: 'not an inventory update' }),
      ],
    });
    expect(overlayPendingMutations('inventory', list, ['update', 'adjustStock'])).toEqual([
      { _id: 'offline-item-1', name: 'Yam', _pendingSync: true },
      { _id: 'offline-item-2', name: 'Oil', _pendingSync: true },
      { _id: 'a', name: 'Rice 50kg', qty: 5, _pendingSync: true },
      { _id: 'c', name: 'Garri', qty: 9 },
    ]);
  });

  it('a create deleted while still queued is not shown', () => {
    signIn();
    useMutationQueue.setState({
      mutations: [entry('create', undefined, { _id: 'offline-item-1', name: 'Yam' }), entry('delete', 'offline-item-1', { _id: 'offline-item-1' })],
    });
    expect(overlayPendingMutations('inventory', list, ['update'])).toEqual(list);
  });

  it('sales show only their deletes', () => {
    signIn();
    useMutationQueue.setState({
      mutations: [entry('delete', 's1', { _id: 's1' }, { feature: 'sales' }), entry('update', 's2', { _id: 's2', total: 0 }, { feature: 'sales' })],
    });
    expect(overlayPendingMutations('sales', [{ _id: 's1' }, { _id: 's2', total: 10 }])).toEqual([{ _id: 's2', total: 10 }]);
  });

  it('an owner test narrows which writes count (a debt list shows only its own type, or untyped ones)', () => {
    signIn();
    const debts = [{ _id: 'd1', amount: 100 }, { _id: 'd2', amount: 50 }];
    useMutationQueue.setState({
      mutations: [
        entry('repay', 'd1', { _id: 'd1', amount: 40, type: 'PAYABLE' }, { feature: 'debtors' }),
        entry('repay', 'd2', { _id: 'd2', amount: 10 }, { feature: 'debtors' }),
      ],
    });
    const receivable = (mutation: QueuedMutation) => {
      const type = mutation.displaySnapshot.type;
      return type === undefined || type === 'RECEIVABLE';
    };
    expect(overlayPendingMutations('debtors', debts, ['repay', 'addDebt'], { accept: receivable })).toEqual([
      { _id: 'd1', amount: 100 },
      { _id: 'd2', amount: 10, _pendingSync: true },
    ]);
  });

  it("shows only the signed-in user's queued writes", () => {
    signIn(CASHIER);
    useMutationQueue.setState({ mutations: [entry('delete', 'a', { _id: 'a' }), entry('delete', 'b', { _id: 'b' }, { userId: CASHIER._id })] });
    expect(overlayPendingMutations('inventory', list, []).map((record) => record._id)).toEqual(['a', 'c']);
  });
});
