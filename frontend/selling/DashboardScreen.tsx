import { useEffect, useRef, useState } from 'react';
import { formatNumber } from '../core/widgets/formatNumber';
import { payloadOf } from '../core/api/envelope';
import { useSessionStore } from '../core/session/SessionStore';
import { useCollectionsStore } from '../core/sync/CollectionsStore';
import { formatNaira } from '../core/widgets/formatNaira';
import type { PageProps } from '../core/workspace/pageTypes';
import { IconByName } from '../core/workspace/IconByName';
import { DoughnutChart } from '../core/charts/DoughnutChart';
import { LineChart } from '../core/charts/LineChart';
import { WellnessGauge } from './WellnessGauge';
import { DashboardApi } from './DashboardApi';
import { DashboardPanel } from './DashboardPanel';
import { DraftSalesPanel } from './DraftSalesPanel';
import { amountOrZero } from './money';
import './dashboard.css';

export interface DashboardStats {
  todaySales: number;
  todayProfit: number;
  todayCount: number;
  itemCount: number;
  weeklyTrends: { name: string; total?: number }[];
  topSellingItems: { id?: string; name?: string; quantitySold?: number; revenue?: number }[];
  categoryDistribution: { name?: string; value?: number }[];
}

const ZERO: DashboardStats = {
  todaySales: 0, todayProfit: 0, todayCount: 0, itemCount: 0, weeklyTrends: [], topSellingItems: [], categoryDistribution: [],
};

/** Missing lists are empty lists, so a partial answer never breaks the page. */
function readStats(body: unknown): DashboardStats {
  const s = (payloadOf<Partial<DashboardStats> | null>(body) ?? {}) as Partial<DashboardStats>;
  const list = <T,>(v: T[] | undefined) => (Array.isArray(v) ? v : []);
  return {
    todaySales: amountOrZero(s.todaySales),
    todayProfit: amountOrZero(s.todayProfit),
    todayCount: amountOrZero(s.todayCount),
    itemCount: amountOrZero(s.itemCount),
    weeklyTrends: list(s.weeklyTrends),
    topSellingItems: list(s.topSellingItems),
    categoryDistribution: list(s.categoryDistribution),
  };
}


function StatCard({ label, value, icon }: { label: string; value: number; icon: string }) {
  const money = label.includes('Sales') || label.includes('Profit');
  const change = 0; // there are no comparison figures yet
  return (
    <div className="summary-card dash-stat">
      <IconByName name={icon} size={20} />
      <div className="summary-value">{money ? formatNaira(value) : formatNumber(value)}</div>
      <div className="summary-label">{label}</div>
      <div className={change >= 0 ? 'dash-up' : 'dash-down'}>
        {change >= 0 ? '↑' : '↓'} {Math.abs(change)}%
      </div>
    </div>
  );
}

export function DashboardScreen(_props: PageProps) {
  const user = useSessionStore((s) => s.user);
  const lastSyncTime = useCollectionsStore((s) => s.lastSyncTime);
  const [stats, setStats] = useState<DashboardStats>(ZERO);
  const [firstLoad, setFirstLoad] = useState(true);
  const branchRef = useRef<string | undefined>(undefined);
  branchRef.current = user?.branchId || user?.business?.branches?.[0]?.id || undefined;

  useEffect(() => {
    let live = true;
    DashboardApi.getDashboard(branchRef.current)
      .then((body) => live && setStats(readStats(body)))
      .catch((error) => console.error('Failed to fetch dashboard analytics:', error))
      .finally(() => live && setFirstLoad(false));
    return () => {
      live = false;
    };
  }, [lastSyncTime]);

  if (firstLoad) return <div className="page muted">Loading dashboard...</div>;

  return (
    <div className="page dashboard">
      <div className="dash-stats">
        <StatCard label="Today's Sales" value={stats.todaySales} icon="CreditCard" />
        <StatCard label="Today's Profit" value={stats.todayProfit} icon="TrendingUp" />
        <StatCard label="Today's Orders" value={stats.todayCount} icon="ShoppingCart" />
        <StatCard label="Total Inventory Items" value={stats.itemCount} icon="Package" />
      </div>
      <div className="dash-grid">
        {stats.weeklyTrends.length > 0 && (
          <DashboardPanel title="Revenue Trend" subtitle="Daily revenue trends (last 7 days)" action="View Details →">
            <LineChart
              labels={stats.weeklyTrends.map((t) => String(t.name))}
              data={stats.weeklyTrends.map((t) => amountOrZero(t.total))}
              label="Revenue"
              color="#2563B0"
              height={220}
            />
          </DashboardPanel>
        )}
        <DashboardPanel title="Business Wellness" action="Details →">
          <WellnessGauge score={85} />
        </DashboardPanel>
        {stats.topSellingItems.length > 0 && (
          <DashboardPanel title="Top Selling Items" action="See All →">
            <ul className="dash-list">
              {stats.topSellingItems.map((item, i) => (
                <li key={item.id ?? i} className="dash-row">
                  <span className="dash-dot" />
                  <div>
                    <strong>{item.name || 'Unknown Item'}</strong> - {amountOrZero(item.quantitySold)} sold
                    <div className="muted">{formatNaira(Math.round(amountOrZero(item.revenue)))}</div>
                  </div>
                </li>
              ))}
            </ul>
          </DashboardPanel>
        )}
        <DraftSalesPanel />
        <DashboardPanel title="Alerts & Notifications" action="Manage →">
          <div className="muted">No active alerts.</div>
        </DashboardPanel>
      </div>
      {stats.categoryDistribution.length > 0 && (
        <DashboardPanel title="Category Distribution">
          <DoughnutChart
            labels={stats.categoryDistribution.map((c) => c.name || 'Other')}
            data={stats.categoryDistribution.map((c) => amountOrZero(c.value))}
            height={220}
            formatValue={formatNumber}
          />
        </DashboardPanel>
      )}
    </div>
  );
}
