import { describe, expect, it } from 'vitest';
import { createRowKeeper, type RowReply } from './rowKeeper';
import type { RowPageQuery } from './rowQuery';

interface Row {
  _id: string;
  name: string;
  category?: string | null;
  quantity?: number;
}

// Ordered as a service would send them: by name, which the sorts below must reorder.
const ROWS: Row[] = [
  { _id: 'a', name: 'Apple juice', category: 'Drinks', quantity: 12 },
  { _id: 'b', name: 'Bread', category: 'Bakery', quantity: 3 },
  { _id: 'c', name: 'Cola 50cl', category: 'Drinks', quantity: 100 },
  { _id: 'd', name: 'cola 35cl', category: 'Drinks', quantity: 9 },
  { _id: 'e', name: 'Eggs', category: null },
  { _id: 'f', name: 'Flour', category: 'Bakery', quantity: 3 },
];

const body = (value: unknown) => new TextEncoder().encode(JSON.stringify(value)).buffer as ArrayBuffer;

function loaded(keeper: ReturnType<typeof createRowKeeper>, id: number, value: unknown, query: RowPageQuery) {
  const reply = keeper.handle({ kind: 'load', id, body: body(value), listKey: 'items', query });
  if (reply?.kind !== 'loaded') throw new Error(`not loaded: ${JSON.stringify(reply)}`);
  return reply;
}

const ids = (reply: RowReply | null) => {
  if (reply?.kind !== 'page' && reply?.kind !== 'loaded') throw new Error(`no page: ${JSON.stringify(reply)}`);
  return (reply.page.rows as Row[]).map((r) => r._id).join('');
};

