import { ApiClient } from '../core/api/ApiClient';

export const ReportsApi = {
  /** The body as it comes: the report is not wrapped in `data`. */
  getAggregatedReports: (params: { branchId?: string }) =>
    ApiClient.get<unknown>('/analytics/aggregated-reports', { params: params.branchId ? { branchId: params.branchId } : undefined }).then(
      (r) => r.data,
    ),
};
