export interface PeriodRow {
  sales?: number;
  expenses?: number;
  profit?: number;
  [periodField: string]: unknown;
}

export interface NamedValue {
  name: string;
  value: number;
}

export interface AggregatedReport {
  summary?: { totalGrossSales?: number; totalExpenses?: number; totalNetProfit?: number; salesCount?: number };
  dailyData?: PeriodRow[];
  monthlyData?: PeriodRow[];
  quarterly3Data?: PeriodRow[];
  quarterly6Data?: PeriodRow[];
  yearlyData?: PeriodRow[];
  paymentMethods?: NamedValue[];
  expenseCategories?: NamedValue[];
}

export type PeriodKey = 'dailyData' | 'monthlyData' | 'quarterly3Data' | 'quarterly6Data' | 'yearlyData';

export const ReportPeriods: readonly { key: PeriodKey; label: string; periodKey: string }[] = [
  { key: 'dailyData', label: 'Daily', periodKey: 'date' },
  { key: 'monthlyData', label: 'Monthly', periodKey: 'month' },
  { key: 'quarterly3Data', label: 'Last 3M', periodKey: 'month' },
  { key: 'quarterly6Data', label: 'Last 6M', periodKey: 'month' },
  { key: 'yearlyData', label: 'Yearly', periodKey: 'year' },
];

export function periodOf(key: PeriodKey) {
  return ReportPeriods.find((p) => p.key === key) ?? ReportPeriods[1];
}

/** The chosen series, oldest first: the service sends it newest first. */
export function periodRows(report: AggregatedReport | null, key: PeriodKey): PeriodRow[] {
  const rows = report?.[key];
  return Array.isArray(rows) ? [...rows].reverse() : [];
}

export const amountOf = (value: unknown): number => Number(value) || 0;

/** The four card figures; without a report every one is 0. */
export function summaryFigures(report: AggregatedReport | null) {
  const s = report?.summary ?? {};
  return {
    totalGrossSales: amountOf(s.totalGrossSales),
    totalExpenses: amountOf(s.totalExpenses),
    totalNetProfit: amountOf(s.totalNetProfit),
    salesCount: amountOf(s.salesCount),
  };
}

export function namedValues(list: unknown): NamedValue[] {
  return Array.isArray(list) ? (list as NamedValue[]) : [];
}
