import type { FilterField } from '../widgets/FilterBar';
import { branchIdOf, branchLabel, type BranchRef } from './branchRef';

/** The "Branch" filter of a list: "All Branches" (empty), then the branches by name; bound to `branchId`. */
export function branchFilter(branches: readonly BranchRef[]): FilterField<'branchId'> {
  return {
    key: 'branchId',
    kind: 'select',
    label: 'Branch',
    allLabel: 'All Branches',
    options: branches.map((b) => ({ value: branchIdOf(b), label: branchLabel(b) })),
  };
}
