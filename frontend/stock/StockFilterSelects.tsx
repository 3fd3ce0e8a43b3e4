import { branchIdOf, branchLabel, type BranchRef } from '../core/branches/branchRef';
import type { BusinessCategory } from './StockItem';

interface SelectProps<T> {
  options: readonly T[];
  /** The chosen id; empty for all. */
  value: string;
  onChange: (id: string) => void;
}

/** "All Branches", then the business's branches by name. */
export function BranchSelect({ options, value, onChange }: SelectProps<BranchRef>) {
  return (
    <select aria-label="Branch" className="select" value={value} onChange={(e) => onChange(e.target.value)}>
      <option value="">All Branches</option>
      {options.map((b) => (
        <option key={branchIdOf(b)} value={branchIdOf(b)}>
          {branchLabel(b)}
        </option>
      ))}
    </select>
  );
}

/** "All Categories", then the business's categories. */
export function CategorySelect({ options, value, onChange }: SelectProps<BusinessCategory>) {
  return (
    <select aria-label="Category" className="select" value={value} onChange={(e) => onChange(e.target.value)}>
      <option value="">All Categories</option>
      {options.map((c) => (
        <option key={c._id} value={c._id}>
          {c.name}
        </option>
      ))}
    </select>
  );
}
