import { useState } from 'react';
import { usePagedResource } from '../core/offline/usePagedResource';
import { Badge } from '../core/widgets/Badge';
import { DataTable, pagerFor, type TableColumn } from '../core/widgets/DataTable';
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

const AUDIT_COLUMNS: TableColumn<AuditEntry>[] = [
  {
    title: 'User',
    cell: (entry) => (
      <>
        <strong>{entry.userId?.name || 'System'}</strong>
        {entry.userId && <div className="audit-email">{entry.userId.email}</div>}
      </>
    ),
  },
  { title: 'Action', cell: (entry) => entry.action },
  { title: 'Module', cell: (entry) => <Badge tone="info">{capitalisedWords(entry.module)}</Badge> },
  { title: 'Branch', cell: auditBranchName },
  { title: 'IP Address', className: 'audit-ip', cell: (entry) => entry.ipAddress || '—' },
  { title: 'Timestamp', cell: (entry) => formatDateTime(entry.createdAt) },
];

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
        <DataTable
          columns={AUDIT_COLUMNS}
          rows={list.rows}
          rowKey={(entry, position) => entry._id ?? position}
          loading={list.loading}
          emptyText="No audit activity found."
          pager={pagerFor(list, 'log entries')}
        />
      </div>
    </div>
  );
}
