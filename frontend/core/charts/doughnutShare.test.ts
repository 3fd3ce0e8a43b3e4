import { formatNaira } from '../widgets/formatNaira';
import { doughnutTooltip } from './DoughnutChart';
import { doughnutShare, sumValues } from './doughnutShare';
import { formatNumber } from '../widgets/formatNumber';

describe('doughnut shares', () => {
  const plain = (v: number) => formatNumber(v);

  it.each([
    [[1, 1, 2], ['A: 1 (25%)', 'B: 1 (25%)', 'C: 2 (50%)']],
    [[1, 1, 2, 0], ['A: 1 (25%)', 'B: 1 (25%)', 'C: 2 (50%)', 'D: 0 (0%)']], // a zero slice changes nothing
    [[1, 2], ['A: 1 (33%)', 'B: 2 (67%)']],
  ])('values %j give %j', (values, expected) => {
    const total = sumValues(values);
    expect(values.map((v, i) => doughnutTooltip('ABCD'[i], v, total, plain))).toEqual(expected);
  });

  it('a whole of 0 gives 0% rather than NaN', () => {
    expect(doughnutShare(5, 0)).toBe(0);
    expect(sumValues([undefined, null, 3])).toBe(3);
  });

  it('formats money by default', () => {
    expect(doughnutTooltip('Drinks', 1500, 3000, formatNaira)).toBe(`Drinks: ${formatNaira(1500)} (50%)`);
  });
});
