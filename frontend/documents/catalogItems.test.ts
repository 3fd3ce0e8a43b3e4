import { describe, expect, it } from 'vitest';
import { catalogBodyOf, catalogFormOf, catalogPage, catalogPrice, filterCatalog, type CatalogItem } from './catalogItems';

const items: CatalogItem[] = [
  { _id: '1', name: 'Ankara Fabric', description: 'wax print', type: 'product', price: 1500 },
  { _id: '2', name: 'Tailoring', description: 'ankara styles', type: 'service', price: 8000 },
  { _id: '3', name: 'ANKARA bag', type: 'product' },
];

describe('catalog filter', () => {
  it.each([
    ['capitals find small letters, names only', 'ANKARA', '', ['1', '3']],
    ['type alone', '', 'service', ['2']],
    ['type and name together', 'ankara', 'product', ['1', '3']],
    ['a word only in a description finds nothing', 'wax', '', []],
    ['nothing typed, nothing chosen', '', '', ['1', '2', '3']],
  ])('%s', (_label, search, type, ids) => {
    expect(filterCatalog(items, search, type).map((item) => item._id)).toEqual(ids);
  });
});

describe('catalog paging', () => {
  const many = Array.from({ length: 45 }, (_, i) => i);
  it.each([
    [1, 20, 20, 3, 0],
    [3, 20, 5, 3, 40],
    [1, 50, 45, 1, 0],
  ])('page %i of size %i shows %i rows of %i pages', (page, size, shown, lastPage, first) => {
    const { rows, meta } = catalogPage(many, page, size);
    expect(rows).toHaveLength(shown);
    expect(rows[0]).toBe(first);
    expect(meta).toEqual({ page, limit: size, total: 45, lastPage });
  });

  it('an empty list still has one page', () => {
    expect(catalogPage([], 1, 20).meta.lastPage).toBe(1);
  });
});

describe('catalog price text', () => {
  it.each([
    [{ price: 1500, currency: 'NGN' }, `₦${(1500).toLocaleString()}`],
    [{ price: undefined, currency: 'NGN' }, '₦0'],
    [{ price: 1234567.5, currency: 'USD' }, `USD ${(1234567.5).toLocaleString()}`],
    [{ price: 0 }, '₦0'],
  ])('%o → %s', (item, text) => {
    expect(catalogPrice(item)).toBe(text);
  });
});

describe('catalog form', () => {
  it.each([
    ['0', 0],
    ['', 0],
    ['abc', 0],
    ['12.5', 12.5],
  ])('a price typed as "%s" is saved as %s', (price, saved) => {
    expect(catalogBodyOf({ ...catalogFormOf({ _id: 'x', name: 'N' }), price }).price).toBe(saved);
  });

  it('editing keeps a price of 0 and fills the defaults of a sparse entry', () => {
    expect(catalogFormOf({ _id: 'x', name: 'N', price: 0 })).toEqual({ name: 'N', description: '', price: '0', type: 'product', unit: '', currency: 'NGN' });
  });
});
