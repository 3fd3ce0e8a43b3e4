import { useEffect, useState } from 'react';
import { listOf } from '../core/api/envelope';
import { BranchesApi } from '../core/branches/BranchesApi';
import { CategoriesApi } from './CategoriesApi';
import type { BranchRef } from '../core/branches/branchRef';
import type { BusinessCategory } from './StockItem';

/**
 * The branches and categories a stock screen offers as filters and names its rows by; loaded once
 * when the screen opens. A failure leaves a list empty: the screen still works without names.
 */
export function useStockLookups(wanted: { branches?: boolean; categories?: boolean } = { branches: true, categories: true }) {
  const [branches, setBranches] = useState<BranchRef[]>([]);
  const [categories, setCategories] = useState<BusinessCategory[]>([]);
  const wantBranches = wanted.branches === true;
  const wantCategories = wanted.categories === true;
  useEffect(() => {
    let live = true;
    if (wantBranches)
      BranchesApi.getBranches()
        .then((body) => live && setBranches(listOf<BranchRef>(body)))
        .catch(() => undefined);
    if (wantCategories)
      CategoriesApi.getBusinessCategories()
        .then((body) => live && setCategories(listOf<BusinessCategory>(body)))
        .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [wantBranches, wantCategories]);
  return { branches, categories };
}
