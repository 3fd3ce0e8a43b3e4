import { useEffect, useState } from 'react';
import { payloadOf } from '../core/api/envelope';
import { BranchesApi } from '../core/branches/BranchesApi';
import { ToastCenter } from '../core/toast/ToastCenter';
import { DataTable } from '../core/widgets/DataTable';
import { formatNaira } from '../core/widgets/formatNaira';
import { branchSaleColumns, branchSaleKey, type BranchSale } from './branchSales';

interface BranchMetrics {
  summary?: { totalRevenue?: number; totalProfit?: number; totalSales?: number; staffCount?: number };
  weeklySales?: Array<{ _id?: string; count?: number; revenue?: number }>;
  topItems?: Array<{ _id?: string; totalQty?: number; totalRevenue?: number }>;
  recentSales?: BranchSale[];
}

const RECENT_SALE_COLUMNS = branchSaleColumns('dash');

type Loaded = { state: 'loading' } | { state: 'done'; metrics: BranchMetrics | null };

export function BranchAnalyticsTab({ branchId }: { branchId: string }) {
  const [loaded, setLoaded] = useState<Loaded>({ state: 'loading' });

  useEffect(() => {
    let live = true;
    setLoaded({ state: 'loading' });
    BranchesApi.getBranchMetrics(branchId)
      .then((body) => {
        const metrics = payloadOf<BranchMetrics | null | undefined>(body);
        if (live) setLoaded({ state: 'done', metrics: metrics && typeof metrics === 'object' ? metrics : null });
      })
      .catch(() => {
        if (!live) return;
        ToastCenter.error('Failed to load branch analytics.');
        setLoaded({ state: 'done', metrics: null });
      });
    return () => {
      live = false;
    };
  }, [branchId]);

  if (loaded.state === 'loading') return <p className="muted">Loading…</p>;
  const metrics = loaded.metrics;
  if (!metrics) return <p className="muted">No analytics available.</p>;
  const summary = metrics.summary ?? {};
  const weekly = metrics.weeklySales ?? [];
  const top = metrics.topItems ?? [];
  const recent = metrics.recentSales ?? [];

  return (
    <div className="branch-analytics">
      <div className="branch-cards">
        <div className="summary-card edge-brand">
          <div className="summary-label">Total Revenue</div>
          <div className="summary-value brand-light">{formatNaira(summary.totalRevenue ?? 0)}</div>
        </div>
        <div className="summary-card edge-success">
          <div className="summary-label">Total Profit</div>
          <div className="summary-value success-text">{formatNaira(summary.totalProfit ?? 0)}</div>
        </div>
        <div className="summary-card">
          <div className="summary-label">Total Sales</div>
          <div className="summary-value">{summary.totalSales ?? 0}</div>
        </div>
        <div className="summary-card">
          <div className="summary-label">Staff Count</div>
          <div className="summary-value">{summary.staffCount ?? 0}</div>
        </div>
      </div>
      <div className="branch-panels">
        <div className="panel">
          <h3 className="panel-title">Weekly Sales (Last 7 Days)</h3>
          {weekly.length === 0 ? (
            <p className="muted">No sales this week.</p>
          ) : (
            weekly.map((day, position) => (
              <div key={position} className="branch-line">
                <span>{day._id}</span>
                <span className="muted">{`${day.count ?? 0} sales`}</span>
                <span>{formatNaira(day.revenue)}</span>
              </div>
            ))
          )}
        </div>
        <div className="panel">
          <h3 className="panel-title">Top Selling Items</h3>
          {top.length === 0 ? (
            <p className="muted">No sales yet.</p>
          ) : (
            top.map((item, position) => (
              <div key={position} className="branch-line">
                <strong>{item._id}</strong>
                <span className="muted">{`${item.totalQty ?? 0} sold`}</span>
                <span>{formatNaira(item.totalRevenue)}</span>
              </div>
            ))
          )}
        </div>
      </div>
      <div className="panel">
        <h3 className="panel-title">Recent Sales</h3>
        <DataTable columns={RECENT_SALE_COLUMNS} rows={recent} rowKey={branchSaleKey} emptyText="No recent sales." />
      </div>
    </div>
  );
}
