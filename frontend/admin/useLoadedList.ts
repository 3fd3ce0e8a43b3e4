import { useCallback, useEffect, useRef, useState } from 'react';
import { ToastCenter } from '../core/toast/ToastCenter';

/**
 * A whole list loaded at once and again on `reload()`; only the latest load is shown, and
 * nothing after the screen is gone. A failure toasts `failureMessage` (when given) and
 * leaves the list as it was.
 */
export function useLoadedList<T>(load: () => Promise<T[]>, failureMessage?: string) {
  const [rows, setRows] = useState<T[]>([]);
  const [loading, setLoading] = useState(true);
  const ticket = useRef(0);
  const latestLoad = useRef(load);
  latestLoad.current = load;

  const reload = useCallback(async () => {
    const mine = ++ticket.current;
    setLoading(true);
    try {
      const loaded = await latestLoad.current();
      if (mine === ticket.current) setRows(loaded);
    } catch {
      if (mine === ticket.current && failureMessage) ToastCenter.error(failureMessage);
    } finally {
      if (mine === ticket.current) setLoading(false);
    }
  }, [failureMessage]);

  useEffect(() => {
    void reload();
    return () => {
      ticket.current += 1;
    };
  }, [reload]);

  return { rows, setRows, loading, reload };
}
