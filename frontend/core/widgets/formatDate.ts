const MISSING = '—';

// Day first, as a Nigerian shop writes dates, whatever the machine's locale:
// "15/12/2026" and "15/12/2026, 20:40". Built from the date's own fields so the
// time zone in force when it is shown decides the day.
const pad = (n: number) => String(n).padStart(2, '0');
const dayText = (d: Date) => `${pad(d.getDate())}/${pad(d.getMonth() + 1)}/${d.getFullYear()}`;

const BARE_DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

function toDate(value: string | number | Date | null | undefined): Date | null {
  if (value === null || value === undefined || value === '') return null;
  // A bare calendar day is that day here: read as UTC midnight it would show as
  // the day before anywhere west of Greenwich.
  const bare = typeof value === 'string' ? BARE_DAY.exec(value) : null;
  const date = bare
    ? new Date(Number(bare[1]), Number(bare[2]) - 1, Number(bare[3]))
    : value instanceof Date
      ? value
      : new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** A date alone, day first ("15/12/2026"); "—" when missing or unreadable. */
export function formatDate(value: string | number | Date | null | undefined): string {
  const date = toDate(value);
  return date ? dayText(date) : MISSING;
}

/** A date and time, day first ("15/12/2026, 20:40"); "—" when missing or unreadable. */
export function formatDateTime(value: string | number | Date | null | undefined): string {
  const date = toDate(value);
  return date ? `${dayText(date)}, ${pad(date.getHours())}:${pad(date.getMinutes())}` : MISSING;
}

/** YYYY-MM-DD of a local calendar day (today by default), as used in export file names and forms. */
export function isoDay(date: Date = new Date()): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}
