import { useState } from 'react';
import { currentQueueViewer } from '../offline/queueOwnership';
import { useSessionStore } from '../session/SessionStore';
import { clockTime, useWorkspaceStore } from '../workspace/WorkspaceStore';
import { usePendingEntries } from './pendingSources';
import './corePendingSources';
import { pendingSummary } from './pendingLabel';
import { PendingPanel } from './PendingPanel';
import { useOnline } from './useOnline';

export function StatusBar() {
  const online = useOnline();
  const lastSyncAt = useWorkspaceStore((s) => s.syncStatus.lastSyncAt);
  const version = useWorkspaceStore((s) => s.version);
  const entries = usePendingEntries();
  // Whose entries are "yours" follows the session.
  useSessionStore((s) => s.user);
  const viewer = currentQueueViewer();
  const [panelOpen, setPanelOpen] = useState(false);
  return (
    <footer className="status-bar">
      <div className="status-left">
        <span className={`status-dot ${online ? 'online' : 'offline'}`} aria-hidden="true" />
        <span>{online ? 'Connected' : 'Offline'}</span>
        <span>{`Last Sync: ${clockTime(new Date(lastSyncAt))}`}</span>
      </div>
      <div className="status-right">
        <button type="button" className="status-pending" aria-expanded={panelOpen} onClick={() => setPanelOpen((open) => !open)}>
          {pendingSummary(entries, viewer)}
        </button>
        <span>{`Kudiro v${version}`}</span>
      </div>
      {panelOpen && <PendingPanel entries={entries} viewer={viewer} onClose={() => setPanelOpen(false)} />}
    </footer>
  );
}
