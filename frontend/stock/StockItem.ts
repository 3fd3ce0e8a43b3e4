// The stock item as the client knows it, its units of sale, and the small
// rules every stock screen (and the till) shares about it.
import { branchLabel, type BranchRef } from '../core/branches/branchRef';

export type BarcodeSource = 'MANUFACTURER' | 'KUDIRO_GENERATED';
export type AdjustmentType = 'increase' | 'decrease' | 'reset';
export type BarcodeMode = 'none' | 'manufacturer' | 'generate';

export interface CategoryRef {
  _id: string;
  name?: string;
}

export interface BusinessCategory {
  _id: string;
  name: string;
  description?: string;
  /** A missing value counts as active. */
  isActive?: boolean;
}

export interface ItemStats {
  totalAdjustments?: number;
  totalIncreased?: number;
  totalDecreased?: number;
}

export interface StockItem {
  _id: string;
  name: string;
  branchId?: string | BranchRef | null;
  category?: string | CategoryRef | null;
  size?: string;
  barcode?: string | null;
  barcodeSource?: BarcodeSource | string | null;
  totalQuantity?: number;
  quantityInCarton?: number;
  itemsPerCarton?: number;
  buyingPricePerCarton?: number;
  sellingPricePerCarton?: number;
  quantityInRoll?: number;
  itemsPerRoll?: number;
  buyingPricePerRoll?: number;
  sellingPricePerRoll?: number;
  quantityInPack?: number;
  itemsPerPack?: number;
  buyingPricePerPack?: number;
  sellingPricePerPack?: number;
  itemsPerBox?: number;
  buyingPricePerBox?: number;
  sellingPricePerBox?: number;
  quantityInPiece?: number;
  buyingPricePerPiece?: number;
  sellingPricePerPiece?: number;
  /** Set by the service only; the client never writes it. */
  expiryDate?: string | null;
  batchNumber?: string | null;
  daysRemaining?: number | null;
  stats?: ItemStats;
  /** Client-side only: the row shows a queued change not yet replayed. */
  _pendingSync?: boolean;
}

export interface StockAdjustment {
  _id: string;
  createdAt: string;
  adjustmentType: AdjustmentType;
  previousQuantity: number;
  updatedQuantity: number;
  reason: string;
  notes?: string;
  updatedBy?: { name?: string } | null;
}

export interface AdjustmentRequest {
  adjustmentType: AdjustmentType;
  quantity: number;
  reason: string;
  notes?: string;
}

export interface ExpirySummary {
  totalMonitored: number;
  expiringIn3Months: number;
  expiringIn2Months: number;
  expiringIn1Month: number;
  expiringIn2Weeks: number;
  expiringIn1Week: number;
  expired: number;
}

export interface StockAnalytics {
  items: Array<{
    _id: string;
    name: string;
    category: string;
    quantity: number;
    buyingPrice: number;
    sumBuyingPrice: number;
  }>;
  summary: { itemsCount: number; totalQuantity: number; totalBuyingValue: number };
}

export interface PageMeta {
  total: number;
  page: number;
  lastPage: number;
  limit: number;
}

export interface PagedList<T> {
  data?: T[];
  meta?: PageMeta;
}

/** Stock below this many pieces is "Low Stock". */
export const LowStockThreshold = 20;

// ---------------------------------------------------------------- units of sale

export type SaleUnitKey = 'carton' | 'roll' | 'pack' | 'piece';

export interface SaleUnit {
  key: SaleUnitKey;
  label: string;
  qtyField: 'quantityInCarton' | 'quantityInRoll' | 'quantityInPack' | 'quantityInPiece';
  priceField: 'sellingPricePerCarton' | 'sellingPricePerRoll' | 'sellingPricePerPack' | 'sellingPricePerPiece';
}

/** In till-button order. */
export const SaleUnits: readonly SaleUnit[] = [
  { key: 'carton', label: 'Carton', qtyField: 'quantityInCarton', priceField: 'sellingPricePerCarton' },
  { key: 'roll', label: 'Roll', qtyField: 'quantityInRoll', priceField: 'sellingPricePerRoll' },
  { key: 'pack', label: 'Pack', qtyField: 'quantityInPack', priceField: 'sellingPricePerPack' },
  { key: 'piece', label: 'Piece', qtyField: 'quantityInPiece', priceField: 'sellingPricePerPiece' },
];

export interface SellableUnit {
  packageType: SaleUnitKey;
  label: string;
  price: number;
  availableQty: number;
}

