import type { CartLine, PackageType } from './saleTypes';
import { stepQuantity } from './quantity';

/** A unit of an item as the till offers it (the shape of the stock model's sellable units). */
export interface OfferedUnit {
  packageType: PackageType | string;
  price: number;
  availableQty: number;
}

export function lineKey(itemId: string, packageType: string): string {
  return `${itemId}-${packageType}`;
}

/** One more of that unit: a new line at 1, or the existing line grown by 1. Stock never caps it. */
export function addUnit(cart: readonly CartLine[], item: { _id: string; name: string }, unit: OfferedUnit): CartLine[] {
  const key = lineKey(item._id, unit.packageType);
  if (cart.some((line) => line.key === key)) {
    return cart.map((line) => (line.key === key ? { ...line, quantity: line.quantity + 1 } : line));
  }
  return [
    ...cart,
    {
      key,
      itemId: item._id,
      name: item.name,
      packageType: unit.packageType,
      sellingPrice: unit.price,
      quantity: 1,
      discount: 0,
      availableQty: unit.availableQty,
    },
  ];
}

export function setLineQuantity(cart: readonly CartLine[], key: string, quantity: number): CartLine[] {
  return cart.map((line) => (line.key === key ? { ...line, quantity } : line));
}

export function stepLine(cart: readonly CartLine[], key: string, direction: 1 | -1): CartLine[] {
  return cart.map((line) => (line.key === key ? { ...line, quantity: stepQuantity(line.quantity, direction) } : line));
}

export function removeLine(cart: readonly CartLine[], key: string): CartLine[] {
  return cart.filter((line) => line.key !== key);
}
