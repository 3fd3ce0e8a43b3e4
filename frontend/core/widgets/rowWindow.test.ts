import { describe, expect, it } from 'vitest';
import { rowWindow } from './rowWindow';

const list = { count: 100, rowHeight: 50, viewportHeight: 500, overscan: 2 };

describe('rowWindow', () => {
  it.each([
    ['no rows', { ...list, count: 0, scrollTop: 0 }, { first: 0, end: 0, before: 0, after: 0 }],
    ['at the top: the view and the rows beyond its lower edge', { ...list, scrollTop: 0 }, { first: 0, end: 12, before: 0, after: 88 * 50 }],
    ['scrolled to row 20: rows beyond both edges', { ...list, scrollTop: 1000 }, { first: 18, end: 32, before: 18 * 50, after: 68 * 50 }],
    ['a row cut by the lower edge is drawn', { ...list, scrollTop: 1010 }, { first: 18, end: 33, before: 18 * 50, after: 67 * 50 }],
    ['at the bottom', { ...list, scrollTop: 4500 }, { first: 88, end: 100, before: 88 * 50, after: 0 }],
    ['fewer rows than the view holds', { ...list, count: 3, scrollTop: 0 }, { first: 0, end: 3, before: 0, after: 0 }],
    // The list got shorter (a search) while scrolled far down: the rows the browser will scroll back to.
    ['scrolled beyond the end of a list that shrank', { ...list, count: 30, scrollTop: 4000 }, { first: 18, end: 30, before: 18 * 50, after: 0 }],
    ['a short list scrolled beyond its end', { ...list, count: 3, scrollTop: 4000 }, { first: 0, end: 3, before: 0, after: 0 }],
    ['a kept row above the view stretches the window up to it', { ...list, scrollTop: 1000, keep: 2 }, { first: 2, end: 32, before: 100, after: 68 * 50 }],
    ['a kept row below the view stretches it down', { ...list, scrollTop: 0, keep: 90 }, { first: 0, end: 91, before: 0, after: 9 * 50 }],
    ['a kept row in view changes nothing', { ...list, scrollTop: 1000, keep: 25 }, { first: 18, end: 32, before: 18 * 50, after: 68 * 50 }],
    ['a kept row no longer in the list is ignored', { ...list, scrollTop: 1000, keep: 100 }, { first: 18, end: 32, before: 18 * 50, after: 68 * 50 }],
  ])('%s', (_label, input, expected) => {
    expect(rowWindow(input)).toEqual(expected);
  });

  it('leaves no gap and no overlap: drawn rows and the room of the others add up to the whole list', () => {
    for (let scrollTop = 0; scrollTop <= 5000; scrollTop += 37) {
      for (const keep of [-1, 0, 50, 99]) {
        const { first, end, before, after } = rowWindow({ ...list, scrollTop, keep });
        expect(before + (end - first) * 50 + after).toBe(100 * 50);
        expect(first).toBeLessThanOrEqual(Math.max(0, Math.floor(Math.min(scrollTop, 4500) / 50)));
        expect(end).toBeGreaterThanOrEqual(Math.min(100, Math.ceil((Math.min(scrollTop, 4500) + 500) / 50)));
      }
    }
  });
});