/** A number from anything the service or a form may hold; anything else is 0. */
export function asNumber(value: unknown): number {
  if (value === '' || value === null || value === undefined || typeof value === 'boolean') return 0;
  const n = Number(value);
  return Number.isFinite(n) ? n : 0;
}

/**
 * The units an item can be sold in at the till. A packaged unit needs a price
 * and stock of its own; the piece needs only a price, since loose pieces can
 * be broken out of packaged stock at the counter.
 */
export function sellableUnits(item: Partial<StockItem>): SellableUnit[] {
  const units: SellableUnit[] = [];
  for (const unit of SaleUnits) {
    const price = asNumber(item[unit.priceField]);
    const availableQty = asNumber(item[unit.qtyField]);
    if (price <= 0) continue;
    if (unit.key !== 'piece' && availableQty <= 0) continue;
    units.push({ packageType: unit.key, label: unit.label, price, availableQty });
  }
  return units;
}

// ---------------------------------------------------------------- status and labels

export type StockStatus = 'In Stock' | 'Low Stock' | 'Out of Stock';

export function stockStatus(totalQuantity: number | null | undefined): StockStatus {
  if (typeof totalQuantity !== 'number' || !Number.isFinite(totalQuantity) || totalQuantity <= 0) {
    return 'Out of Stock';
  }
  return totalQuantity < LowStockThreshold ? 'Low Stock' : 'In Stock';
}

export function barcodeSourceLabel(source: string | null | undefined): string {
  if (source === 'KUDIRO_GENERATED') return 'Kudiro Generated';
  if (source === 'MANUFACTURER') return 'Manufacturer';
  return '—';
}

// ---------------------------------------------------------------- references

/** The id of a reference that may be an id string or an embedded record. */
export function refId(ref: string | BranchRef | CategoryRef | null | undefined): string {
  if (!ref) return '';
  if (typeof ref === 'string') return ref;
  return ref._id ?? ('id' in ref ? ref.id ?? '' : '');
}


/** The item's branch name from the embedded record or the loaded list; "—" when unknown. */
export function itemBranchName(item: Pick<StockItem, 'branchId'>, branches: readonly BranchRef[] = []): string {
  const ref = item.branchId;
  if (ref && typeof ref === 'object') {
    const embedded = branchLabel(ref);
    if (embedded) return embedded;
  }
  if (typeof ref === 'string' && ref) {
    const found = branches.find((b) => b._id === ref || b.id === ref);
    if (found) {
      const name = branchLabel(found);
      if (name) return name;
    }
  }
  return '—';
}

/** The item's category name; empty when none is known (screens show "Uncategorized"). */
export function itemCategoryName(
  item: Pick<StockItem, 'category'>,
  categories: readonly Pick<BusinessCategory, '_id' | 'name'>[] = [],
): string {
  const ref = item.category;
  if (!ref) return '';
  const id = typeof ref === 'object' ? ref._id : ref;
  const embeddedName = typeof ref === 'object' ? ref.name : '';
  const listed = categories.find((c) => c._id === id)?.name;
  return embeddedName || listed || (typeof ref === 'string' ? ref : '');
}

// ---------------------------------------------------------------- the item form

/**
 * A numeric form field: a number, or the text the user typed (an emptied box
 * is ''). Kept as typed so that "0.5" can be entered digit by digit.
 */
export type FormNumber = number | string;

export interface StockItemForm {
  name: string;
  branchId: string;
  category: string;
  size: string;
  barcode: string;
  barcodeMode: BarcodeMode;
  hasCartons: boolean;
  hasRolls: boolean;
  hasPacks: boolean;
  hasBoxes: boolean;
  quantityInCarton: FormNumber;
  itemsPerCarton: FormNumber;
  buyingPricePerCarton: FormNumber;
  sellingPricePerCarton: FormNumber;
  quantityInRoll: FormNumber;
  itemsPerRoll: FormNumber;
  buyingPricePerRoll: FormNumber;
  sellingPricePerRoll: FormNumber;
  quantityInPack: FormNumber;
  itemsPerPack: FormNumber;
  buyingPricePerPack: FormNumber;
  sellingPricePerPack: FormNumber;
  itemsPerBox: FormNumber;
  buyingPricePerBox: FormNumber;
  sellingPricePerBox: FormNumber;
  quantityInPiece: FormNumber;
  buyingPricePerPiece: FormNumber;
  sellingPricePerPiece: FormNumber;
}

export type PackagingKey = 'carton' | 'roll' | 'pack' | 'box';

