import type { FilterField } from '../core/widgets/FilterBar';
import type { BusinessCategory } from './StockItem';

/** The "Category" filter of a stock list: "All Categories" (empty), then the business's categories; bound to `category`. */
export function categoryFilter(categories: readonly BusinessCategory[]): FilterField<'category'> {
  return {
    key: 'category',
    kind: 'select',
    label: 'Category',
    allLabel: 'All Categories',
    options: categories.map((c) => ({ value: c._id, label: c.name })),
  };
}
