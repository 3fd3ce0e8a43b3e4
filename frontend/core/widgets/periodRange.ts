export type PeriodMode = 'all' | 'date' | 'range' | 'month' | 'monthRange';

export interface DateRange {
  startDate?: string;
  endDate?: string;
}

const MONTH = /^(\d{4})-(\d{2})$/;

function lastDayOfMonth(month: string): string | null {
  const match = MONTH.exec(month);
  if (!match) return null;
  const year = Number(match[1]);
  const m = Number(match[2]);
  // Day 0 of the following month is the last day of this one (leap years included).
  const day = new Date(Date.UTC(year, m, 0)).getUTCDate();
  return `${match[1]}-${match[2]}-${String(day).padStart(2, '0')}`;
}

function firstDayOfMonth(month: string): string | null {
  return MONTH.test(month) ? `${month}-01` : null;
}

/** The range a period choice stands for; {} when the choice is "all" or its inputs are incomplete. */
export function periodRange(mode: PeriodMode, first: string, second: string): DateRange {
  switch (mode) {
    case 'date':
      return first ? { startDate: first, endDate: first } : {};
    case 'range':
      return first && second ? { startDate: first, endDate: second } : {};
    case 'month': {
      const start = firstDayOfMonth(first);
      const end = lastDayOfMonth(first);
      return start && end ? { startDate: start, endDate: end } : {};
    }
    case 'monthRange': {
      const start = firstDayOfMonth(first);
      const end = lastDayOfMonth(second);
      return start && end ? { startDate: start, endDate: end } : {};
    }
    default:
      return {};
  }
}
