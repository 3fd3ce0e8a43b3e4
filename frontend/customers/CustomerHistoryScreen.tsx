import { useCallback, useEffect, useReducer, useRef, useState } from 'react';
import { ArrowLeft } from 'lucide-react';
import { listOf, metaOf } from '../core/api/envelope';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { formatDate, formatDateTime } from '../core/widgets/formatDate';
import { formatNaira } from '../core/widgets/formatNaira';
import { DataTable, type TableColumn } from '../core/widgets/DataTable';
import { PeriodFilter } from '../core/widgets/PeriodFilter';
import type { PageProps } from '../core/workspace/pageTypes';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { receiptNumber } from '../selling/receiptValues';
import type { Sale } from '../selling/saleTypes';
import type { Customer } from './Customer';
import { CustomersApi } from './CustomersApi';
import { customerStatusTone } from './CustomerStatusBadge';
import {
  contactParts,
  historyReducer,
  initialHistory,
  itemNames,
  itemSummary,
  type CustomerSummary,
  type HistoryState,
  type TopProduct,
} from './customerHistory';
import './customerHistory.css';

const capitalised = (text: string | undefined) => (text ? text.charAt(0).toUpperCase() + text.slice(1) : '');

export function CustomerHistoryScreen({ params }: PageProps) {
  const customerId = String(params?.customerId ?? '');
  const customerName = typeof params?.customerName === 'string' ? params.customerName : '';
  const openTab = useWorkspaceStore((s) => s.openTab);
  const [customer, setCustomer] = useState<Customer | null>(null);
  const [state, dispatch] = useReducer(historyReducer, initialHistory);
  const ticket = useRef(0);

  useEffect(() => {
    let live = true;
    CustomersApi.getCustomer(customerId).then(
      (body) => live && setCustomer((body && typeof body === 'object' ? ((body as { data?: Customer }).data ?? body) : null) as Customer | null),
      () => undefined, // the header keeps the name the tab was opened with
    );
    return () => {
      live = false;
    };
  }, [customerId]);

  const load = useCallback(
    async ({ period, page, limit }: Pick<HistoryState, 'period' | 'page' | 'limit'>) => {
      // Answers come back in any order: only the latest request may fill the screen.
      const mine = ++ticket.current;
      dispatch({ type: 'loading' });
      try {
        const [summary, top, sales] = await Promise.all([
          CustomersApi.getCustomerSummary(customerId, period),
          CustomersApi.getCustomerTopProducts(customerId, { ...period, limit: 5 }),
          CustomersApi.getCustomerSales(customerId, { ...period, page, limit }),
        ]);
        if (mine !== ticket.current) return;
        dispatch({
          type: 'loaded',
          summary: (summary ?? null) as CustomerSummary | null,
          topProducts: Array.isArray(top) ? (top as TopProduct[]) : [],
          sales: listOf<Sale>(sales),
          meta: metaOf(sales) ?? { total: 0, page: 1, lastPage: 1, limit },
        });
      } catch {
        if (mine !== ticket.current) return;
        ToastCenter.error('Failed to load customer history.');
        dispatch({ type: 'failed' });
      }
    },
    [customerId],
  );

  const { period, page, limit } = state;
  useEffect(() => {
    void load({ period, page, limit });
  }, [load, period, page, limit]);

  const onPeriod = useCallback((range: HistoryState['period']) => dispatch({ type: 'period', period: range }), []);

  const { summary, topProducts, sales, meta } = state;
  const title = customer?.name || customerName || 'Customer';
  const columns: TableColumn<Sale>[] = [
    { title: 'Date', cell: (sale) => formatDateTime(sale.createdAt) },
    { title: 'Receipt No.', cell: (sale) => receiptNumber(sale) },
    { title: 'Items', cell: (sale) => itemSummary(sale.items), cellTitle: (sale) => itemNames(sale.items) },
    { title: 'Payment Method', cell: (sale) => capitalised(sale.paymentMethod) },
    { title: 'Total Amount', className: 'number', cell: (sale) => formatNaira(sale.totalAmount ?? 0) },
    {
      title: 'Actions',
      cell: (sale) => (
        <button
          type="button"
          className="btn btn-sm"
          onClick={() => openTab(`sale_detail:${sale._id}`, { title: sale.invoiceNo || 'Order', params: { saleId: sale._id } })}
        >
          View Order
        </button>
      ),
    },
  ];

  return (
    <div className="page customer-history">
      <div className="page-header">
        <div className="customer-history-title">
          <button type="button" className="btn btn-sm" onClick={() => openTab('customers')}>
            <ArrowLeft size={14} /> Back
          </button>
          <h1 className="page-title">{title}</h1>
          {customer && <Badge tone={customerStatusTone(customer.status || 'ACTIVE')}>{customer.status || 'ACTIVE'}</Badge>}
        </div>
      </div>
      {customer && (
        <div className="customer-history-contact muted">
          {contactParts(customer).map((part) => (
            <span key={part}>{part}</span>
          ))}
        </div>
      )}
      <PeriodFilter onChange={onPeriod} />
      {!state.loading && (
        <>
          <div className="customer-history-cards">
            <div className="summary-card edge-brand">
              <div className="summary-label">Total Purchases</div>
              <div className="summary-value">{summary?.totalPurchases ?? 0}</div>
            </div>
            <div className="summary-card edge-success">
              <div className="summary-label">Total Spent</div>
              <div className="summary-value">{formatNaira(summary?.totalSpent)}</div>
            </div>
            <div className="summary-card">
              <div className="summary-label">Avg Order Value</div>
              <div className="summary-value">{formatNaira(summary?.avgOrderValue)}</div>
            </div>
            <div className="summary-card edge-warning">
              <div className="summary-label">Last Purchase</div>
              <div className="summary-value">{formatDate(summary?.lastPurchaseDate ?? undefined)}</div>
            </div>
          </div>

          {topProducts.length > 0 && (
            <div className="panel customer-history-top">
              <div className="panel-title">Top Products Purchased</div>
              {topProducts.map((p) => (
                <div className="customer-history-product" key={p.itemId || p.name}>
                  <div>
                    <strong>{p.name}</strong>
                    <div className="muted">{`${p.totalQuantity} units · ${p.salesCount} orders`}</div>
                  </div>
                  <span>{formatNaira(p.totalAmountSpent)}</span>
                </div>
              ))}
            </div>
          )}
        </>
      )}
      <DataTable
        columns={columns}
        rows={sales}
        rowKey={(sale) => sale._id}
        loading={state.loading}
        emptyText="No sales found for this period."
        pager={{
          meta,
          onPageChange: (next) => dispatch({ type: 'page', page: next }),
          onLimitChange: (next) => dispatch({ type: 'limit', limit: next }),
          itemWord: 'sales',
        }}
      />
    </div>
  );
}
