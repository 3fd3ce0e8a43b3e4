import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ExpiryBadge } from './ExpiryBadge';
import { remainingDaysText } from './expiryRanges';

describe('days remaining', () => {
  it.each([
    [-3, '3d ago', 'Expired', 'badge-danger'],
    [0, '0d', 'Expiring Soon', 'badge-danger'],
    [7, '7d', 'Expiring Soon', 'badge-danger'],
    [8, '8d', 'Expiring This Month', 'badge-warning'],
    [30, '30d', 'Expiring This Month', 'badge-warning'],
    [31, '31d', 'OK', 'badge-success'],
    [null, '—', 'No Date', 'badge-info'],
    [undefined, '—', 'No Date', 'badge-info'],
  ])('%s days: "%s" and the badge "%s"', (days, text, badge, tone) => {
    expect(remainingDaysText(days)).toBe(text);
    render(<ExpiryBadge days={days} />);
    expect(screen.getByText(badge)).toHaveClass('badge', tone);
  });
});
