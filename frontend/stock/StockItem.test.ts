import { describe, expect, it } from 'vitest';
import {
  adjustmentPreview,
  barcodeSourceLabel,
  emptyItemForm,
  itemBranchName,
  itemCategoryName,
  proposePiecePrices,
  sellableUnits,
  stockStatus,
  toItemForm,
  toItemPayload,
  totalPieces,
  type StockItem,
  type StockItemForm,
} from './StockItem';

const form = (over: Partial<StockItemForm>): StockItemForm => ({ ...emptyItemForm(), ...over });

describe('totalPieces', () => {
  it.each<[string, Partial<StockItemForm>, number]>([
    ['loose pieces only', { quantityInPiece: 7 }, 7],
    ['3 cartons of 12 plus 5 pieces', { hasCartons: true, quantityInCarton: 3, itemsPerCarton: 12, quantityInPiece: 5 }, 41],
    ['2 cartons of 24 plus 6 pieces', { hasCartons: true, quantityInCarton: 2, itemsPerCarton: 24, quantityInPiece: 6 }, 54],
    ['emptied items-per-carton counts 1', { hasCartons: true, quantityInCarton: 2, itemsPerCarton: '' }, 2],
    ['zero items-per-carton counts 1', { hasCartons: true, quantityInCarton: 2, itemsPerCarton: 0 }, 2],
    ['unticked rolls count nothing', { hasRolls: false, quantityInRoll: 5, itemsPerRoll: 10, quantityInPiece: 1 }, 1],
    ['boxes never count', { hasBoxes: true, itemsPerBox: 50, buyingPricePerBox: 500 }, 0],
    ['all three units and typed text',
      { hasCartons: true, quantityInCarton: '1', itemsPerCarton: '10', hasRolls: true, quantityInRoll: 2, itemsPerRoll: 5,
        hasPacks: true, quantityInPack: 3, itemsPerPack: 4, quantityInPiece: '2' }, 34],
    ['invalid or empty pieces count 0', { quantityInPiece: 'abc', hasPacks: true, quantityInPack: '', itemsPerPack: 6 }, 0],
  ])('%s', (_name, over, expected) => {
    expect(totalPieces(form(over))).toBe(expected);
  });
});

describe('toItemPayload', () => {
  it('sends ticked units as entered and unticked units as unused', () => {
    const payload = toItemPayload(form({
      name: 'Milo 500g', branchId: 'b1', category: 'c1', size: '500g',
      hasCartons: true, quantityInCarton: 2, itemsPerCarton: '', buyingPricePerCarton: '9000', sellingPricePerCarton: 12000,
      hasRolls: false, quantityInRoll: 5, itemsPerRoll: 10, buyingPricePerRoll: 100, sellingPricePerRoll: 200,
      hasBoxes: false, itemsPerBox: 6, sellingPricePerBox: 40,
      quantityInPiece: 3, buyingPricePerPiece: 95.5, sellingPricePerPiece: '',
    }));
    expect(payload).toMatchObject({
      name: 'Milo 500g', branchId: 'b1', category: 'c1', size: '500g',
      totalQuantity: 5,
      quantityInCarton: 2, itemsPerCarton: 0, buyingPricePerCarton: 9000, sellingPricePerCarton: 12000,
      quantityInRoll: 0, itemsPerRoll: 1, buyingPricePerRoll: 0, sellingPricePerRoll: 0,
      quantityInPack: 0, itemsPerPack: 1, buyingPricePerPack: 0, sellingPricePerPack: 0,
      itemsPerBox: 1, buyingPricePerBox: 0, sellingPricePerBox: 0,
      quantityInPiece: 3, buyingPricePerPiece: 95.5, sellingPricePerPiece: 0,
    });
    expect(payload).not.toHaveProperty('hasCartons');
    expect(payload).not.toHaveProperty('barcodeMode');
    expect(payload).not.toHaveProperty('quantityInBox');
  });

  it('sends box pricing when boxes are ticked', () => {
    const payload = toItemPayload(form({ hasBoxes: true, itemsPerBox: 6, buyingPricePerBox: 30, sellingPricePerBox: 40 }));
    expect(payload).toMatchObject({ itemsPerBox: 6, buyingPricePerBox: 30, sellingPricePerBox: 40, totalQuantity: 0 });
  });

  it.each<[string, Partial<StockItemForm>, unknown, unknown]>([
    ['no barcode ignores a typed code', { barcodeMode: 'none', barcode: '123' }, null, null],
    ['maker code', { barcodeMode: 'manufacturer', barcode: '5012345678900' }, '5012345678900', 'MANUFACTURER'],
    ['maker mode with an empty code', { barcodeMode: 'manufacturer', barcode: '' }, null, 'MANUFACTURER'],
    ['generate a new one', { barcodeMode: 'generate', barcode: '' }, null, 'KUDIRO_GENERATED'],
    ['keep a generated one', { barcodeMode: 'generate', barcode: '2000000000015' }, '2000000000015', 'KUDIRO_GENERATED'],
  ])('barcode: %s', (_name, over, barcode, barcodeSource) => {
    expect(toItemPayload(form(over))).toMatchObject({ barcode, barcodeSource });
  });
});

