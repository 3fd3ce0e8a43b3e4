import { useEffect, useState } from 'react';
import { ArrowLeft, Printer } from 'lucide-react';
import { payloadOf } from '../core/api/envelope';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge, type BadgeTone } from '../core/widgets/Badge';
import { formatNaira } from '../core/widgets/formatNaira';
import { formatDateTime } from '../core/widgets/formatDate';
import type { PageProps } from '../core/workspace/pageTypes';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { amountOrZero } from './money';
import { ReceiptDialog } from './ReceiptDialog';
import { SalesApi } from './SalesApi';
import type { Sale, SaleItem } from './saleTypes';

const METHOD_TONES: Record<string, BadgeTone> = { cash: 'success', bank: 'info', partial: 'warning', debt: 'danger' };

export function PaymentMethodBadge({ method }: { method?: string }) {
  const m = method ?? '';
  return <Badge tone={METHOD_TONES[m] ?? 'info'}>{m.toUpperCase()}</Badge>;
}

function detailLineName(line: SaleItem): string {
  if (line.itemId && typeof line.itemId === 'object' && line.itemId.name) return line.itemId.name;
  return line.name || 'Item';
}

export function SaleDetailScreen({ params }: PageProps) {
  const saleId = String(params?.saleId ?? '');
  const [sale, setSale] = useState<Sale | null>(null);
  const [loading, setLoading] = useState(true);
  const [receiptOpen, setReceiptOpen] = useState(false);
  const openTab = useWorkspaceStore((s) => s.openTab);

  useEffect(() => {
    let live = true;
    setLoading(true);
    SalesApi.getSaleById(saleId)
      .then((body) => live && setSale(payloadOf<Sale | null>(body) || null))
      .catch((error) => {
        console.error('[SaleDetail] failed to load', error);
        ToastCenter.error('Failed to load order details.');
        if (live) setSale(null);
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [saleId]);

  if (loading) return <div className="page muted">Loading order…</div>;
  if (!sale) return <div className="page muted">Order not found.</div>;

  const lines = sale.items ?? [];
  const subtotal = lines.reduce((sum, l) => sum + amountOrZero(l.sellingPrice) * amountOrZero(l.quantity), 0);
  const discount = amountOrZero(sale.globalDiscount) || amountOrZero(sale.totalDiscount);
  const method = sale.paymentMethod ?? '';
  const branch = sale.branchId && typeof sale.branchId === 'object' ? sale.branchId.branchName || sale.branchId.location || '—' : '—';
  const cashier = sale.cashierId && typeof sale.cashierId === 'object' ? sale.cashierId.name || '—' : sale.salesperson || '—';
  const split = sale.isSplitPayment && sale.splitPayment ? sale.splitPayment : null;

  return (
    <div className="page">
      <header className="page-header">
        <div style={{ display: 'flex', alignItems: 'center', gap: 12 }}>
          <button type="button" className="btn btn-sm" onClick={() => openTab('sales_history')}>
            <ArrowLeft size={14} /> Back
          </button>
          <h1 className="page-title">Order {sale.invoiceNo || sale._id.slice(-8).toUpperCase()}</h1>
          <PaymentMethodBadge method={method} />
        </div>
        <button type="button" className="btn btn-primary" onClick={() => setReceiptOpen(true)}>
          <Printer size={14} /> Print Receipt
        </button>
      </header>

      <div style={{ display: 'grid', gridTemplateColumns: 'repeat(4, minmax(0, 1fr))', gap: 12 }}>
        {[
          ['Date', formatDateTime(sale.createdAt)],
          ['Customer', sale.customerName || 'Walk-in Customer'],
          ['Branch', branch],
          ['Cashier', cashier],
        ].map(([label, value]) => (
          <div key={label} className="summary-card" style={{ padding: 16 }}>
            <div className="summary-label">{label}</div>
            <div style={{ fontWeight: 700 }}>{value}</div>
          </div>
        ))}
      </div>

      <table className="data-table">
        <thead>
          <tr>
            <th>Item</th>
            <th>Package</th>
            <th style={{ textAlign: 'right' }}>Qty</th>
            <th style={{ textAlign: 'right' }}>Unit Price</th>
            <th style={{ textAlign: 'right' }}>Discount</th>
            <th style={{ textAlign: 'right' }}>Total</th>
          </tr>
        </thead>
        <tbody>
          {lines.map((line, i) => {
            const lineDiscount = amountOrZero(line.discount);
            return (
              <tr key={i}>
                <td>{detailLineName(line)}</td>
                <td>{line.packageType || '—'}</td>
                <td style={{ textAlign: 'right' }}>{amountOrZero(line.quantity)}</td>
                <td style={{ textAlign: 'right' }}>{formatNaira(amountOrZero(line.sellingPrice))}</td>
                <td style={{ textAlign: 'right' }}>{lineDiscount ? `-${formatNaira(lineDiscount)}` : '—'}</td>
                <td style={{ textAlign: 'right' }}>
                  {formatNaira(amountOrZero(line.sellingPrice) * amountOrZero(line.quantity) - lineDiscount)}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>

      <dl className="sd-totals" style={{ marginLeft: 'auto', minWidth: 260, display: 'grid', gridTemplateColumns: '1fr auto', gap: 6 }}>
        <dt>Subtotal</dt>
        <dd>{formatNaira(subtotal)}</dd>
        {discount > 0 && (
          <>
            <dt style={{ color: 'var(--danger)' }}>Discount</dt>
            <dd style={{ color: 'var(--danger)' }}>-{formatNaira(discount)}</dd>
          </>
        )}
        <dt>
          <strong>Total</strong>
        </dt>
        <dd>
          <strong>{formatNaira(amountOrZero(sale.totalAmount ?? sale.total))}</strong>
        </dd>
        {(method === 'partial' || method === 'debt') && (
          <>
            <dt>Amount Paid</dt>
            <dd>{formatNaira(amountOrZero(sale.amountPaid))}</dd>
            <dt style={{ color: 'var(--danger)' }}>Balance Owed</dt>
            <dd style={{ color: 'var(--danger)' }}>{formatNaira(amountOrZero(sale.balanceAmount))}</dd>
          </>
        )}
        {split && (
          <>
            <dt>Cash</dt>
            <dd>{formatNaira(amountOrZero(split.cash))}</dd>
            <dt>Bank</dt>
            <dd>{formatNaira(amountOrZero(split.bank))}</dd>
          </>
        )}
      </dl>

      <ReceiptDialog sale={receiptOpen ? sale : null} onClose={() => setReceiptOpen(false)} />
    </div>
  );
}
