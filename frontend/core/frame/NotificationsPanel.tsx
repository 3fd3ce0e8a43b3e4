import { useShallow } from 'zustand/react/shallow';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { IconByName } from '../workspace/IconByName';

const Tints: Record<string, string> = { danger: 'var(--danger)', warning: 'var(--warning)', success: 'var(--success)' };

export function NotificationsPanel() {
  const { show, notifications, toggle, markRead } = useWorkspaceStore(
    useShallow((s) => ({
      show: s.showNotifications,
      notifications: s.notifications,
      toggle: s.toggleNotifications,
      markRead: s.markNotificationRead,
    })),
  );
  if (!show) return null;
  return (
    <>
      <div className="overlay-dim light" data-testid="notifications-dim" onClick={toggle} />
      <aside className="notifications-panel" aria-label="Notifications">
        <div className="notifications-header">
          <h3>Notifications</h3>
          <button type="button" className="panel-close" aria-label="Close notifications" onClick={toggle}>
            ×
          </button>
        </div>
        {notifications.length === 0 ? (
          <p className="notifications-empty">No notifications</p>
        ) : (
          <ul className="notifications-list">
            {notifications.map((n) => {
              const tint = Tints[n.type] ?? 'var(--info)';
              return (
                <li key={n.id} className={`notification${n.read ? ' read' : ''}`} onClick={() => markRead(n.id)}>
                  <span className="notification-icon" style={{ color: tint, background: `color-mix(in srgb, ${tint} 10%, transparent)` }}>
                    <IconByName name={n.icon} size={16} />
                  </span>
                  <span className="notification-text">
                    <span>{n.message}</span>
                    <span className="muted">{n.time}</span>
                  </span>
                  {!n.read && <span className="notification-unread" aria-label="unread" />}
                </li>
              );
            })}
          </ul>
        )}
      </aside>
    </>
  );
}
