import type { PageMeta } from '../core/api/envelope';

export type CatalogType = 'product' | 'service';

export interface CatalogItem {
  _id: string;
  name: string;
  description?: string;
  price?: number;
  type?: string;
  unit?: string;
  currency?: string;
}

export interface CatalogItemBody {
  name: string;
  description: string;
  price: number;
  type: string;
  unit: string;
  currency: string;
}

/** The form keeps the price as typed; it becomes a number only when saved. */
export interface CatalogForm extends Omit<CatalogItemBody, 'price'> {
  price: string;
}

export const emptyCatalogForm = (): CatalogForm => ({ name: '', description: '', price: '', type: 'product', unit: '', currency: 'NGN' });

export function catalogFormOf(item: CatalogItem): CatalogForm {
  return {
    name: item.name ?? '',
    description: item.description ?? '',
    price: item.price === undefined || item.price === null ? '' : String(item.price),
    type: item.type || 'product',
    unit: item.unit ?? '',
    currency: item.currency || 'NGN',
  };
}

export function catalogBodyOf(form: CatalogForm): CatalogItemBody {
  const price = form.price.trim() === '' ? NaN : Number(form.price);
  return { ...form, price: Number.isFinite(price) ? price : 0 };
}

/** By type (empty = all) and by name, ignoring case; the description is not searched. */
export function filterCatalog(items: readonly CatalogItem[], search: string, type: string): CatalogItem[] {
  const needle = search.toLowerCase();
  return items.filter((item) => (!type || item.type === type) && (!needle || (item.name ?? '').toLowerCase().includes(needle)));
}

/** One page of the filtered list and the pager's figures for it. */
export function catalogPage<T>(items: readonly T[], page: number, size: number): { rows: T[]; meta: PageMeta } {
  const total = items.length;
  return {
    rows: items.slice((page - 1) * size, page * size),
    meta: { page, limit: size, total, lastPage: Math.max(1, Math.ceil(total / size)) },
  };
}

/** "₦1,500" for naira, otherwise the currency code, a blank and the grouped number. */
export function catalogPrice(item: Pick<CatalogItem, 'price' | 'currency'>): string {
  const amount = (typeof item.price === 'number' && Number.isFinite(item.price) ? item.price : 0).toLocaleString();
  const currency = item.currency || 'NGN';
  return currency === 'NGN' ? `₦${amount}` : `${currency} ${amount}`;
}

/** "service" → "Service", "made to order" → "Made To Order". */
export function typeLabel(type: string | undefined): string {
  return (type || 'product').replace(/\b\w/g, (c) => c.toUpperCase());
}
