import { draftFieldsFor, useDraftSalesStore } from './DraftSalesStore';
import { draftLabel, draftTotal } from './draftValues';
import { emptySaleState, type CartLine, type SaleState } from './saleTypes';

const line = (itemId: string, price: number, quantity = 1, discount: number | string = 0): CartLine => ({
  key: `${itemId}-piece`, itemId, name: itemId, packageType: 'piece', sellingPrice: price, quantity, discount, availableQty: 0,
});

describe('draft labels and totals', () => {
  it.each<[string, Partial<SaleState>, string]>([
    ['a walk-in typed as Ada', { cart: [line('a', 1)], customerName: 'Ada' }, 'Ada — 1 item'],
    [
      'a picked customer',
      { cart: [line('a', 1), line('b', 1), line('c', 1)], selectedCustomer: { _id: 'c', name: 'Chika Stores' }, customerName: 'Typed' },
      'Chika Stores — 3 items',
    ],
    ['nobody named', { cart: [line('a', 1), line('b', 1)] }, 'Walk-in — 2 items'],
  ])('%s', (_name, over, label) => {
    expect(draftLabel({ ...emptySaleState(), ...over })).toBe(label);
  });

  it('totals the lines and ignores the global discount', () => {
    const state: SaleState = { ...emptySaleState(), cart: [line('a', 2000, 2), line('b', 1000, 1, 'x')], globalDiscount: 500 };
    expect(draftTotal(state)).toBe(5000);
  });
});

describe('DraftSalesStore', () => {
  beforeEach(() => useDraftSalesStore.setState({ drafts: [] }));

  it('keeps drafts newest first, each with its own branch, and persists them', () => {
    const { saveDraft } = useDraftSalesStore.getState();
    const first = saveDraft(draftFieldsFor({ ...emptySaleState(), cart: [line('a', 1)] }, 'branch-1'));
    const second = saveDraft(draftFieldsFor({ ...emptySaleState(), cart: [line('b', 1)], paymentMethod: 'SPLIT', splitCash: '5' }, 'branch-2'));
    const { drafts } = useDraftSalesStore.getState();
    expect(drafts.map((d) => [d.id, d.branchId])).toEqual([
      [second, 'branch-2'],
      [first, 'branch-1'],
    ]);
    expect(first).toMatch(/^draft-\d+-[0-9a-z]{1,6}$/);
    expect(drafts[0].createdAt).toBe(drafts[0].updatedAt);
    expect(drafts[0].splitCash).toBe('5'); // kept as typed

    const stored = JSON.parse(localStorage.getItem('kudiro-pos-drafts')!);
    expect(stored.version).toBe(0);
    expect(stored.state.drafts.map((d: { id: string }) => d.id)).toEqual([second, first]);

    useDraftSalesStore.setState({ drafts: [] }, false);
    localStorage.setItem('kudiro-pos-drafts', JSON.stringify(stored));
    useDraftSalesStore.rehydrate();
    expect(useDraftSalesStore.getState().getDraft(first)?.branchId).toBe('branch-1');
  });

  it('removes one draft, ignores an unknown id, and clears all', () => {
    const { saveDraft, removeDraft, clearAllDrafts } = useDraftSalesStore.getState();
    const a = saveDraft(draftFieldsFor(emptySaleState(), 'b'));
    saveDraft(draftFieldsFor(emptySaleState(), 'b'));
    removeDraft('nope');
    removeDraft(a);
    expect(useDraftSalesStore.getState().drafts).toHaveLength(1);
    expect(useDraftSalesStore.getState().getDraft(a)).toBeUndefined();
    clearAllDrafts();
    expect(useDraftSalesStore.getState().drafts).toEqual([]);
  });
});
