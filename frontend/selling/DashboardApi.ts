import { ApiClient } from '../core/api/ApiClient';

export const DashboardApi = {
  getDashboard: async (branchId?: string | null) =>
    (await ApiClient.get('/analytics/dashboard', { params: branchId ? { branchId } : undefined })).data,
};
