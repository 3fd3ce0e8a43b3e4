import { ApiClient } from '../api/ApiClient';
import type { BranchRef } from './branchRef';

const branchPath = (id: string) => `/branches/${encodeURIComponent(id)}`;

/** The business's branches; each call resolves with the answer's body. */
export const BranchesApi = {
  getBranches: () => ApiClient.get<BranchRef[] | { data: BranchRef[] }>('/branches').then((r) => r.data),
  getBranchById: (id: string) => ApiClient.get<unknown>(branchPath(id)).then((r) => r.data),
  getBranchMetrics: (id: string) => ApiClient.get<unknown>(`${branchPath(id)}/metrics`).then((r) => r.data),
  createBranch: (body: Record<string, unknown>) => ApiClient.post<unknown>('/branches', body).then((r) => r.data),
  updateBranch: (id: string, body: Record<string, unknown>) =>
    ApiClient.patch<unknown>(branchPath(id), body).then((r) => r.data),
  deleteBranch: (id: string) => ApiClient.delete<unknown>(branchPath(id)).then((r) => r.data),
};
