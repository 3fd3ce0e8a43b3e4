import { gaugeDashOffset } from './WellnessGauge';

describe('wellness gauge', () => {
  it.each([
    [100, 0],
    [0, 2 * Math.PI * 50],
    [85, 2 * Math.PI * 50 * 0.15],
  ])('gauge at %s%% leaves dash offset %s', (score, offset) => {
    expect(gaugeDashOffset(score)).toBeCloseTo(offset, 6);
  });
});