export interface PackagingRow {
  key: PackagingKey;
  /** Unit words, e.g. "Carton" and "Cartons". */
  unit: string;
  units: string;
  flag: 'hasCartons' | 'hasRolls' | 'hasPacks' | 'hasBoxes';
  /** Absent for boxes: a box has no stock count of its own. */
  qtyField?: 'quantityInCarton' | 'quantityInRoll' | 'quantityInPack';
  perUnitField: 'itemsPerCarton' | 'itemsPerRoll' | 'itemsPerPack' | 'itemsPerBox';
  buyField: 'buyingPricePerCarton' | 'buyingPricePerRoll' | 'buyingPricePerPack' | 'buyingPricePerBox';
  sellField: 'sellingPricePerCarton' | 'sellingPricePerRoll' | 'sellingPricePerPack' | 'sellingPricePerBox';
}

export const PackagingRows: readonly PackagingRow[] = [
  {
    key: 'carton', unit: 'Carton', units: 'Cartons', flag: 'hasCartons', qtyField: 'quantityInCarton',
    perUnitField: 'itemsPerCarton', buyField: 'buyingPricePerCarton', sellField: 'sellingPricePerCarton',
  },
  {
    key: 'roll', unit: 'Roll', units: 'Rolls', flag: 'hasRolls', qtyField: 'quantityInRoll',
    perUnitField: 'itemsPerRoll', buyField: 'buyingPricePerRoll', sellField: 'sellingPricePerRoll',
  },
  {
    key: 'pack', unit: 'Pack', units: 'Packs', flag: 'hasPacks', qtyField: 'quantityInPack',
    perUnitField: 'itemsPerPack', buyField: 'buyingPricePerPack', sellField: 'sellingPricePerPack',
  },
  {
    key: 'box', unit: 'Box', units: 'Boxes', flag: 'hasBoxes',
    perUnitField: 'itemsPerBox', buyField: 'buyingPricePerBox', sellField: 'sellingPricePerBox',
  },
];

export function emptyItemForm(): StockItemForm {
  return {
    name: '', branchId: '', category: '', size: '', barcode: '', barcodeMode: 'none',
    hasCartons: false, hasRolls: false, hasPacks: false, hasBoxes: false,
    quantityInCarton: 0, itemsPerCarton: 1, buyingPricePerCarton: 0, sellingPricePerCarton: 0,
    quantityInRoll: 0, itemsPerRoll: 1, buyingPricePerRoll: 0, sellingPricePerRoll: 0,
    quantityInPack: 0, itemsPerPack: 1, buyingPricePerPack: 0, sellingPricePerPack: 0,
    itemsPerBox: 1, buyingPricePerBox: 0, sellingPricePerBox: 0,
    quantityInPiece: 0, buyingPricePerPiece: 0, sellingPricePerPiece: 0,
  };
}

/** Pieces in one unit: an emptied or zero count still means the unit holds one piece. */
function piecesPerUnit(value: FormNumber): number {
  const n = asNumber(value);
  return n === 0 ? 1 : n;
}

/** The whole stock of a form counted in pieces; only ticked units count, boxes never. */
export function totalPieces(form: StockItemForm): number {
  let total = asNumber(form.quantityInPiece);
  for (const row of PackagingRows) {
    if (!row.qtyField || !form[row.flag]) continue;
    total += asNumber(form[row.qtyField]) * piecesPerUnit(form[row.perUnitField]);
  }
  return total;
}

export type ItemPayload = {
  name: string;
  branchId: string;
  category: string;
  size: string;
  totalQuantity: number;
  barcode: string | null;
  barcodeSource: BarcodeSource | null;
  quantityInCarton: number;
  itemsPerCarton: number;
  buyingPricePerCarton: number;
  sellingPricePerCarton: number;
  quantityInRoll: number;
  itemsPerRoll: number;
  buyingPricePerRoll: number;
  sellingPricePerRoll: number;
  quantityInPack: number;
  itemsPerPack: number;
  buyingPricePerPack: number;
  sellingPricePerPack: number;
  itemsPerBox: number;
  buyingPricePerBox: number;
  sellingPricePerBox: number;
  quantityInPiece: number;
  buyingPricePerPiece: number;
  sellingPricePerPiece: number;
};

function payloadBarcode(form: StockItemForm): Pick<ItemPayload, 'barcode' | 'barcodeSource'> {
  const code = form.barcode.trim();
  switch (form.barcodeMode) {
    case 'manufacturer':
      return { barcode: code || null, barcodeSource: 'MANUFACTURER' };
    case 'generate':
      // A null code with this source asks the service to generate one.
      return { barcode: code || null, barcodeSource: 'KUDIRO_GENERATED' };
    default:
      return { barcode: null, barcodeSource: null };
  }
}

