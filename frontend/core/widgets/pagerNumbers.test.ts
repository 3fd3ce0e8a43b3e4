import { describe, expect, it } from 'vitest';
import { pagerNumbers } from './pagerNumbers';

describe('pagerNumbers', () => {
  it.each([
    { meta: { page: 7, lastPage: 20, limit: 10, total: 200 }, buttons: [1, '…', 6, 7, 8, '…', 20], from: 61, to: 70 },
    { meta: { page: 1, lastPage: 1, limit: 20, total: 5 }, buttons: [1], from: 1, to: 5 },
    { meta: { page: 1, lastPage: 1, limit: 20, total: 0 }, buttons: [1], from: 0, to: 0 },
    { meta: { page: 2, lastPage: 3, limit: 10, total: 25 }, buttons: [1, 2, 3], from: 11, to: 20 },
    { meta: { page: 3, lastPage: 3, limit: 10, total: 25 }, buttons: [1, 2, 3], from: 21, to: 25 },
    { meta: { page: 1, lastPage: 5, limit: 10, total: 50 }, buttons: [1, 2, '…', 5], from: 1, to: 10 },
    { meta: {}, buttons: [1], from: 0, to: 0 },
  ])('page $meta.page of $meta.lastPage', ({ meta, buttons, from, to }) => {
    const numbers = pagerNumbers(meta);
    expect(numbers.buttons).toEqual(buttons);
    expect([numbers.from, numbers.to]).toEqual([from, to]);
  });

  it('prefers the rows actually shown over the computed count', () => {
    expect(pagerNumbers({ page: 2, limit: 10, total: 25, lastPage: 3 }, 4).to).toBe(14);
  });

  it('takes the defaults for missing meta fields', () => {
    expect(pagerNumbers(undefined)).toMatchObject({ page: 1, limit: 20, total: 0, lastPage: 1 });
  });
});
