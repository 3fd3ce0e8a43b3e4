import { describe, expect, it } from 'vitest';
import { periodRange } from './periodRange';

describe('periodRange', () => {
  it.each([
    ['all', '2024-01-01', '', {}],
    ['date', '2024-03-05', '', { startDate: '2024-03-05', endDate: '2024-03-05' }],
    ['date', '', '', {}],
    ['range', '2024-03-09', '2024-03-01', { startDate: '2024-03-09', endDate: '2024-03-01' }],
    ['range', '2024-03-09', '', {}],
    ['month', '2024-02', '', { startDate: '2024-02-01', endDate: '2024-02-29' }],
    ['month', '2023-02', '', { startDate: '2023-02-01', endDate: '2023-02-28' }],
    ['month', '2024-04', '', { startDate: '2024-04-01', endDate: '2024-04-30' }],
    ['month', '2024-12', '', { startDate: '2024-12-01', endDate: '2024-12-31' }],
    ['monthRange', '2024-02', '2024-02', { startDate: '2024-02-01', endDate: '2024-02-29' }],
    ['monthRange', '2023-11', '2024-01', { startDate: '2023-11-01', endDate: '2024-01-31' }],
    ['monthRange', '2023-11', '', {}],
  ] as const)('%s %s %s', (mode, first, second, expected) => {
    expect(periodRange(mode, first, second)).toEqual(expected);
  });
});
