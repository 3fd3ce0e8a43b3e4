import { describe, expect, it } from 'vitest';
import { formatNaira } from './formatNaira';
import { paymentMethodLabel } from './paymentMethodLabel';
import { saleStatusTone } from './SaleStatusBadge';
import { formatDate, isoDay } from './formatDate';

describe('formatNaira', () => {
  it.each([
    [undefined, '₦0'],
    [null, '₦0'],
    ['', '₦0'],
    [0, '₦0'],
    [1250, '₦1,250'],
    [99.5, '₦99.5'],
    [1234567.891, '₦1,234,567.891'],
    [2.00049, '₦2'],
    [-1500, '₦-1,500'],
    ['3000', '₦3,000'],
  ])('%s → %s', (amount, expected) => {
    expect(formatNaira(amount as number | string | null | undefined)).toBe(expected);
  });
});

describe('paymentMethodLabel', () => {
  it.each([
    ['cash', 'Cash'],
    ['bank', 'Bank'],
    ['family_wallet', 'Family Wallet'],
    ['partial', 'Partial'],
    ['debt', 'Debt'],
    ['crypto', 'crypto'],
  ])('%s → %s', (method, label) => {
    expect(paymentMethodLabel(method)).toBe(label);
  });
});

describe('sale status tone', () => {
  it.each([
    ['Completed', 'success'],
    ['Pending', 'warning'],
    ['Cancelled', 'danger'],
    ['Refunded', 'success'],
    [undefined, 'success'],
  ])('%s → %s', (status, tone) => {
    expect(saleStatusTone(status)).toBe(tone);
  });
});

describe('dates', () => {
  it('shows a dash for a missing or unreadable date', () => {
    expect(formatDate(undefined)).toBe('—');
    expect(formatDate('not a date')).toBe('—');
  });

  it.each(['America/New_York', 'Africa/Lagos', 'Pacific/Kiritimati'])('shows a bare day as that day in %s', (zone) => {
    const before = process.env.TZ;
    process.env.TZ = zone;
    try {
      expect(formatDate('2026-03-01')).toBe(new Date(2026, 2, 1).toLocaleDateString());
      expect(formatDate('2026-03-01T23:30:00.000Z')).toBe(new Date('2026-03-01T23:30:00.000Z').toLocaleDateString());
    } finally {
      process.env.TZ = before;
    }
  });

  it('writes a local day with two-digit month and day', () => {
    expect(isoDay(new Date(2024, 1, 9))).toBe('2024-02-09');
  });
});
