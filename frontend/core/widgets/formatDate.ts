const MISSING = '—';

const BARE_DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

function toDate(value: string | number | Date | null | undefined): Date | null {
  if (value === null || value === undefined || value === '') return null;
  // A bare day names a calendar day, not the instant of its UTC midnight, which
  // west of Greenwich would show as the day before.
  const day = typeof value === 'string' ? BARE_DAY.exec(value) : null;
  if (day) return new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3]));
  const date = value instanceof Date ? value : new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** A date alone in the locale's default form; "—" when missing or unreadable. */
export function formatDate(value: string | number | Date | null | undefined): string {
  const date = toDate(value);
  return date ? date.toLocaleDateString() : MISSING;
}

/** A date and time in the locale's default form; "—" when missing or unreadable. */
export function formatDateTime(value: string | number | Date | null | undefined): string {
  const date = toDate(value);
  return date ? date.toLocaleString() : MISSING;
}

/** YYYY-MM-DD of a local calendar day (today by default), as used in export file names and forms. */
export function isoDay(date: Date = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}
