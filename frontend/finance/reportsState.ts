import type { AggregatedReport, PeriodKey } from './reportPeriods';

export interface BranchOption {
  value: string;
  label: string;
}

export interface ReportsState {
  report: AggregatedReport | null;
  /** The branch of the report shown ('' = all branches). */
  reportBranch: string;
  /** The branch chosen in the selector. */
  branch: string;
  branches: BranchOption[];
  loading: boolean;
  period: PeriodKey;
  view: 'chart' | 'table';
}

export type ReportsAction =
  | { type: 'branchesLoaded'; branches: BranchOption[] }
  | { type: 'loadStarted'; branch: string }
  | { type: 'loadSucceeded'; branch: string; report: AggregatedReport }
  | { type: 'loadFailed' }
  | { type: 'periodChosen'; period: PeriodKey }
  | { type: 'viewChosen'; view: 'chart' | 'table' };

export const initialReportsState: ReportsState = {
  report: null,
  reportBranch: '',
  branch: '',
  branches: [],
  loading: true,
  period: 'monthlyData',
  view: 'chart',
};

export function reportsReducer(state: ReportsState, action: ReportsAction): ReportsState {
  switch (action.type) {
    case 'branchesLoaded':
      return { ...state, branches: action.branches };
    case 'loadStarted':
      return { ...state, branch: action.branch, loading: true };
    case 'loadSucceeded':
      return { ...state, report: action.report, reportBranch: action.branch, branch: action.branch, loading: false };
    case 'loadFailed':
      // The figures on show are still the old branch's: the choice goes back to it, so
      // nothing is shown or exported under the name of a branch that did not load.
      return { ...state, branch: state.reportBranch, loading: false };
    case 'periodChosen':
      return { ...state, period: action.period };
    case 'viewChosen':
      return { ...state, view: action.view };
  }
}

/** A branch record as the branch list sends it: `branchName` or `name`, `_id` or `id`. */
export function branchOptions(list: unknown[]): BranchOption[] {
  return list.flatMap((raw) => {
    const b = (raw ?? {}) as Record<string, unknown>;
    const value = String(b._id ?? b.id ?? '');
    if (!value) return [];
    return [{ value, label: String(b.branchName ?? b.name ?? value) }];
  });
}
