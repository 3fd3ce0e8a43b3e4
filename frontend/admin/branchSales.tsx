import { formatDateTime } from '../core/widgets/formatDate';
import { formatNaira } from '../core/widgets/formatNaira';

export interface BranchSale {
  _id?: string;
  createdAt?: string;
  invoiceNo?: string;
  customerName?: string;
  paymentMethod?: string;
  totalAmount?: number;
}

/** The sale's `invoiceNo`, else `missing`: in the sales list the last 8 characters of `_id` in capitals. */
export function receiptNumber(sale: BranchSale, missing: 'id' | 'dash'): string {
  if (sale.invoiceNo) return sale.invoiceNo;
  if (missing === 'dash') return '—';
  return (sale._id ?? '').slice(-8).toUpperCase();
}

function capitalised(text: string | undefined): string {
  return text ? text.charAt(0).toUpperCase() + text.slice(1) : '';
}

export function BranchSalesTable({ sales, missingInvoice }: { sales: readonly BranchSale[]; missingInvoice: 'id' | 'dash' }) {
  return (
    <table className="data-table">
      <thead>
        <tr>
          <th>Date</th>
          <th>Receipt No.</th>
          <th>Customer</th>
          <th>Payment</th>
          <th className="number">Total</th>
        </tr>
      </thead>
      <tbody>
        {sales.map((sale, position) => (
          <tr key={sale._id ?? position}>
            <td>{formatDateTime(sale.createdAt)}</td>
            <td>{receiptNumber(sale, missingInvoice)}</td>
            <td>{sale.customerName || 'Walk-in'}</td>
            <td>{capitalised(sale.paymentMethod)}</td>
            <td className="number">
              <strong>{formatNaira(sale.totalAmount)}</strong>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
