import { useEffect, useState } from 'react';
import { InventoryApi } from './InventoryApi';
import type { ExpirySummary } from './StockItem';

/**
 * The expiry counts of a branch (all when empty), loaded on opening and on each change of branch.
 * A failure keeps the counts shown; an answer for a branch no longer chosen is dropped.
 */
export function useExpirySummary(branchId: string): ExpirySummary | null {
  const [summary, setSummary] = useState<ExpirySummary | null>(null);
  useEffect(() => {
    let current = true;
    InventoryApi.getExpirySummary({ branchId })
      .then((body) => current && setSummary(body))
      .catch(() => undefined);
    return () => {
      current = false;
    };
  }, [branchId]);
  return summary;
}
