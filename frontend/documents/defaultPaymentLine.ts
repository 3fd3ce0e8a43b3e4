import { useEffect, useState } from 'react';
import { listOf } from '../core/api/envelope';
import { ReadCache } from '../core/offline/ReadCache';
import { PaymentMethodsApi, type PaymentMethod } from '../settings/PaymentMethodsApi';
import { paymentMethodDetail } from '../settings/paymentMethodTypes';

// Kept so an invoice printed offline still tells the client how to pay.
export const PAYMENT_METHODS_CACHE_KEY = 'documents:payment-methods';

/** The detail line of the business's default payment method in a list answer; empty for none. */
export function defaultPaymentLine(body: unknown): string {
  const chosen = listOf<PaymentMethod>(body).find((method) => method.isDefault === true);
  return chosen ? paymentMethodDetail(chosen) : '';
}

/**
 * The default payment method's line while `wanted` (an invoice is on show): the service's
 * answer, else the last one kept. A failure only leaves the line out: the page is still whole.
 */
export function useDefaultPaymentLine(wanted: boolean): string {
  const [line, setLine] = useState('');
  useEffect(() => {
    if (!wanted) return undefined;
    let current = true;
    ReadCache.readThrough(PAYMENT_METHODS_CACHE_KEY, () => PaymentMethodsApi.getAll({ suppressToast: true }))
      .then(({ body }) => {
        if (current) setLine(defaultPaymentLine(body));
      })
      .catch(() => {
        if (current) setLine('');
      });
    return () => {
      current = false;
    };
  }, [wanted]);
  return wanted ? line : '';
}