/** The body of create and update; an unticked unit is sent as "not used" whatever its fields hold. */
export function toItemPayload(form: StockItemForm): ItemPayload {
  const payload: Record<string, unknown> = {
    name: form.name,
    branchId: form.branchId,
    category: form.category,
    size: form.size,
    totalQuantity: totalPieces(form),
    ...payloadBarcode(form),
  };
  for (const row of PackagingRows) {
    const on = form[row.flag];
    if (row.qtyField) payload[row.qtyField] = on ? asNumber(form[row.qtyField]) : 0;
    payload[row.perUnitField] = on ? asNumber(form[row.perUnitField]) : 1;
    payload[row.buyField] = on ? asNumber(form[row.buyField]) : 0;
    payload[row.sellField] = on ? asNumber(form[row.sellField]) : 0;
  }
  payload.quantityInPiece = asNumber(form.quantityInPiece);
  payload.buyingPricePerPiece = asNumber(form.buyingPricePerPiece);
  payload.sellingPricePerPiece = asNumber(form.sellingPricePerPiece);
  return payload as ItemPayload;
}

function formBarcodeMode(source: unknown): BarcodeMode {
  if (source === 'KUDIRO_GENERATED') return 'generate';
  if (source === 'MANUFACTURER') return 'manufacturer';
  return 'none';
}

/** The editing state of an existing item. A unit with prices but no stock opens unticked. */
export function toItemForm(item: Partial<StockItem>): StockItemForm {
  const form = emptyItemForm();
  form.name = item.name ?? '';
  form.size = item.size ?? '';
  form.barcode = item.barcode ?? '';
  form.branchId = refId(item.branchId);
  form.category = refId(item.category);
  form.barcodeMode = formBarcodeMode(item.barcodeSource);
  for (const row of PackagingRows) {
    if (row.qtyField) form[row.qtyField] = asNumber(item[row.qtyField]);
    const perUnit = item[row.perUnitField];
    form[row.perUnitField] = perUnit === undefined || perUnit === null ? 1 : asNumber(perUnit);
    form[row.buyField] = asNumber(item[row.buyField]);
    form[row.sellField] = asNumber(item[row.sellField]);
  }
  form.hasCartons = asNumber(item.quantityInCarton) !== 0;
  form.hasRolls = asNumber(item.quantityInRoll) !== 0;
  form.hasPacks = asNumber(item.quantityInPack) !== 0;
  form.hasBoxes = asNumber(item.buyingPricePerBox) !== 0 || asNumber(item.sellingPricePerBox) !== 0;
  form.quantityInPiece = asNumber(item.quantityInPiece);
  form.buyingPricePerPiece = asNumber(item.buyingPricePerPiece);
  form.sellingPricePerPiece = asNumber(item.sellingPricePerPiece);
  return form;
}

/** Money to the nearest kobo, halves up (binary fractions such as 1.005 included). */
export function roundKobo(amount: number): number {
  const scaled = Number((amount * 100).toPrecision(12));
  return Math.round(scaled) / 100;
}

/**
 * The piece prices proposed after a unit price changed: each of the unit's
 * prices that is set, divided by its pieces per unit. Only the piece prices
 * that the unit can propose are returned.
 */
export function proposePiecePrices(
  form: StockItemForm,
  unit: PackagingKey,
): Partial<Pick<StockItemForm, 'buyingPricePerPiece' | 'sellingPricePerPiece'>> {
  const row = PackagingRows.find((r) => r.key === unit);
  if (!row) return {};
  const perUnit = piecesPerUnit(form[row.perUnitField]);
  const sell = asNumber(form[row.sellField]);
  const buy = asNumber(form[row.buyField]);
  const proposal: Partial<Pick<StockItemForm, 'buyingPricePerPiece' | 'sellingPricePerPiece'>> = {};
  if (sell > 0) proposal.sellingPricePerPiece = roundKobo(sell / perUnit);
  if (buy > 0) proposal.buyingPricePerPiece = roundKobo(buy / perUnit);
  return proposal;
}

// ---------------------------------------------------------------- stock adjustment

/** The total an adjustment would leave; a decrease never previews below 0. */
export function adjustmentPreview(
  totalQuantity: number | null | undefined,
  type: AdjustmentType,
  quantity: FormNumber,
): number {
  const current = asNumber(totalQuantity);
  const q = asNumber(quantity);
  switch (type) {
    case 'increase':
      return current + q;
    case 'decrease':
      return Math.max(0, current - q);
    case 'reset':
      return q;
  }
}

export const AdjustmentReasons = [
  'Physical count correction',
  'Damaged/Expired goods',
  'New stock received',
  'Returned goods',
  'Theft/Loss',
] as const;