describe('toItemForm', () => {
  const item: StockItem = {
    _id: 'i1', name: 'Peak Milk', size: '400g',
    branchId: { _id: 'b1', branchName: 'Main' }, category: { _id: 'c1', name: 'Dairy' },
    barcode: '2000000000015', barcodeSource: 'KUDIRO_GENERATED',
    totalQuantity: 53,
    quantityInCarton: 2, itemsPerCarton: 24, buyingPricePerCarton: 20000, sellingPricePerCarton: 24000,
    quantityInRoll: 0, itemsPerRoll: 10, buyingPricePerRoll: 900, sellingPricePerRoll: 1000,
    quantityInPiece: 5, buyingPricePerPiece: 850, sellingPricePerPiece: 1000,
  };

  it('copies fields, takes ids of embedded references and ticks only units with stock', () => {
    const f = toItemForm(item);
    expect(f).toMatchObject({
      name: 'Peak Milk', size: '400g', branchId: 'b1', category: 'c1',
      barcode: '2000000000015', barcodeMode: 'generate',
      hasCartons: true, hasRolls: false, hasPacks: false, hasBoxes: false,
      quantityInCarton: 2, itemsPerCarton: 24, sellingPricePerRoll: 1000,
      quantityInPack: 0, itemsPerPack: 1, buyingPricePerPack: 0, itemsPerBox: 1,
    });
  });

  it('saving an unchanged item drops the priced unit that holds no stock', () => {
    const payload = toItemPayload(toItemForm(item));
    expect(payload).toMatchObject({
      totalQuantity: 53,
      quantityInCarton: 2, itemsPerCarton: 24, buyingPricePerCarton: 20000, sellingPricePerCarton: 24000,
      quantityInRoll: 0, itemsPerRoll: 1, buyingPricePerRoll: 0, sellingPricePerRoll: 0,
      barcode: '2000000000015', barcodeSource: 'KUDIRO_GENERATED',
    });
  });

  it('round-trips a form through payload and back', () => {
    const original = form({
      name: 'Tissue', branchId: 'b2', category: 'c9', size: '', barcode: '5012345678900', barcodeMode: 'manufacturer',
      hasRolls: true, quantityInRoll: 4, itemsPerRoll: 12, buyingPricePerRoll: 1200, sellingPricePerRoll: 1500,
      hasBoxes: true, itemsPerBox: 48, buyingPricePerBox: 4500, sellingPricePerBox: 5600,
      quantityInPiece: 3, buyingPricePerPiece: 100, sellingPricePerPiece: 125,
    });
    const payload = toItemPayload(original);
    expect(toItemForm({ _id: 'x', ...payload })).toEqual(original);
  });

  it.each<[string, Partial<StockItem>, Partial<StockItemForm>]>([
    ['only a box selling price ticks boxes', { sellingPricePerBox: 40 }, { hasBoxes: true, itemsPerBox: 1 }],
    ['maker source', { barcode: '123', barcodeSource: 'MANUFACTURER' }, { barcodeMode: 'manufacturer', barcode: '123' }],
    ['unknown source', { barcode: '123', barcodeSource: 'OTHER' }, { barcodeMode: 'none' }],
    ['id strings and missing texts', { branchId: 'b7', category: 'c7' }, { branchId: 'b7', category: 'c7', name: '', size: '', barcode: '' }],
    ['branch embedded by id only', { branchId: { id: 'b8', name: 'Annex' } }, { branchId: 'b8' }],
    ['missing references', { branchId: null, category: null }, { branchId: '', category: '' }],
  ])('%s', (_name, over, expected) => {
    expect(toItemForm({ _id: 'i', name: '', ...over })).toMatchObject(expected);
  });
});

describe('proposePiecePrices', () => {
  it.each<[string, Partial<StockItemForm>, 'carton' | 'roll' | 'pack' | 'box', object]>([
    ['carton 1,200 / 12', { sellingPricePerCarton: 1200, itemsPerCarton: 12 }, 'carton', { sellingPricePerPiece: 100 }],
    ['carton 1,000 / 3', { sellingPricePerCarton: 1000, itemsPerCarton: 3 }, 'carton', { sellingPricePerPiece: 333.33 }],
    ['2,400 / 24 both prices', { sellingPricePerCarton: 2400, buyingPricePerCarton: 2000, itemsPerCarton: 24 }, 'carton',
      { sellingPricePerPiece: 100, buyingPricePerPiece: 83.33 }],
    ['halves round up', { buyingPricePerPack: 1.005, itemsPerPack: 1 }, 'pack', { buyingPricePerPiece: 1.01 }],
    ['2 / 3 rounds up to 0.67', { sellingPricePerRoll: 2, itemsPerRoll: 3 }, 'roll', { sellingPricePerPiece: 0.67 }],
    ['emptied items-per-unit divides by 1', { sellingPricePerBox: 450, itemsPerBox: '' }, 'box', { sellingPricePerPiece: 450 }],
    ['typed text prices', { sellingPricePerPack: '250', itemsPerPack: '4' }, 'pack', { sellingPricePerPiece: 62.5 }],
    ['zero prices propose nothing', { sellingPricePerCarton: 0, buyingPricePerCarton: '' }, 'carton', {}],
  ])('%s', (_name, over, unit, expected) => {
    expect(proposePiecePrices(form(over), unit)).toEqual(expected);
  });
});

