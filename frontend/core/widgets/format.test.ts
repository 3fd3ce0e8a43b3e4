import { describe, expect, it } from 'vitest';
import { formatNaira } from './formatNaira';
import { paymentMethodLabel } from './paymentMethodLabel';
import { saleStatusTone } from './SaleStatusBadge';
import { formatDate, formatDateTime, isoDay } from './formatDate';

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
      expect(formatDate('2026-03-01')).toBe('01/03/2026');
      // An instant is shown on the day it was where it is shown.
      expect(formatDate('2026-03-01T23:30:00.000Z')).toBe(zone === 'America/New_York' ? '01/03/2026' : '02/03/2026');
    } finally {
      process.env.TZ = before;
    }
  });

  it.each([
    ['2026-12-15', '15/12/2026'],
    ['2026-01-02', '02/01/2026'],
    [new Date(2026, 11, 15, 20, 40), '15/12/2026'],
  ])('shows %s day first as %s, a bare day as that very day', (value, expected) => {
    expect(formatDate(value)).toBe(expected);
  });

  it('shows a moment day first with a 24-hour time', () => {
    expect(formatDateTime(new Date(2026, 11, 15, 20, 40))).toBe('15/12/2026, 20:40');
    expect(formatDateTime(new Date(2026, 11, 15, 9, 5))).toBe('15/12/2026, 09:05');
  });

  it('writes a local day with two-digit month and day', () => {
    expect(isoDay(new Date(2024, 1, 9))).toBe('2024-02-09');
  });
});
