import { recordId, type FashionItem, type FashionPaymentMethod, type FashionSaleRequest } from './fashionTypes';

export const QUANTITY_STEP = 0.25;

export interface CartLine {
  inventoryId: string;
  name: string;
  category: string;
  unit: string;
  buyingPrice: number;
  sellingPrice: number;
  quantity: number;
  /** The stock on hand when the item was last added: no press takes the line above it. */
  maxQty: number;
}

/** A card press: one more unit, never more than the stock; a new line starts at 1, or all of a smaller stock. */
export function addItem(cart: CartLine[], item: FashionItem): CartLine[] {
  const id = recordId(item);
  const stock = Number(item.quantity) || 0;
  if (stock <= 0) return cart;
  const existing = cart.find((line) => line.inventoryId === id);
  if (existing) {
    return cart.map((line) =>
      line === existing ? { ...line, maxQty: stock, quantity: Math.min(stock, line.quantity + 1) } : line,
    );
  }
  return [
    ...cart,
    {
      inventoryId: id,
      name: item.name,
      category: item.category,
      unit: item.unit,
      buyingPrice: Number(item.buyingPrice) || 0,
      sellingPrice: Number(item.sellingPrice) || 0,
      quantity: Math.min(1, stock),
      maxQty: stock,
    },
  ];
}

/** "-" or "+": a quarter step, at least a quarter, and never above the stock (a bolt with 0.2 left sells 0.2). */
export function stepQuantity(line: CartLine, direction: 1 | -1): CartLine {
  const stepped = Math.max(QUANTITY_STEP, line.quantity + direction * QUANTITY_STEP);
  return { ...line, quantity: Math.min(line.maxQty, stepped) };
}

/** The typed price; anything that is not a number of 0 or more counts as 0, so a total never goes negative. */
export function typedPrice(text: string): number {
  const value = Number.parseFloat(text);
  return Number.isFinite(value) && value > 0 ? value : 0;
}

export const lineAmount = (line: CartLine) => line.sellingPrice * line.quantity;

export function cartTotal(cart: CartLine[]): number {
  return cart.reduce((sum, line) => sum + lineAmount(line), 0);
}

export function buildFashionSaleRequest(cart: CartLine[], paymentMethod: FashionPaymentMethod): FashionSaleRequest {
  const items = cart.map((line) => {
    const amount = lineAmount(line);
    return {
      inventoryId: line.inventoryId,
      name: line.name,
      category: line.category,
      quantity: line.quantity,
      unit: line.unit,
      buyingPrice: line.buyingPrice,
      sellingPrice: line.sellingPrice,
      discount: 0,
      amount,
      profit: amount - line.buyingPrice * line.quantity,
    };
  });
  return {
    items,
    totalAmount: items.reduce((sum, line) => sum + line.amount, 0),
    totalProfit: items.reduce((sum, line) => sum + line.profit, 0),
    totalDiscount: 0,
    paymentMethod,
  };
}

export type CartAction =
  | { type: 'add'; item: FashionItem }
  | { type: 'step'; inventoryId: string; direction: 1 | -1 }
  | { type: 'price'; inventoryId: string; text: string }
  | { type: 'remove'; inventoryId: string }
  | { type: 'clear' };

export function cartReducer(cart: CartLine[], action: CartAction): CartLine[] {
  switch (action.type) {
    case 'add':
      return addItem(cart, action.item);
    case 'step':
      return cart.map((line) => (line.inventoryId === action.inventoryId ? stepQuantity(line, action.direction) : line));
    case 'price':
      return cart.map((line) =>
        line.inventoryId === action.inventoryId ? { ...line, sellingPrice: typedPrice(action.text) } : line,
      );
    case 'remove':
      return cart.filter((line) => line.inventoryId !== action.inventoryId);
    case 'clear':
      return [];
  }
}
