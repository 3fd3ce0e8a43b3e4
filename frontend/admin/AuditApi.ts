import { ApiClient } from '../core/api/ApiClient';

export interface AuditEntry {
  _id?: string;
  userId?: { name?: string; email?: string } | null;
  action?: string;
  module?: string;
  branch?: { branchName?: string } | null;
  ipAddress?: string | null;
  createdAt?: string;
}

/** The audit log; resolves with the answer's body ({data, meta}). */
export const AuditApi = {
  getAuditLogs: (query: { page: number; limit: number; action?: string }) =>
    ApiClient.get<unknown>('/audit-logs', { params: query }).then((r) => r.data),
};
