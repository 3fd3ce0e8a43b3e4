import type { QueueStamp } from '../core/offline/queueOwnership';
import type { Customer } from '../customers/Customer';

/** The till's payment choices, in the order the till offers them. */
export const PAYMENT_MODES = ['CASH', 'BANK', 'SPLIT', 'PARTIAL', 'DEBT'] as const;
export type PaymentMode = (typeof PAYMENT_MODES)[number];

export type PackageType = 'carton' | 'roll' | 'pack' | 'piece';

/** A populated reference as the service may embed it. */
export interface NamedRef {
  _id?: string;
  name?: string;
  NAME?: string;
  category?: unknown;
}

export interface SaleItem {
  itemId?: string | NamedRef;
  name?: string;
  packageType?: string;
  quantity?: number;
  qty?: number;
  sellingPrice?: number;
  price?: number;
  discount?: number | string;
  category?: unknown;
}

export interface Sale {
  _id: string;
  id?: string;
  invoiceNo?: string;
  createdAt?: string;
  date?: string;
  items?: SaleItem[];
  totalAmount?: number;
  total?: number;
  subtotal?: number;
  globalDiscount?: number;
  totalDiscount?: number;
  paymentMethod?: string;
  method?: string;
  isSplitPayment?: boolean;
  splitPayment?: { cash?: number; bank?: number };
  amountPaid?: number;
  balanceAmount?: number;
  status?: string;
  customerName?: string;
  customerPhone?: string;
  customerEmail?: string;
  customer?: string;
  cashierId?: string | { name?: string; _id?: string };
  salesperson?: string;
  branchId?: string | { branchName?: string; location?: string; _id?: string };
  [extra: string]: unknown;
}

export interface SaleRequestItem {
  itemId: string;
  quantity: number;
  packageType: string;
  sellingPrice: number;
  discount: number;
}

export interface SaleRequest {
  items: SaleRequestItem[];
  paymentMethod: 'cash' | 'bank' | 'partial' | 'debt';
  isSplitPayment: boolean;
  splitPayment?: { cash: number; bank: number };
  amountPaid?: number;
  branchId: string;
  customerId?: string;
  customerName: string;
  customerPhone: string;
  customerEmail: string;
  globalDiscount: number;
  customerType: 'NORMAL';
  saveAsCustomer: boolean;
  /** Who rang it up. Sent from the first try, so the owner's later replay is the same request. */
  cashierId?: string;
}

/** One sale that failed to reach the service and waits to be replayed. */
export interface PendingSale extends QueueStamp {
  tempId: string;
  payload: SaleRequest;
  createdAt: string;
  /** Sent with every try so the service books the sale once however often it is replayed. */
  idempotencyKey: string;
  /** Who rang the sale up; that user's session replays it, or the owner's (`queueRoleOf`). */
  userId: string | null;
}

export interface CartLine {
  key: string;
  itemId: string;
  name: string;
  packageType: PackageType | string;
  sellingPrice: number;
  quantity: number;
  discount: number | string;
  availableQty: number;
}

/** The part of the till's state that a checkout, a draft or a reset touches. */
export interface SaleState {
  cart: CartLine[];
  customerMode: 'walkin' | 'existing';
  selectedCustomer: Customer | null;
  customerName: string;
  customerPhone: string;
  customerEmail: string;
  saveAsCustomer: boolean;
  globalDiscount: number | string;
  paymentMethod: PaymentMode;
  splitCash: number | string;
  splitBank: number | string;
  amountReceived: number | string;
}

export function emptySaleState(): SaleState {
  return {
    cart: [],
    customerMode: 'walkin',
    selectedCustomer: null,
    customerName: '',
    customerPhone: '',
    customerEmail: '',
    saveAsCustomer: false,
    globalDiscount: 0,
    paymentMethod: 'CASH',
    splitCash: 0,
    splitBank: 0,
    amountReceived: 0,
  };
}
