import { queueRoleOf, type QueueViewer } from '../offline/queueOwnership';
import { pendingOwnerOf, type PendingOwner } from './pendingLabel';
import type { PendingEntry } from './pendingSources';

function whose(owner: PendingOwner): string {
  switch (owner.kind) {
    case 'yours':
      return 'Yours';
    case 'staff':
      return `${owner.name}'s`;
    case 'otherBusiness':
      return "Another business's";
    default:
      return 'Unassigned';
  }
}

function fate(entry: PendingEntry, viewer: QueueViewer): string {
  const owner = pendingOwnerOf(entry, viewer);
  const role = queueRoleOf(entry, viewer);
  if (role === 'own') return 'Sent from this session';
  if (role === 'forStaff' && owner.kind === 'staff') return `Sent from this session for ${owner.name}`;
  if (role === 'asOwner') return 'Sent from this session as the owner\'s';
  if (owner.kind === 'staff') return `Waits for ${owner.name} or the owner to sign in`;
  if (owner.kind === 'otherBusiness') return 'Waits for a session of its business';
  return 'Waits for the owner to sign in';
}

function queuedAt(createdAt: string): string {
  const when = new Date(createdAt);
  return Number.isNaN(when.getTime()) ? '' : when.toLocaleString();
}

/** The writes waiting on this computer, whose they are and who will send them. */
export function PendingPanel({ entries, viewer, onClose }: { entries: PendingEntry[]; viewer: QueueViewer; onClose: () => void }) {
  return (
    <>
      <div className="overlay-dim light" onClick={onClose} />
      <aside className="notifications-panel pending-panel" aria-label="Pending syncs">
        <div className="notifications-header">
          <h3>Pending syncs</h3>
          <button type="button" className="panel-close" aria-label="Close pending syncs" onClick={onClose}>
            ×
          </button>
        </div>
        {entries.length === 0 ? (
          <p className="notifications-empty">Nothing is waiting to sync.</p>
        ) : (
          <ul className="notifications-list">
            {entries.map((entry) => (
              <li key={entry.key} className="pending-entry">
                <span>{entry.what}</span>
                <span className="muted">{`${whose(pendingOwnerOf(entry, viewer))} · ${queuedAt(entry.createdAt)}`}</span>
                <span className="muted">{fate(entry, viewer)}</span>
              </li>
            ))}
          </ul>
        )}
      </aside>
    </>
  );
}
