import { describe, expect, it } from 'vitest';
import { EstimateKind, InvoiceKind, startingForm, type DocumentForm } from './documentKinds';
import { drawDocumentNumber, numberIndex, usedNumbers } from './documentNumbers';
import { documentFormProblem, isCalendarDay } from './documentRules';

const invoice: DocumentForm = { client: 'Mama Put', amount: 1500, date: '2026-12-01', term: '2026-12-31', status: 'Pending' };
const estimate: DocumentForm = { ...invoice, term: '30 days' };

describe('form refusals', () => {
  it.each([
    ['a blank client', InvoiceKind, { ...invoice, client: '   ' }, 'Enter the client’s name.'],
    ['a negative amount', InvoiceKind, { ...invoice, amount: -1 }, 'The amount cannot be negative.'],
    ['an amount too large to be a number', InvoiceKind, { ...invoice, amount: Infinity }, 'Enter the amount as a number.'],
    ['an amount that is not a number', InvoiceKind, { ...invoice, amount: NaN }, 'Enter the amount as a number.'],
    ['no date', InvoiceKind, { ...invoice, date: '' }, 'Enter a valid date.'],
    ['an impossible date', InvoiceKind, { ...invoice, date: '2026-02-29' }, 'Enter a valid date.'],
    ['no due date', InvoiceKind, { ...invoice, term: '' }, 'Enter a valid due date.'],
    ['a blank validity', EstimateKind, { ...estimate, term: ' ' }, 'Enter how long the estimate is valid.'],
    ['an amount of 0', InvoiceKind, { ...invoice, amount: 0 }, null],
    ['a good invoice', InvoiceKind, invoice, null],
    ['a good estimate', EstimateKind, estimate, null],
  ])('%s', (_label, kind, form, problem) => {
    expect(documentFormProblem(kind, form)).toBe(problem);
  });

  it.each([
    ['2024-02-29', true],
    ['2026-02-29', false],
    ['2026-13-01', false],
    ['2026-1-01', false],
    ['01/02/2026', false],
  ])('%s is a calendar day: %s', (text, ok) => {
    expect(isCalendarDay(text)).toBe(ok);
  });

  it('the starting form of an estimate is valid for 30 days', () => {
    expect(startingForm(EstimateKind)).toEqual({ client: '', amount: 0, date: '', term: '30 days', status: 'Pending' });
  });
});

describe('number draw', () => {
  const every = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => `INV-${from + i}`);

  it.each([
    ['the lowest draw', 0, [], 'INV-0'],
    ['the highest draw', 0.9999999, [], 'INV-9999'],
    ['skips used numbers', 0, ['INV-0', 'INV-1'], 'INV-2'],
    ['the one number left', 0.5, every(0, 9999), 'INV-9999'],
    ['from 10000 up once 0–9999 are taken', 0.5, every(0, 10000), 'INV-10000'],
    ['above the largest once 0–9999 are taken', 0.5, [...every(0, 10000), 'INV-10000', 'INV-10002'], 'INV-10003'],
    ['a free number is taken where the draw lands', 0.5, ['INV-0'], 'INV-5000'],
    ['a number above the range does not fill it', 0, ['INV-0', 'INV-50000', 'EST-1'], 'INV-1'],
  ])('%s', (_label, random, ids, drawn) => {
    expect(drawDocumentNumber(numberIndex(ids, 'INV-'), 'INV-', () => random)).toBe(drawn);
  });

  it('lands on each free number for exactly one draw where the first lands on a used one', () => {
    const index = numberIndex([...every(0, 9990), 'INV-9995'], 'INV-');
    const free = [9990, 9991, 9992, 9993, 9994, 9996, 9997, 9998, 9999];
    const drawn = free.map((_, k) => {
      const draws = [0.25, (k + 0.5) / free.length];
      return drawDocumentNumber(index, 'INV-', () => draws.shift()!);
    });
    expect(drawn).toEqual(free.map((n) => `INV-${n}`));
  });

  it('never draws a number in use, whatever the chance', () => {
    const ids = every(0, 9990);
    for (const r of [0, 0.1, 0.5, 0.99, 0.9999999]) expect(ids).not.toContain(drawDocumentNumber(numberIndex(ids, 'INV-'), 'INV-', () => r));
  });

  it('reads only numbers written under its own prefix', () => {
    expect([...usedNumbers(['INV-7', 'EST-8', 'INV-007', 'INV-x', 'INV-10'], 'INV-')]).toEqual([7, 10]);
  });
});
