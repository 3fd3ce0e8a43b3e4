import { describe, expect, it } from 'vitest';
import { clientPage } from './clientPage';

const numbers = (n: number) => Array.from({ length: n }, (_, i) => i + 1);

describe('clientPage', () => {
  it.each([
    ['45 by 20, page 3', 45, 3, 20, [41, 42, 43, 44, 45], { total: 45, page: 3, lastPage: 3, limit: 20 }],
    ['45 by 20, page 1', 45, 1, 20, numbers(20), { total: 45, page: 1, lastPage: 3, limit: 20 }],
    ['nothing', 0, 1, 20, [], { total: 0, page: 1, lastPage: 1, limit: 20 }],
    ['exactly one page', 20, 1, 20, numbers(20), { total: 20, page: 1, lastPage: 1, limit: 20 }],
    ['a page past the end shows the last', 21, 5, 20, [21], { total: 21, page: 2, lastPage: 2, limit: 20 }],
  ])('%s', (_label, n, page, limit, rows, meta) => {
    expect(clientPage(numbers(n), page, limit)).toEqual({ rows, meta });
  });
});
