import type { BodyMeasurement } from './fashionTypes';

/** "across_back_width" → "Across Back Width": every "_" a space, each word with a capital. */
export function measurementLabel(name: string): string {
  return name
    .split('_')
    .filter((word) => word !== '')
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(' ');
}

/** The tiles of a record, in the record's own order: `values`, else `measurements`. */
export function measurementTiles(record: BodyMeasurement): Array<{ label: string; value: number }> {
  const values = record.values ?? record.measurements ?? {};
  return Object.entries(values).map(([name, value]) => ({ label: measurementLabel(name), value }));
}
