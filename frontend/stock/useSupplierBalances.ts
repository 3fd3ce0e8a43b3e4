import { useState } from 'react';
import { ToastCenter } from '../core/toast/ToastCenter';
import { outstandingOf } from './supplierBalance';
import { SuppliersApi, type Supplier } from './SuppliersApi';

/** The most payable debts one estimate reads. */
const BALANCE_DEBTS_LIMIT = 100;

/**
 * Estimated balances owed to suppliers, fetched on request and kept while the
 * page is open (a reload of the list keeps them, even if the debts changed).
 */
export function useSupplierBalances() {
  const [balances, setBalances] = useState<Record<string, number>>({});
  const [fetchingId, setFetchingId] = useState<string | null>(null);

  const checkBalance = async (supplier: Supplier) => {
    setFetchingId(supplier._id);
    try {
      const body = await SuppliersApi.getPayableDebts({ search: supplier.name, limit: BALANCE_DEBTS_LIMIT });
      const owed = outstandingOf(body);
      setBalances((known) => ({ ...known, [supplier._id]: owed }));
    } catch {
      ToastCenter.error('Failed to load balance.');
    } finally {
      setFetchingId(null);
    }
  };

  return { balances, fetchingId, checkBalance };
}
