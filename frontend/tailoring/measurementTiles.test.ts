import { measurementLabel, measurementTiles } from './measurementTiles';

describe('measurement tiles', () => {
  it.each([
    ['chest', 'Chest'],
    ['sleeve_length', 'Sleeve Length'],
    ['across_back_width', 'Across Back Width'],
  ])('%s reads %s', (name, label) => expect(measurementLabel(name)).toBe(label));

  it('keeps the record order and prefers values over measurements', () => {
    const tiles = measurementTiles({ values: { neck: 15, chest: 40, arm: 24.5 }, measurements: { waist: 32 } });
    expect(tiles).toEqual([
      { label: 'Neck', value: 15 },
      { label: 'Chest', value: 40 },
      { label: 'Arm', value: 24.5 },
    ]);
    expect(measurementTiles({ measurements: { waist: 32 } })).toEqual([{ label: 'Waist', value: 32 }]);
  });
});
