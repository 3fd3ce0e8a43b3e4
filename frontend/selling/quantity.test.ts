import { commitQuantityText, formatQuantity, sanitizeQuantityText, stepQuantity } from './quantity';

describe('typed quantities', () => {
  it.each([
    ['1.3', 1.25],
    ['1.125', 1.25], // halves go up
    ['1.1', 1],
    ['0', 0.25],
    ['', 0.25],
    ['.', 0.25],
    ['0.1', 0.25], // above 0 but rounds to 0: still a quarter at least
    ['2', 2],
    ['7.88', 8],
  ])('"%s" commits as %s', (text, expected) => {
    expect(commitQuantityText(text)).toBe(expected);
  });

  it.each([
    ['abc', ''],
    ['1a.5', '1.5'],
    ['1.2.3', '1.23'],
    ['1..', '1.'],
    ['-3', '3'],
    [' 4 ', '4'],
  ])('keystrokes "%s" leave "%s"', (typed, kept) => {
    expect(sanitizeQuantityText(typed)).toBe(kept);
  });

  it('letters only leave an empty field that commits as a quarter', () => {
    expect(commitQuantityText(sanitizeQuantityText('abc'))).toBe(0.25);
  });
});

describe('quarter steps', () => {
  it.each([
    [0.25, -1, 0.25],
    [0.5, -1, 0.25],
    [1.25, 1, 1.5],
    [1, 1, 1.25],
    [1.3, 1, 1.5], // an off-grid quantity is brought back onto it
  ] as const)('%s stepped %s gives %s', (q, dir, expected) => {
    expect(stepQuantity(q, dir)).toBe(expected);
  });

  it.each([
    [3, '3'],
    [1.5, '1.50'],
    [1.25, '1.25'],
    [0.5, '0.50'],
  ])('%s is shown as %s', (q, shown) => {
    expect(formatQuantity(q)).toBe(shown);
  });
});
