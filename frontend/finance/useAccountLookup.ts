import { useEffect, useRef, useState } from 'react';
import { WalletApi } from './WalletApi';

export const ACCOUNT_LOOKUP_DELAY_MS = 400;

export interface AccountLookupHandlers {
  /** The bank or number is incomplete (or the form is closed): no lookup is made. */
  onIncomplete?: () => void;
  onName: (name: string) => void;
  onFailure: () => void;
}

/**
 * Looks up the holder of a ten-digit account 400 ms after the last change of bank or number.
 * An answer that arrives after the bank or number changed again is dropped, so the name shown
 * always belongs to the account shown.
 */
export function useAccountLookup(active: boolean, bankCode: string, accountNumber: string, handlers: AccountLookupHandlers): boolean {
  const [resolving, setResolving] = useState(false);
  const latest = useRef(handlers);
  latest.current = handlers;

  useEffect(() => {
    if (!active || !bankCode || accountNumber.length !== 10) {
      latest.current.onIncomplete?.();
      setResolving(false);
      return;
    }
    let current = true;
    const timer = setTimeout(() => {
      setResolving(true);
      WalletApi.resolveAccount(accountNumber, bankCode)
        .then((body) => {
          if (!current) return;
          const name = (body as { account_name?: unknown } | null)?.account_name;
          latest.current.onName(typeof name === 'string' ? name : '');
        })
        .catch(() => {
          if (current) latest.current.onFailure();
        })
        .finally(() => {
          if (current) setResolving(false);
        });
    }, ACCOUNT_LOOKUP_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
      setResolving(false);
    };
  }, [active, bankCode, accountNumber]);

  return resolving;
}
