import { useCallback, useRef, useState } from 'react';
import { listOf } from '../core/api/envelope';
import { ReadCache } from '../core/offline/ReadCache';
import { describeFailure } from './fashionAlerts';
import type { BodyMeasurement } from './fashionTypes';
import { TailoringApi } from './TailoringApi';

export const measurementCacheKey = (clientId: string) => `fashion_measurements_${clientId}`;

/**
 * The chosen client's current measurements, kept per client for offline use.
 * Only the answer for the client chosen last is shown: a slower answer for an
 * earlier choice would put one client's measurements under another's name.
 */
export function useClientMeasurement() {
  const [measurement, setMeasurement] = useState<BodyMeasurement | null>(null);
  const [loading, setLoading] = useState(false);
  const latest = useRef(0);

  const load = useCallback(async (clientId: string) => {
    const ticket = ++latest.current;
    setLoading(true);
    let record: BodyMeasurement | null;
    try {
      record = listOf<BodyMeasurement>(await TailoringApi.getMeasurements(clientId))[0] ?? null;
      if (record) ReadCache.put(measurementCacheKey(clientId), record);
    } catch (failure) {
      console.warn('[Tailoring] measurements could not be loaded; trying the cached record:', describeFailure(failure));
      record = ReadCache.get<BodyMeasurement>(measurementCacheKey(clientId))?.data ?? null;
    }
    if (ticket !== latest.current) return;
    setMeasurement(record);
    setLoading(false);
  }, []);

  return { measurement, loading, load };
}
