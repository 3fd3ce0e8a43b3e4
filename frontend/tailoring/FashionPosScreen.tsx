import { useCallback, useReducer, useState } from 'react';
import { Search, Trash2 } from 'lucide-react';
import { formatNaira } from '../core/widgets/formatNaira';
import { checkoutFailedText } from './fashionAlerts';
import { FashionOfflineBanner } from './FashionOfflineBanner';
import { categoryLabel, FashionCategories, recordId, type FashionItem, type FashionPaymentMethod } from './fashionTypes';
import { useFashionList } from './loadFashionList';
import { createFashionSale } from './fashionSaleWrites';
import { TailoringApi } from './TailoringApi';
import { buildFashionSaleRequest, cartReducer, cartTotal, lineAmount, type CartLine } from './tillCart';
import './tailoring.css';

export const POS_OFFLINE_TEXT =
  'Offline — showing cached fashion inventory. Checkout sales will automatically sync when back online.';

const PAYMENT_CHOICES: ReadonlyArray<{ value: FashionPaymentMethod; label: string }> = [
  { value: 'cash', label: 'Cash' },
  { value: 'transfer', label: 'Bank Transfer' },
  { value: 'card', label: 'POS Card' },
  { value: 'debt', label: 'Debt / Credit' },
];

function ItemCard({ item, onAdd }: { item: FashionItem; onAdd: (item: FashionItem) => void }) {
  const out = !(Number(item.quantity) > 0);
  return (
    <button
      type="button"
      className={`fashion-card${out ? ' fashion-card-out' : ''}`}
      aria-disabled={out}
      onClick={out ? undefined : () => onAdd(item)}
    >
      <span className="fashion-card-name">{item.name}</span>
      <span className="fashion-card-price">{formatNaira(item.sellingPrice)}</span>
      <span className="fashion-card-stock">
        {item.quantity} {item.unit}
      </span>
    </button>
  );
}

function CartLineRow({ line, dispatch }: { line: CartLine; dispatch: React.Dispatch<Parameters<typeof cartReducer>[1]> }) {
  const id = line.inventoryId;
  return (
    <li className="fashion-line" data-testid="cart-line">
      <div className="fashion-line-head">
        <span className="fashion-line-name">{line.name}</span>
        <button type="button" className="fashion-remove" aria-label={`Remove ${line.name}`} onClick={() => dispatch({ type: 'remove', inventoryId: id })}>
          <Trash2 size={16} color="#ef4444" />
        </button>
      </div>
      <div className="fashion-line-body">
        <button type="button" className="btn btn-sm" onClick={() => dispatch({ type: 'step', inventoryId: id, direction: -1 })}>
          -
        </button>
        <span className="fashion-line-qty">
          {line.quantity} {line.unit}
        </span>
        <button type="button" className="btn btn-sm" onClick={() => dispatch({ type: 'step', inventoryId: id, direction: 1 })}>
          +
        </button>
        <input
          type="number"
          className="input fashion-price"
          aria-label={`Price of ${line.name}`}
          value={line.sellingPrice}
          onChange={(event) => dispatch({ type: 'price', inventoryId: id, text: event.target.value })}
        />
        <span className="fashion-line-amount">{formatNaira(lineAmount(line))}</span>
      </div>
    </li>
  );
}

/** The tailoring till: items sold by quarter steps of their own unit, capped at the stock, through the offline queue. */
export function FashionPosScreen() {
  const [search, setSearch] = useState('');
  const [category, setCategory] = useState('');
  const [cart, dispatch] = useReducer(cartReducer, []);
  const [paymentMethod, setPaymentMethod] = useState<FashionPaymentMethod>('cash');
  const [processing, setProcessing] = useState(false);
  const query = { search, category, status: 'active' as const };
  const items = useFashionList<FashionItem>('fashion_inventory', query, () => TailoringApi.getInventory(query));
  const add = useCallback((item: FashionItem) => dispatch({ type: 'add', item }), []);
  const total = cartTotal(cart);

  async function checkout() {
    setProcessing(true);
    const request = buildFashionSaleRequest(cart, paymentMethod);
    try {
      await createFashionSale(request);
      dispatch({ type: 'clear' });
      items.reload();
    } catch (failure) {
      window.alert(checkoutFailedText(failure));
    } finally {
      setProcessing(false);
    }
  }

  return (
    <div className="page fashion-page">
      <FashionOfflineBanner show={items.offline} text={POS_OFFLINE_TEXT} />
      <div className="fashion-pos">
        <section className="fashion-pos-left">
          <label className="fashion-search">
            <Search size={16} aria-hidden="true" />
            <input
              className="input"
              placeholder="Search fabrics, ready-wear, accessories..."
              value={search}
              onChange={(event) => setSearch(event.target.value)}
            />
          </label>
          <div className="fashion-chips" role="group" aria-label="Categories">
            {['', ...FashionCategories].map((key) => (
              <button
                key={key || 'all'}
                type="button"
                className={`fashion-chip${category === key ? ' fashion-chip-on' : ''}`}
                aria-pressed={category === key}
                onClick={() => setCategory(key)}
              >
                {key ? categoryLabel(key) : 'All'}
              </button>
            ))}
          </div>
          {items.loading ? (
            <div className="fashion-note">Loading items...</div>
          ) : items.list.length === 0 ? (
            <div className="fashion-note">No items available</div>
          ) : (
            <div className="fashion-grid">
              {items.list.map((item) => (
                <ItemCard key={recordId(item)} item={item} onAdd={add} />
              ))}
            </div>
          )}
        </section>
        <section className="fashion-terminal">
          <h2 className="panel-title">Fashion POS Terminal</h2>
          {cart.length === 0 ? (
            <div className="fashion-note">Cart is empty</div>
          ) : (
            <ul className="fashion-lines">
              {cart.map((line) => (
                <CartLineRow key={line.inventoryId} line={line} dispatch={dispatch} />
              ))}
            </ul>
          )}
          <div className="fashion-total">
            <span>Total:</span>
            <strong data-testid="fashion-total">{formatNaira(total)}</strong>
          </div>
          <select
            className="select"
            aria-label="Payment method"
            value={paymentMethod}
            onChange={(event) => setPaymentMethod(event.target.value as FashionPaymentMethod)}
          >
            {PAYMENT_CHOICES.map((choice) => (
              <option key={choice.value} value={choice.value}>
                {choice.label}
              </option>
            ))}
          </select>
          <button
            type="button"
            className="btn btn-primary fashion-pay"
            disabled={processing || cart.length === 0}
            onClick={() => void checkout()}
          >
            {processing ? 'Processing...' : `Pay ${formatNaira(total)}`}
          </button>
        </section>
      </div>
    </div>
  );
}
