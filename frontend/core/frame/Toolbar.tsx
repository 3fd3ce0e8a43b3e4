import { Bell, RefreshCw, Search } from 'lucide-react';
import logoUrl from '../../assets/logo.png';
import { useSessionStore } from '../session/SessionStore';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { useCollectionsStore } from '../sync/CollectionsStore';
import { avatarInitials, profileName } from './profileLabels';

export function Toolbar() {
  const user = useSessionStore((s) => s.user);
  const openTab = useWorkspaceStore((s) => s.openTab);
  const openCommandPalette = useWorkspaceStore((s) => s.openCommandPalette);
  const toggleNotifications = useWorkspaceStore((s) => s.toggleNotifications);
  const unread = useWorkspaceStore((s) => s.notifications.filter((n) => !n.read).length);
  const isSyncing = useCollectionsStore((s) => s.isSyncing);
  const syncAll = useCollectionsStore((s) => s.syncAll);

  return (
    <header className="toolbar">
      <img src={logoUrl} alt="Kudiro" className="toolbar-logo" />
      <div className="toolbar-search" role="button" tabIndex={0} onClick={openCommandPalette} onKeyDown={(e) => e.key === 'Enter' && openCommandPalette()}>
        <Search size={14} aria-hidden="true" />
        <input readOnly placeholder="Search Everything..." aria-label="Search Everything" tabIndex={-1} />
        <kbd>Ctrl+K</kbd>
      </div>
      <button type="button" className="btn btn-primary" onClick={() => openTab('pos')}>
        + Sale
      </button>
      <button type="button" className="btn" onClick={() => openTab('customers')}>
        + Customer
      </button>
      <span className="toolbar-divider" />
      <button
        type="button"
        className="btn btn-icon"
        title="Sync Data"
        aria-label="Sync Data"
        style={isSyncing ? { opacity: 0.5 } : undefined}
        onClick={() => void syncAll()}
      >
        <RefreshCw size={16} className={isSyncing ? 'spin' : undefined} aria-hidden="true" />
      </button>
      <button type="button" className="btn btn-icon toolbar-bell" title="Notifications" aria-label="Notifications" onClick={toggleNotifications}>
        <Bell size={16} aria-hidden="true" />
        {unread > 0 && <span className="toolbar-dot" data-testid="unread-dot" />}
      </button>
      <span className="toolbar-divider" />
      <button type="button" className="toolbar-profile" onClick={() => openTab('settings')}>
        <span className="avatar" aria-hidden="true">
          {avatarInitials(user)}
        </span>
        <span className="profile-text">
          <span className="profile-name">{profileName(user)}</span>
          <span className="profile-email">{user?.email || 'owner@example.com'}</span>
        </span>
      </button>
    </header>
  );
}