describe('row keeper: a view of the kept list, one page of it', () => {
  it.each<[string, RowPageQuery, string, { total: number; page: number; lastPage: number }]>([
    ['page 1 by 4 in the order sent', { page: 1, limit: 4 }, 'abcd', { total: 6, page: 1, lastPage: 2 }],
    ['the last page holds the rest', { page: 2, limit: 4 }, 'ef', { total: 6, page: 2, lastPage: 2 }],
    ['a page past the end shows the last', { page: 9, limit: 4 }, 'ef', { total: 6, page: 2, lastPage: 2 }],
    ['numbers sort as numbers, missing last', { page: 1, limit: 10, sort: { key: 'quantity', direction: 'asc' } }, 'bfdace', { total: 6, page: 1, lastPage: 1 }],
    ['descending keeps missing last and ties in sent order', { page: 1, limit: 10, sort: { key: 'quantity', direction: 'desc' } }, 'cadbfe', { total: 6, page: 1, lastPage: 1 }],
    ['text sorts ignoring case, digits by value', { page: 1, limit: 10, sort: { key: 'name', direction: 'asc' } }, 'abdcef', { total: 6, page: 1, lastPage: 1 }],
    ['a filter keeps equal values only', { page: 1, limit: 10, filters: { category: 'Bakery' } }, 'bf', { total: 2, page: 1, lastPage: 1 }],
    ['an empty filter value means any', { page: 1, limit: 10, filters: { category: '' } }, 'abcdef', { total: 6, page: 1, lastPage: 1 }],
    ['search ignores case over the fields named', { page: 1, limit: 10, search: { text: ' COLA ', fields: ['name'] } }, 'cd', { total: 2, page: 1, lastPage: 1 }],
    ['search over several fields, a missing one skipped', { page: 1, limit: 10, search: { text: 'bak', fields: ['name', 'category'] } }, 'bf', { total: 2, page: 1, lastPage: 1 }],
    ['blank search means any', { page: 1, limit: 10, search: { text: '  ', fields: ['name'] } }, 'abcdef', { total: 6, page: 1, lastPage: 1 }],
    ['filter, search and sort together, then paged', { page: 2, limit: 1, filters: { category: 'Drinks' }, search: { text: 'cola', fields: ['name'] }, sort: { key: 'quantity', direction: 'asc' } }, 'c', { total: 2, page: 2, lastPage: 2 }],
    ['nothing matches: one empty page', { page: 3, limit: 20, search: { text: 'zzz', fields: ['name'] } }, '', { total: 0, page: 1, lastPage: 1 }],
    ['a filter sees the values laid over rows, by row key', { page: 1, limit: 10, filters: { category: 'Bakery' }, overrides: { key: '_id', field: 'category', values: { b: 'Drinks', e: 'Bakery' } } }, 'ef', { total: 2, page: 1, lastPage: 1 }],
    ['a sort orders by the values laid over rows', { page: 1, limit: 10, sort: { key: 'quantity', direction: 'asc' }, overrides: { key: '_id', field: 'quantity', values: { c: 1 } } }, 'cbfdae', { total: 6, page: 1, lastPage: 1 }],
  ])('%s', (_label, query, expected, meta) => {
    const keeper = createRowKeeper();
    const reply = loaded(keeper, 1, { items: ROWS }, query);
    expect(ids(reply)).toBe(expected);
    expect(reply.page.meta).toEqual({ ...meta, limit: query.limit });
  });

  it('keeps the rest of the answer apart from its list, and never reorders the kept list', () => {
    const keeper = createRowKeeper();
    const reply = loaded(keeper, 1, { items: ROWS, summary: { itemsCount: 6 } }, { page: 1, limit: 2, sort: { key: 'name', direction: 'desc' } });
    expect(reply.rest).toEqual({ summary: { itemsCount: 6 } });
    expect(ids(reply)).toBe('fe');
    // After a sorted view, the plain view is the service's order again, not the sorted copy.
    expect(ids(keeper.handle({ kind: 'page', id: 1, query: { page: 1, limit: 3 } }))).toBe('abc');
    expect(ids(keeper.handle({ kind: 'page', id: 1, query: { page: 1, limit: 3, sort: { key: 'name', direction: 'asc' } } }))).toBe('abd');
  });

  it.each<[string, unknown, string, unknown]>([
    ['a list as the whole answer', ROWS.slice(0, 2), 'ab', null],
    ['an answer without its list', { summary: { itemsCount: 0 } }, '', { summary: { itemsCount: 0 } }],
    ['a list member that is not a list', { items: 'none' }, '', {}],
    ['an answer that is not an object', 42, '', null],
  ])('reads %s', (_label, answer, expected, rest) => {
    const reply = loaded(createRowKeeper(), 1, answer, { page: 1, limit: 10 });
    expect(ids(reply)).toBe(expected);
    expect(reply.rest).toEqual(rest);
  });

  it('an unreadable body fails the load and keeps nothing', () => {
    const keeper = createRowKeeper();
    const reply = keeper.handle({ kind: 'load', id: 1, body: '{"items": [', listKey: 'items', query: { page: 1, limit: 10 } });
    expect(reply).toEqual({ kind: 'failed', id: 1, message: 'The answer could not be read.' });
    expect(keeper.keptCount()).toBe(0);
  });

  it('serves each list by its id until released', () => {
    const keeper = createRowKeeper();
    loaded(keeper, 1, { items: ROWS }, { page: 1, limit: 2 });
    loaded(keeper, 2, { items: ROWS.slice(4) }, { page: 1, limit: 2 });
    expect(ids(keeper.handle({ kind: 'page', id: 1, query: { page: 2, limit: 2 } }))).toBe('cd');
    expect(ids(keeper.handle({ kind: 'page', id: 2, query: { page: 1, limit: 2 } }))).toBe('ef');
    expect(keeper.handle({ kind: 'release', id: 1 })).toBeNull();
    expect(keeper.handle({ kind: 'page', id: 1, query: { page: 1, limit: 2 } })).toMatchObject({ kind: 'failed', id: 1 });
    expect(keeper.keptCount()).toBe(1);
  });

  it('packs a kept list into columns as JSON text, and reads it back from inside a stored entry', () => {
    const columns = [{ name: '_id' }, { name: 'label', from: ['name'] }, { name: 'category', oneOf: ['Bakery', 'Drinks'] }];
    const keeper = createRowKeeper();
    loaded(keeper, 1, { items: ROWS.slice(1, 5) }, { page: 1, limit: 1 });
    const packed = keeper.handle({ kind: 'pack', id: 1, columns });
    if (packed?.kind !== 'packed') throw new Error(`not packed: ${JSON.stringify(packed)}`);
    expect(JSON.parse(packed.text)).toEqual([['b', 'Bread', 0], ['c', 'Cola 50cl', 1], ['d', 'cola 35cl', 1], ['e', 'Eggs', null]]);

    const entry = `{"data":{"data":${packed.text},"askedAt":5},"cachedAt":"2026-12-01T00:00:00.000Z"}`;
    const reply = keeper.handle({ kind: 'load', id: 2, body: entry, listKey: 'data.data', query: { page: 1, limit: 10, filters: { category: 'Drinks' } }, columns });
    if (reply?.kind !== 'loaded') throw new Error(`not loaded: ${JSON.stringify(reply)}`);
    expect(reply.rest).toEqual({ data: { askedAt: 5 }, cachedAt: '2026-12-01T00:00:00.000Z' });
    expect(reply.page.rows).toEqual([{ _id: 'c', label: 'Cola 50cl', category: 'Drinks' }, { _id: 'd', label: 'cola 35cl', category: 'Drinks' }]);
    expect(keeper.handle({ kind: 'pack', id: 9, columns })).toMatchObject({ kind: 'failed', id: 9 });
  });
});
