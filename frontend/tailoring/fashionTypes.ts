/** One tailoring stock item; screens take `_id`, else `id`. */
export interface FashionItem {
  _id?: string;
  id?: string;
  name: string;
  category: string;
  unit: string;
  quantity: number;
  buyingPrice: number;
  sellingPrice: number;
  status?: 'active' | 'inactive';
  sku?: string | null;
  barcode?: string | null;
}

export interface FashionSaleLine {
  inventoryId: string;
  name: string;
  category: string;
  quantity: number;
  unit: string;
  buyingPrice: number;
  sellingPrice: number;
  discount: number;
  amount: number;
  profit: number;
}

export type FashionPaymentMethod = 'cash' | 'transfer' | 'card' | 'debt';

/** Body of POST /fashion/sales; a tailoring sale names no customer. */
export interface FashionSaleRequest {
  items: FashionSaleLine[];
  totalAmount: number;
  totalProfit: number;
  totalDiscount: number;
  paymentMethod: FashionPaymentMethod;
}

export interface FashionOrder {
  _id?: string;
  id?: string;
  orderNumber: string | number;
  /** The client as the service populates it, or a bare id. */
  customerId?: { _id?: string; name?: string; phone?: string } | string | null;
  customerName?: string;
  status: string;
  totalAmount: number;
}

export interface FashionClient {
  _id?: string;
  id?: string;
  name: string;
  phone?: string;
  email?: string;
}

/** A client's measurements: name → inches, in `values`, else `measurements`. */
export interface BodyMeasurement {
  _id?: string;
  customerId?: string;
  values?: Record<string, number>;
  measurements?: Record<string, number>;
  createdAt?: string;
}

export const FashionCategories = ['fabric', 'ready-wear', 'caps', 'shoes', 'perfumes', 'accessories', 'materials', 'other'] as const;

export const OrderStages: ReadonlyArray<{ key: string; label: string }> = [
  { key: 'order_received', label: 'Order Received' },
  { key: 'measurement_taken', label: 'Measurement Taken' },
  { key: 'cutting', label: 'Cutting' },
  { key: 'sewing', label: 'Sewing' },
  { key: 'finishing', label: 'Finishing' },
  { key: 'ready_for_pickup', label: 'Ready for Pickup' },
  { key: 'delivered', label: 'Delivered' },
];

/** "ready-wear" → "Ready-wear": filters show a category with its first letter in capitals. */
export function categoryLabel(category: string): string {
  return category.charAt(0).toUpperCase() + category.slice(1);
}

export function recordId(record: { _id?: string; id?: string }): string {
  return record._id ?? record.id ?? '';
}

/** The client's name on an order card: the populated client's, else the typed one, else "Guest". */
export function orderClientName(order: FashionOrder): string {
  const client = order.customerId;
  if (client && typeof client === 'object' && client.name) return client.name;
  return order.customerName || 'Guest';
}
