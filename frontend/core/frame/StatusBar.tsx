import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { usePendingCount } from './pendingSources';
import './corePendingSources';
import { pendingLabel } from './pendingLabel';
import { useOnline } from './useOnline';

export function StatusBar() {
  const online = useOnline();
  const lastSync = useWorkspaceStore((s) => s.syncStatus.lastSync);
  const version = useWorkspaceStore((s) => s.version);
  const pending = usePendingCount();
  return (
    <footer className="status-bar">
      <div className="status-left">
        <span className={`status-dot ${online ? 'online' : 'offline'}`} aria-hidden="true" />
        <span>{online ? 'Connected' : 'Offline'}</span>
        <span>{`Last Sync: ${lastSync}`}</span>
      </div>
      <div className="status-right">
        <span>{pendingLabel(pending)}</span>
        <span>{`Kudiro v${version}`}</span>
      </div>
    </footer>
  );
}
