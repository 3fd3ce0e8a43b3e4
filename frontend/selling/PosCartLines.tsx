import { memo } from 'react';
import { formatNaira } from '../core/widgets/formatNaira';
import { formatQuantity } from './quantity';
import type { CartLine } from './saleTypes';

export interface CartLineHandlers {
  step: (key: string, direction: 1 | -1) => void;
  type: (key: string, text: string) => void;
  commit: (key: string) => void;
  remove: (key: string) => void;
}

const CartLineRow = memo(function CartLineRow({
  line,
  typed,
  on,
}: {
  line: CartLine;
  typed: string | undefined;
  on: CartLineHandlers;
}) {
  return (
    <li className="pos-line" data-testid={`cart-line-${line.key}`}>
      <div className="pos-line-info">
        <div className="pos-line-name">{line.name}</div>
        <div className="muted">
          {line.packageType} · {formatNaira(line.sellingPrice)} each
        </div>
      </div>
      <div className="pos-qty">
        <button type="button" className="btn btn-icon btn-sm" title="Decrease by 0.25" onClick={() => on.step(line.key, -1)}>
          −
        </button>
        <input
          className="input pos-qty-input"
          inputMode="decimal"
          aria-label={`Quantity of ${line.name} (${line.packageType})`}
          value={typed ?? formatQuantity(line.quantity)}
          onChange={(e) => on.type(line.key, e.target.value)}
          onBlur={() => on.commit(line.key)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') e.currentTarget.blur();
          }}
        />
        <button type="button" className="btn btn-icon btn-sm" title="Increase by 0.25" onClick={() => on.step(line.key, 1)}>
          +
        </button>
      </div>
      <button type="button" className="btn btn-icon btn-sm pos-remove" title="Remove" onClick={() => on.remove(line.key)}>
        ×
      </button>
    </li>
  );
});

export const PosCartLines = memo(function PosCartLines({
  cart,
  typedQuantities,
  on,
}: {
  cart: CartLine[];
  typedQuantities: Record<string, string>;
  on: CartLineHandlers;
}) {
  if (cart.length === 0) {
    return (
      <div className="pos-cart-empty">
        <div className="pos-cart-empty-icon">🛒</div>
        <div>CART EMPTY</div>
      </div>
    );
  }
  return (
    <ul className="pos-lines">
      {cart.map((line) => (
        <CartLineRow key={line.key} line={line} typed={typedQuantities[line.key]} on={on} />
      ))}
    </ul>
  );
});
