import { buildSalesQuery, salesCacheKey, type SalesFilters } from './salesQuery';

const none: SalesFilters = {
  page: 1, limit: 20, search: '', branchId: '', category: '', dateMode: 'none',
  day: '2026-03-05', rangeStart: '2026-03-01', rangeEnd: '', month: '3', year: '2026',
};

describe('sales history query', () => {
  it('the first load has only page and limit', () => {
    expect(salesCacheKey(buildSalesQuery(none))).toBe('sales:{"page":1,"limit":20}');
  });

  it.each<[Partial<SalesFilters>, Record<string, unknown>]>([
    [{ dateMode: 'date' }, { date: '2026-03-05' }],
    [{ dateMode: 'range' }, {}], // a range with only its start sends no date
    [{ dateMode: 'range', rangeEnd: '2026-03-09' }, { startDate: '2026-03-01', endDate: '2026-03-09' }],
    [{ dateMode: 'month' }, { month: 3, year: 2026 }],
    [{ dateMode: 'month', year: '' }, {}],
  ])('date filters %o add %o', (over, extra) => {
    expect(buildSalesQuery({ ...none, ...over })).toEqual({ page: 1, limit: 20, ...extra });
  });

  it('writes the key in a fixed order whatever order the filters were set in', () => {
    const q = buildSalesQuery({ ...none, page: 2, category: 'c1', search: 'ada', branchId: 'b1', dateMode: 'date' });
    expect(salesCacheKey(q)).toBe(
      'sales:{"page":2,"limit":20,"search":"ada","branchId":"b1","category":"c1","date":"2026-03-05"}',
    );
  });

  it('two queries differing only in page have different keys', () => {
    expect(salesCacheKey(buildSalesQuery({ ...none, page: 2 }))).not.toBe(salesCacheKey(buildSalesQuery({ ...none, page: 3 })));
  });
});
