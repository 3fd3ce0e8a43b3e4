import { useState } from 'react';
import { usePagedResource } from '../core/offline/usePagedResource';
import { Badge } from '../core/widgets/Badge';
import { PaginationBar } from '../core/widgets/PaginationBar';
import { formatDateTime } from '../core/widgets/formatDate';
import type { PageProps } from '../core/workspace/pageTypes';
import './admin.css';
import { AuditApi, type AuditEntry } from './AuditApi';

interface AuditFilters {
  action: string;
}

/** "—" for an entry without a branch or with the service's "N/A". */
export function auditBranchName(entry: Pick<AuditEntry, 'branch'>): string {
  const name = entry.branch?.branchName;
  return name && name !== 'N/A' ? name : '—';
}

function capitalisedWords(text: string | undefined): string {
  return (text ?? '').replace(/\b\w/g, (c) => c.toUpperCase());
}

export function AuditLogsScreen(_props: PageProps) {
  const [search, setSearch] = useState('');
  const list = usePagedResource<AuditEntry, AuditFilters>({
    filters: { action: search },
    load: ({ action, page, limit }) => AuditApi.getAuditLogs({ page, limit, ...(action ? { action } : {}) }),
    cacheKey: (q) => `audit-logs:${q.action}:${q.page}:${q.limit}`,
    failureMessage: 'Failed to load audit logs.',
  });

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Audit Logs</h1>
        <div className="page-actions">
          <input
            className="input audit-search"
            type="search"
            aria-label="Search by action"
            placeholder="Search by action…"
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
        </div>
      </div>
      <div className="panel">
        {list.loading ? (
          <p className="muted">Loading…</p>
        ) : list.rows.length === 0 ? (
          <p className="muted">No audit activity found.</p>
        ) : (
          <table className="data-table">
            <thead>
              <tr>
                {['User', 'Action', 'Module', 'Branch', 'IP Address', 'Timestamp'].map((title) => (
                  <th key={title}>{title}</th>
                ))}
              </tr>
            </thead>
            <tbody>
              {list.rows.map((entry, position) => (
                <tr key={entry._id ?? position}>
                  <td>
                    <strong>{entry.userId?.name || 'System'}</strong>
                    {entry.userId && <div className="audit-email">{entry.userId.email}</div>}
                  </td>
                  <td>{entry.action}</td>
                  <td>
                    <Badge tone="info">{capitalisedWords(entry.module)}</Badge>
                  </td>
                  <td>{auditBranchName(entry)}</td>
                  <td className="audit-ip">{entry.ipAddress || '—'}</td>
                  <td>{formatDateTime(entry.createdAt)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
        <PaginationBar meta={list.meta} rowsShown={list.rows.length} onPageChange={list.setPage} onLimitChange={list.setLimit} itemWord="log entries" />
      </div>
    </div>
  );
}
