import type { DocumentForm, DocumentKind } from './documentKinds';

/** A real calendar day written YYYY-MM-DD. */
export function isCalendarDay(text: string): boolean {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!match) return false;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(Date.UTC(year, month - 1, day));
  return year >= 1 && date.getUTCFullYear() === year && date.getUTCMonth() === month - 1 && date.getUTCDate() === day;
}

/**
 * What the service would refuse, said before anything is stored: a document refused later
 * would sit here as saved while the service never holds it. Null when the form may be saved.
 */
export function documentFormProblem(kind: DocumentKind, form: DocumentForm): string | null {
  if (form.client.trim() === '') return 'Enter the client’s name.';
  if (!Number.isFinite(form.amount)) return 'Enter the amount as a number.';
  if (form.amount < 0) return 'The amount cannot be negative.';
  if (!isCalendarDay(form.date)) return 'Enter a valid date.';
  if (kind.termField === 'due' && !isCalendarDay(form.term)) return 'Enter a valid due date.';
  if (kind.termField === 'validity' && form.term.trim() === '') return 'Enter how long the estimate is valid.';
  return null;
}