describe('sellableUnits', () => {
  it.each<[string, Partial<StockItem>, string[]]>([
    ['carton prices but no cartons offers no Carton', { sellingPricePerCarton: 5000, quantityInCarton: 0, sellingPricePerPiece: 100 }, ['piece']],
    ['piece price with 0 loose pieces still offers Piece', { sellingPricePerPiece: 100, quantityInPiece: 0 }, ['piece']],
    ['all selling prices 0 offers nothing', { quantityInCarton: 4, quantityInPiece: 9 }, []],
    ['every unit in till order',
      { sellingPricePerPiece: 10, quantityInPack: 1, sellingPricePerPack: 50, quantityInRoll: 2, sellingPricePerRoll: 80,
        quantityInCarton: 3, sellingPricePerCarton: 400 }, ['carton', 'roll', 'pack', 'piece']],
    ['invalid figures count 0', { sellingPricePerRoll: 'x' as unknown as number, quantityInRoll: 3 }, []],
  ])('%s', (_name, over, keys) => {
    expect(sellableUnits({ _id: 'i', name: 'n', ...over }).map((u) => u.packageType)).toEqual(keys);
  });

  it('reports label, price and available quantity', () => {
    expect(sellableUnits({ quantityInCarton: 2, sellingPricePerCarton: 2400, quantityInPiece: 0.25, sellingPricePerPiece: 100 }))
      .toEqual([
        { packageType: 'carton', label: 'Carton', price: 2400, availableQty: 2 },
        { packageType: 'piece', label: 'Piece', price: 100, availableQty: 0.25 },
      ]);
  });
});

describe('stockStatus', () => {
  it.each<[number | null | undefined, string]>([
    [19, 'Low Stock'],
    [20, 'In Stock'],
    [0.5, 'Low Stock'],
    [0, 'Out of Stock'],
    [-1, 'Out of Stock'],
    [undefined, 'Out of Stock'],
    [null, 'Out of Stock'],
    [Number.NaN, 'Out of Stock'],
  ])('%s pieces → %s', (qty, status) => {
    expect(stockStatus(qty)).toBe(status);
  });
});

it.each([
  ['KUDIRO_GENERATED', 'Kudiro Generated'],
  ['MANUFACTURER', 'Manufacturer'],
  [null, '—'],
  ['SOMETHING', '—'],
])('barcodeSourceLabel(%s) is %s', (source, label) => {
  expect(barcodeSourceLabel(source)).toBe(label);
});

describe('reading references', () => {
  const branches = [{ _id: 'b1', branchName: 'Main', name: 'ignored' }, { id: 'b2', name: 'Annex' }];
  it.each<[string, StockItem['branchId'], string]>([
    ['embedded branchName', { _id: 'bx', branchName: 'Lekki', name: 'x' }, 'Lekki'],
    ['embedded name', { _id: 'bx', name: 'Ikeja' }, 'Ikeja'],
    ['listed by _id', 'b1', 'Main'],
    ['listed by id', 'b2', 'Annex'],
    ['unknown id', 'b9', '—'],
    ['missing', undefined, '—'],
  ])('branch: %s', (_name, branchId, expected) => {
    expect(itemBranchName({ branchId }, branches)).toBe(expected);
  });

  const categories = [{ _id: 'c1', name: 'Dairy' }];
  it.each<[string, StockItem['category'], string]>([
    ['embedded', { _id: 'cx', name: 'Snacks' }, 'Snacks'],
    ['embedded without name, listed', { _id: 'c1' }, 'Dairy'],
    ['listed by id', 'c1', 'Dairy'],
    ['plain text', 'Drinks', 'Drinks'],
    ['missing', null, ''],
  ])('category: %s', (_name, category, expected) => {
    expect(itemCategoryName({ category }, categories)).toBe(expected);
  });
});

describe('adjustmentPreview', () => {
  it.each<[number | undefined, 'increase' | 'decrease' | 'reset', number | string, number]>([
    [30, 'increase', 12, 42],
    [30, 'decrease', 50, 0],
    [30, 'decrease', 10, 20],
    [30, 'reset', 7, 7],
    [undefined, 'increase', 5, 5],
    [30, 'increase', '', 30],
    [-4, 'increase', 10, 6],
  ])('%s %s %s → %s', (total, type, qty, expected) => {
    expect(adjustmentPreview(total, type, qty)).toBe(expected);
  });
});
