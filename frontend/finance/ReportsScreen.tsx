import { useCallback, useEffect, useReducer, useRef } from 'react';
import { listOf } from '../core/api/envelope';
import { ChartPalette } from '../core/charts/ChartPalette';
import { DoughnutChart } from '../core/charts/DoughnutChart';
import { LineChart } from '../core/charts/LineChart';
import { ToastCenter } from '../core/toast/ToastCenter';
import { formatNaira } from '../core/widgets/formatNaira';
import type { PageProps } from '../core/workspace/pageTypes';
import { BranchesApi } from '../core/branches/BranchesApi';
import { BarChart } from './BarChart';
import { exportReport } from './reportExport';
import { amountOf, namedValues, periodOf, periodRows, ReportPeriods, summaryFigures, type AggregatedReport } from './reportPeriods';
import { ReportsApi } from './ReportsApi';
import { branchOptions, initialReportsState, reportsReducer } from './reportsState';
import './reports.css';

function SummaryCard({ label, value, color }: { label: string; value: string; color?: string }) {
  return (
    <div className="summary-card">
      <div className="summary-label">{label}</div>
      <div className="summary-value" style={color ? { color } : undefined}>
        {value}
      </div>
    </div>
  );
}

export function ReportsScreen(_props: PageProps) {
  const [state, dispatch] = useReducer(reportsReducer, initialReportsState);
  const ticket = useRef(0);

  const load = useCallback(async (branch: string) => {
    const mine = ++ticket.current;
    dispatch({ type: 'loadStarted', branch });
    try {
      const body = (await ReportsApi.getAggregatedReports({ branchId: branch || undefined })) as AggregatedReport;
      if (mine === ticket.current) dispatch({ type: 'loadSucceeded', branch, report: body ?? {} });
    } catch {
      if (mine !== ticket.current) return;
      ToastCenter.error('Failed to load reports.');
      dispatch({ type: 'loadFailed' });
    }
  }, []);

  useEffect(() => {
    void load('');
    BranchesApi.getBranches()
      .then((body) => dispatch({ type: 'branchesLoaded', branches: branchOptions(listOf(body)) }))
      .catch(() => undefined);
    return () => {
      ticket.current += 1;
    };
  }, [load]);

  if (state.loading) return <div className="page"><p className="muted">Loading reports…</p></div>;

  const period = periodOf(state.period);
  const rows = periodRows(state.report, state.period);
  const labels = rows.map((r) => String(r[period.periodKey] ?? ''));
  const summary = summaryFigures(state.report);
  const payments = namedValues(state.report?.paymentMethods);
  const categories = namedValues(state.report?.expenseCategories);

  return (
    <div className="page reports-page">
      <div className="page-header">
        <h1 className="page-title">Reports &amp; Analytics</h1>
        <div className="page-actions">
          <select className="select" aria-label="Branch" value={state.branch} onChange={(e) => void load(e.target.value)}>
            <option value="">All Branches</option>
            {state.branches.map((b) => (
              <option key={b.value} value={b.value}>
                {b.label}
              </option>
            ))}
          </select>
          <button
            type="button"
            className="btn btn-primary"
            onClick={() => exportReport(rows, state.period).catch(() => ToastCenter.error('Failed to export report.'))}
          >
            Export Report
          </button>
        </div>
      </div>

      <div className="reports-cards">
        <SummaryCard label="Total Gross Sales" value={formatNaira(summary.totalGrossSales)} color="var(--brand-blue-light)" />
        <SummaryCard label="Total Expenses" value={formatNaira(summary.totalExpenses)} color="var(--danger)" />
        <SummaryCard label="Net Profit" value={formatNaira(summary.totalNetProfit)} color="var(--success)" />
        <SummaryCard label="Transactions" value={summary.salesCount.toLocaleString()} />
      </div>

      <div className="reports-choices">
        {ReportPeriods.map((p) => (
          <button
            key={p.key}
            type="button"
            className={`btn btn-sm${p.key === state.period ? ' reports-chosen' : ''}`}
            aria-pressed={p.key === state.period}
            onClick={() => dispatch({ type: 'periodChosen', period: p.key })}
          >
            {p.label}
          </button>
        ))}
      </div>

      <div className="panel">
        <div className="reports-panel-head">
          <h2 className="panel-title">Sales vs Expenses — {period.label}</h2>
          <div className="reports-choices">
            {(['chart', 'table'] as const).map((view) => (
              <button
                key={view}
                type="button"
                className={`btn btn-sm${view === state.view ? ' reports-chosen' : ''}`}
                aria-pressed={view === state.view}
                onClick={() => dispatch({ type: 'viewChosen', view })}
              >
                {view === 'chart' ? 'Graph Charts' : 'Table'}
              </button>
            ))}
          </div>
        </div>
        {state.view === 'chart' ? (
          <>
            <h3 className="panel-subtitle">Revenue vs Expenses</h3>
            <BarChart
              height={260}
              labels={labels}
              datasets={[
                { label: 'Sales', data: rows.map((r) => amountOf(r.sales)), color: ChartPalette.sales },
                { label: 'Expenses', data: rows.map((r) => amountOf(r.expenses)), color: ChartPalette.expenses },
              ]}
            />
            <h3 className="panel-subtitle">Profit Margin Trend</h3>
            <LineChart labels={labels} data={rows.map((r) => amountOf(r.profit))} label="Profit" color={ChartPalette.profit} height={220} fill />
          </>
        ) : rows.length === 0 ? (
          <p className="muted">No data for this period.</p>
        ) : (
          <table className="data-table">
            <thead>
              <tr>
                <th>Period</th>
                <th style={{ textAlign: 'right' }}>Sales</th>
                <th style={{ textAlign: 'right' }}>Expenses</th>
                <th style={{ textAlign: 'right' }}>Profit</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((r, i) => (
                <tr key={`${labels[i]}-${i}`}>
                  <td>{labels[i]}</td>
                  <td style={{ textAlign: 'right' }}>{formatNaira(amountOf(r.sales))}</td>
                  <td style={{ textAlign: 'right', color: 'var(--danger)' }}>{formatNaira(amountOf(r.expenses))}</td>
                  <td style={{ textAlign: 'right', color: 'var(--success)', fontWeight: 700 }}>{formatNaira(amountOf(r.profit))}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </div>

      <div className="reports-split">
        <div className="panel">
          <h2 className="panel-title">Payment Methods</h2>
          <DoughnutChart labels={payments.map((p) => String(p.name))} data={payments.map((p) => amountOf(p.value))} height={220} />
        </div>
        <div className="panel">
          <h2 className="panel-title">Expense Categories</h2>
          <DoughnutChart labels={categories.map((c) => String(c.name))} data={categories.map((c) => amountOf(c.value))} height={220} />
        </div>
      </div>
    </div>
  );
}
