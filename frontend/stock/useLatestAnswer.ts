import { useEffect, useRef, useState } from 'react';
import { ToastCenter } from '../core/toast/ToastCenter';
import { failureText } from '../core/api/failureText';

/**
 * Loads at once whenever `query` changes and shows only the answer to the latest request, so a
 * slow earlier answer can never replace a later one. A failure toasts (the service's message
 * first) and keeps the answer on display.
 */
export function useLatestAnswer<Q, A>(query: Q, load: (query: Q) => Promise<A>, failureMessage: string) {
  const [answer, setAnswer] = useState<A | null>(null);
  const [loading, setLoading] = useState(true);
  const latest = useRef({ load, failureMessage });
  latest.current = { load, failureMessage };
  const ticket = useRef(0);
  const queryKey = JSON.stringify(query);

  useEffect(() => {
    const mine = ++ticket.current;
    setLoading(true);
    latest.current
      .load(JSON.parse(queryKey) as Q)
      .then((body) => {
        if (mine === ticket.current) setAnswer(body);
      })
      .catch((failure: unknown) => {
        if (mine === ticket.current) ToastCenter.error(failureText(failure, latest.current.failureMessage));
      })
      .finally(() => {
        if (mine === ticket.current) setLoading(false);
      });
  }, [queryKey]);

  // Answers that arrive after the screen is gone are dropped.
  useEffect(
    () => () => {
      ticket.current += 1;
    },
    [],
  );

  return { answer, loading };
}
