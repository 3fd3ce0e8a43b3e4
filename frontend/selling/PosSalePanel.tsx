import { formatNaira } from '../core/widgets/formatNaira';
import type { Customer } from '../customers/Customer';
import { CustomerPicker } from './CustomerPicker';
import { amountOrZero } from './money';
import { PAYMENT_MODES, type SaleState } from './saleTypes';

export type SalePatch = (patch: Partial<SaleState>) => void;

/** The customer-and-discount section of the cart footer. */
export function PosCustomerSection({
  sale,
  patch,
  onAddCustomer,
}: {
  sale: SaleState;
  patch: SalePatch;
  onAddCustomer: () => void;
}) {
  const modeButton = (mode: SaleState['customerMode'], label: string) => (
    <button
      type="button"
      className={`btn btn-sm pos-toggle${sale.customerMode === mode ? ' active' : ''}`}
      aria-pressed={sale.customerMode === mode}
      onClick={() => patch({ customerMode: mode, selectedCustomer: null })}
    >
      {label}
    </button>
  );
  return (
    <div className="pos-section">
      <div className="pos-toggle-row">
        {modeButton('walkin', 'Walk-in')}
        {modeButton('existing', 'Select Customer')}
      </div>
      {sale.customerMode === 'existing' ? (
        <CustomerPicker
          selected={sale.selectedCustomer}
          onSelect={(c: Customer | null) => patch({ selectedCustomer: c })}
          onAddNew={onAddCustomer}
        />
      ) : (
        <div className="pos-walkin">
          <input className="input" aria-label="Customer Name" placeholder="Customer Name" value={sale.customerName} onChange={(e) => patch({ customerName: e.target.value })} />
          <input className="input" aria-label="Phone No" placeholder="Phone No" value={sale.customerPhone} onChange={(e) => patch({ customerPhone: e.target.value })} />
          <input
            className="input"
            aria-label="Email Address (Optional)"
            placeholder="Email Address (Optional)"
            value={sale.customerEmail}
            onChange={(e) => patch({ customerEmail: e.target.value })}
          />
          <label className="pos-check">
            <input type="checkbox" checked={sale.saveAsCustomer} onChange={(e) => patch({ saveAsCustomer: e.target.checked })} /> Save as customer
          </label>
        </div>
      )}
      <div className="field">
        <label htmlFor="pos-global-discount">
          Global Discount <span className="muted">Applied to whole order</span>
        </label>
        <div className="pos-prefixed">
          <span>₦</span>
          <input
            id="pos-global-discount"
            className="input"
            type="number"
            placeholder="0"
            value={sale.globalDiscount}
            onChange={(e) => patch({ globalDiscount: e.target.value })}
          />
        </div>
      </div>
    </div>
  );
}

/** The payment buttons and the inputs of the chosen mode. */
export function PosPaymentSection({ sale, patch, total }: { sale: SaleState; patch: SalePatch; total: number }) {
  const mode = sale.paymentMethod;
  return (
    <div className="pos-section">
      <div className="pos-modes" role="group" aria-label="Payment">
        {PAYMENT_MODES.map((m) => (
          <button
            key={m}
            type="button"
            className={`btn btn-sm pos-mode${mode === m ? ' active' : ''}`}
            aria-pressed={mode === m}
            onClick={() => patch({ paymentMethod: m })}
          >
            {m}
          </button>
        ))}
      </div>
      {mode === 'SPLIT' && (
        <div className="pos-split">
          <label className="field">
            <span className="field-label">Cash</span>
            <input className="input" type="number" aria-label="Cash" value={sale.splitCash} onChange={(e) => patch({ splitCash: e.target.value })} />
          </label>
          <label className="field">
            <span className="field-label">Bank</span>
            <input className="input" type="number" aria-label="Bank" value={sale.splitBank} onChange={(e) => patch({ splitBank: e.target.value })} />
          </label>
        </div>
      )}
      {mode === 'PARTIAL' && (
        <div>
          <label className="field">
            <span className="field-label">Amount received now</span>
            <input
              className="input"
              type="number"
              aria-label="Amount received now"
              value={sale.amountReceived}
              onChange={(e) => patch({ amountReceived: e.target.value })}
            />
          </label>
          <div className="pos-balance">Balance owed: {formatNaira(Math.max(0, total - amountOrZero(sale.amountReceived)))}</div>
        </div>
      )}
      {mode === 'DEBT' && (
        <div className="pos-debt-note">Full amount ({formatNaira(total)}) will be recorded as customer debt.</div>
      )}
    </div>
  );
}
