import { useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { Printer } from 'lucide-react';
import logoUrl from '../assets/logo.png';
import { useSessionStore } from '../core/session/SessionStore';
import { useDocumentBranding } from '../core/session/documentBranding';
import { formatNaira } from '../core/widgets/formatNaira';
import { formatDateTime } from '../core/widgets/formatDate';
import { amountOrZero } from './money';
import {
  isPendingSale,
  lineCategory,
  lineName,
  lineQuantity,
  lineUnitPrice,
  receiptCustomer,
  receiptDiscount,
  receiptHeader,
  receiptLineTotal,
  receiptMethod,
  receiptNumber,
  receiptTotal,
  type ReceiptUser,
} from './receiptValues';
import type { Sale } from './saleTypes';
import './ReceiptDialog.css';

const MM_PER_PX = 25.4 / 96;

/** The printed page is 80 mm wide and as long as the slip. */
function usePageSizeFor(panel: React.RefObject<HTMLDivElement | null>, sale: Sale | null): string {
  const [heightMm, setHeightMm] = useState(200);
  useLayoutEffect(() => {
    const el = panel.current;
    if (!el) return;
    const measure = () => {
      // Measured on screen, where the slip is a little wider than on paper and
      // wraps less: the allowance keeps a printed slip on one page.
      const px = el.scrollHeight;
      if (px > 0) setHeightMm(Math.ceil(px * MM_PER_PX * 1.25) + 10);
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [panel, sale]);
  return `@page { size: 80mm ${heightMm}mm; margin: 0; }`;
}

export interface ReceiptDialogProps {
  sale: Sale | null | undefined;
  onClose: () => void;
}

export function ReceiptDialog({ sale, onClose }: ReceiptDialogProps) {
  const panel = useRef<HTMLDivElement>(null);
  const user = useSessionStore((s) => s.user) as ReceiptUser | null;
  const profileLogo = useDocumentBranding().logo;
  const pageRule = usePageSizeFor(panel, sale ?? null);
  if (!sale) return null;

  const header = receiptHeader(user, sale);
  const pending = isPendingSale(sale);
  const method = receiptMethod(sale);
  const discount = receiptDiscount(sale);
  const customer = receiptCustomer(sale);
  const split = sale.isSplitPayment && sale.splitPayment ? sale.splitPayment : null;

  return createPortal(
    <div className="receipt-overlay" role="dialog" aria-modal="true" aria-label="Receipt">
      <style>{pageRule}</style>
      <div className="receipt-panel" ref={panel} data-print-area>
        <div className="receipt-controls receipt-noprint">
          <button type="button" className="btn btn-sm" onClick={onClose}>
            Close
          </button>
          <button type="button" className="btn btn-sm receipt-print-btn" onClick={() => window.print()}>
            <Printer size={14} /> Print Receipt
          </button>
        </div>
        {pending && <div className="receipt-pending receipt-noprint">⚠ PENDING SYNC — will upload once back online</div>}

        <div className="receipt-paper" data-testid="receipt">
          <div className="receipt-head">
            <img className="receipt-logo" src={profileLogo || logoUrl} alt="" />
            {!profileLogo && (
              <div className="receipt-logo-hint receipt-noprint">
                Upload your logo in Settings to use your custom receipt branding.
              </div>
            )}
            <div className="receipt-business">{header.businessName}</div>
            {header.branchName && <div className="receipt-branch">{header.branchName}</div>}
            <div>{header.address}</div>
            <div>
              Tel: {header.phone}
              {header.email && ` | Email: ${header.email}`}
            </div>
            <div className="receipt-served">Served By: {header.servedBy}</div>
          </div>
          <hr className="receipt-rule" />

          <div className="receipt-row">
            <div>
              <div className="receipt-label">Receipt No.</div>
              <strong>{receiptNumber(sale)}</strong>
            </div>
            <div style={{ textAlign: 'right' }}>
              <div className="receipt-label">Date</div>
              <span>{formatDateTime(sale.date || sale.createdAt || new Date())}</span>
            </div>
          </div>

          {customer && (
            <>
              <hr className="receipt-rule" />
              <div className="receipt-row">
                <div>
                  <div className="receipt-label">Customer</div>
                  <strong>{customer}</strong>
                </div>
                {sale.customerPhone && <span>{sale.customerPhone}</span>}
              </div>
            </>
          )}
          <hr className="receipt-rule" />

          <table className="receipt-items">
            <thead>
              <tr>
                <th>Item</th>
                <th className="qty">Qty</th>
                <th className="num">Unit</th>
                <th className="num">Total</th>
              </tr>
            </thead>
            <tbody>
              {(sale.items ?? []).map((line, i) => {
                const category = lineCategory(line);
                return (
                  <tr key={i}>
                    <td>
                      <div className="receipt-item-name">{lineName(line)}</div>
                      <div className="receipt-item-meta">
                        {line.packageType}
                        {category && ` | ${category}`}
                      </div>
                    </td>
                    <td className="qty">{lineQuantity(line)}</td>
                    <td className="num">{formatNaira(lineUnitPrice(line))}</td>
                    <td className="num">
                      <strong>{formatNaira(receiptLineTotal(line))}</strong>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
          <hr className="receipt-rule" />

          {discount > 0 && (
            <div className="receipt-row receipt-discount">
              <span>Total Discount</span>
              <span>-{formatNaira(discount)}</span>
            </div>
          )}
          <div className="receipt-row receipt-total">
            <span>TOTAL</span>
            <span>{formatNaira(receiptTotal(sale))}</span>
          </div>
          <div className="receipt-row receipt-via">
            <span>Paid via {method}</span>
            {split && (
              <span style={{ textAlign: 'right' }}>
                Cash: {formatNaira(amountOrZero(split.cash))}
                <br />
                Bank: {formatNaira(amountOrZero(split.bank))}
              </span>
            )}
          </div>

          {(method === 'partial' || method === 'debt') && (
            <div className={`receipt-box receipt-box-${method}`}>
              <div className="receipt-box-title">{method === 'partial' ? 'Partial Paid' : 'Recorded as Debt'}</div>
              <div className="receipt-row">
                <span>{method === 'partial' ? 'Paid' : 'Paid so far'}</span>
                <span>{formatNaira(amountOrZero(sale.amountPaid))}</span>
              </div>
              <div className="receipt-row receipt-balance">
                <span>Balance</span>
                <span>{formatNaira(amountOrZero(sale.balanceAmount))}</span>
              </div>
            </div>
          )}
          <hr className="receipt-rule" />
          <div className="receipt-foot">
            <div className="receipt-thanks">Thank you for your patronage!</div>
            <div className="receipt-again">Please come back again.</div>
          </div>
        </div>
      </div>
    </div>,
    document.body,
  );
}
