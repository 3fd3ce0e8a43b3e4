import { describe, expect, it } from 'vitest';
import { toItemForm, toItemPayload, type StockItem, type StockItemForm } from './StockItem';
import { editPayload } from './stockWrites';
import { MILO, PEAK } from './testFixtures';

const CountFields = ['totalQuantity', 'quantityInCarton', 'quantityInRoll', 'quantityInPack', 'quantityInPiece'];

function edited(item: StockItem, change: Partial<StockItemForm>) {
  return editPayload(item, toItemPayload({ ...toItemForm(item), ...change }));
}

describe('editPayload', () => {
  it.each([
    ['a rename of an item in cartons and pieces', MILO, { name: 'Milo 400g' }],
    ['a price change', MILO, { sellingPricePerPiece: '1100' }],
    ['a save with nothing changed', PEAK, {}],
  ])('%s leaves the stock counts to the service', (_name, item, change) => {
    const body = edited(item, change as Partial<StockItemForm>);
    for (const field of CountFields) expect(body).not.toHaveProperty(field);
    expect(body.name).toBe((change as Partial<StockItemForm>).name ?? item.name);
  });

  it.each([
    ['loose pieces counted again', MILO, { quantityInPiece: '9' }, 33],
    ['cartons counted again', MILO, { quantityInCarton: '2' }, 54],
    ['a new size of carton', MILO, { itemsPerCarton: '12' }, 18],
  ])('%s sends every count, as typed', (_name, item, change, total) => {
    const body = edited(item, change as Partial<StockItemForm>);
    expect(body.totalQuantity).toBe(total);
    expect(body).toHaveProperty('quantityInCarton');
    expect(body).toHaveProperty('quantityInPiece');
  });
});
